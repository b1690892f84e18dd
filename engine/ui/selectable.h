#pragma once
// Buttons and toggles.
//
// A Selectable reacts to the pointer while it is interactable: its own flag, enabled and active,
// and every CanvasGroup above allowing interaction. Its state (Normal, Highlighted = hovered,
// Pressed, Disabled) tints its targetGraphic (Graphic::SetTint) with the matching colour.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine {

/// A list of handlers. Handlers added or removed while it is invoked take effect next time.
template <class... Args>
class UiEvent {
 public:
  using Handler = std::function<void(Args...)>;
  /// Returns an id for RemoveListener.
  uint64_t AddListener(Handler h) {
    handlers_.push_back({++lastId_, std::move(h)});
    return lastId_;
  }
  void RemoveListener(uint64_t id) {
    std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
  }
  void RemoveAllListeners() { handlers_.clear(); }
  size_t listenerCount() const { return handlers_.size(); }
  void Invoke(Args... args) {
    auto copy = handlers_;
    for (auto& [id, h] : copy)
      if (h) h(args...);
  }

 private:
  std::vector<std::pair<uint64_t, Handler>> handlers_;
  uint64_t lastId_ = 0;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };

  /// The clickable flag.
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  /// Own flag, active and enabled, and the CanvasGroups above allow it.
  bool IsInteractable() const;

  /// Tinted with the state's colour; the Graphic on the same object when left empty at Awake.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  State state() const;
  bool isPressed() const { return pressed_; }
  bool isHovered() const { return hovered_; }

  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnPointerEnter(const PointerEventData&) override;
  void OnPointerExit(const PointerEventData&) override;

  /// Re-applies the tint for the current state (also done by the UI step each frame).
  void ApplyTransition();

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  bool hovered_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;
  void OnPointerClick(const PointerEventData&) override;
  /// Clicks as a tap would (when interactable); for tests and the autoplay driver.
  void Press();
};

class Toggle;

/// At most one toggle of a group is on (none when allowSwitchOff).
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  /// The toggles that are on and registered.
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff();

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void NotifyOn(Toggle* t);
  std::vector<Ref<Toggle>> toggles_;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  bool isOn() const { return isOn_; }
  /// Sets the value; onValueChanged runs when it changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  UiEvent<bool> onValueChanged;
  /// Enabled while on, disabled while off (the check mark).
  Ref<Graphic> graphic;
  void SetGroup(ToggleGroup* group);
  ToggleGroup* group() const { return group_.Get(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerClick(const PointerEventData&) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify, bool force = false);
  void UpdateGraphic();
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

}  // namespace engine
