#pragma once
// Play of the interface by keys (and controllers, which arrive as keys): a focus on one of the
// buttons, toggles and sliders on screen, shown by the focus ring. The arrows move it to the
// nearest one in their direction (left and right change a focused slider instead), Enter or
// Space activates it as a tap would. It wakes at the first key and sleeps at the next pointer
// press, so that pointer players never see the ring.
//
// Reachable are the interactable selectables a tap could reach: the hit test at their centre
// lands on them (not on a pop-up's shade over them), or they lie in a scroll view's content that
// the hit test reaches, which scrolls to show them when they take the focus.
//
// The step runs in UiEventSystem's update, after the pointer step. A screen whose keys belong to
// something else for a while (the board of the game) switches it off with SetEnabled(false).
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/key_repeat.h"
#include "engine/ui/focus_ring.h"
#include "engine/ui/selectable.h"

namespace engine {

class FocusNavigator : public RuntimeService {
 public:
  /// How much a left or right key moves a focused slider.
  static constexpr float kSliderStep = 0.1f;
  /// How much a candidate's offset to the side counts against it, per pixel, against its distance.
  static constexpr float kAcrossWeight = 4.0f;

  explicit FocusNavigator(Runtime& runtime);

  /// Off: the keys are left alone and the ring hides. On by default.
  void SetEnabled(bool on);
  bool enabled() const { return enabled_; }
  /// The focus is awake (a key moved or woke it and no pointer press came since).
  bool engaged() const { return engaged_; }
  Selectable* focused() const { return focused_.Get(); }
  /// Puts the focus on `s` and wakes it.
  void Focus(Selectable* s);
  /// Wakes the focus on the first reachable selectable from the top left, unless it stands on one.
  void Engage();
  void Disengage();

  /// The selectables the focus may go to now.
  std::vector<Selectable*> Reachable() const;
  /// Whether the focus may go to `s` now.
  bool IsReachable(Selectable* s) const;
  /// The candidates ahead of `from` along `direction` (an axis of the screen, y up), best first
  /// by the gap between the rectangles along the way plus kAcrossWeight times the gap beside it.
  /// The focus goes to the first of them that is reachable.
  static std::vector<Selectable*> RankInDirection(const std::vector<Selectable*>& candidates, const Rect& from,
                                                  Vec2 direction);

  /// The frame's key step (UiEventSystem::Update).
  void Step();
  const FocusRing& ring() const { return ring_; }

  void OnSceneUnloading() override;

 private:
  /// Interactable, active selectables with a rect on screen (reachable or not: the hit test is
  /// left to IsReachable, asked in order of preference).
  std::vector<Selectable*> Candidates() const;
  void Activate(Selectable* s);
  void Move(glm::ivec2 step);
  void ShowRing();

  Runtime& runtime_;
  bool enabled_ = true;
  bool engaged_ = false;
  Ref<Selectable> focused_;
  ArrowSteps arrows_;
  FocusRing ring_;
};

/// The running runtime's focus navigator.
FocusNavigator& Focus();

}  // namespace engine
