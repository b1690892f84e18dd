#pragma once
// Maps SDL events to the engine's input: the mouse is the primary pointer, SDL touches are
// touches with their finger ids, the wheel and touchpad pinches become a synthesized two-touch
// pinch around the pointer, keys map to engine::Key. SDL's y runs down; engine screen points
// run up from the bottom-left corner, in drawable pixels.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>

#include "engine/input/input.h"

namespace engine {

Key KeyFromSdl(SDL_Keycode code);

class SdlInputMapper {
 public:
  /// Window size in screen points and drawable size in pixels (they differ on high-DPI screens).
  void SetSizes(int windowW, int windowH, int pixelW, int pixelH);
  /// Applies one input event. Returns true when the event was input.
  bool Handle(const SDL_Event& e, Input& input);
  /// Called once per poll after the events: advances and ends the synthesized pinch.
  void EndPoll(Input& input, uint32_t nowMs);

  /// Finger ids used by the synthesized pinch.
  static constexpr int kPinchFingerA = 1 << 20;
  static constexpr int kPinchFingerB = (1 << 20) + 1;
  /// Distance of each synthesized finger from the pinch centre when it begins, in pixels.
  static constexpr float kPinchRadius = 120.0f;
  /// Scale of the finger distance per wheel notch.
  static constexpr float kWheelStep = 1.1f;
  /// The pinch ends this long after the last wheel or gesture event.
  static constexpr uint32_t kPinchIdleMs = 160;

  bool pinchActive() const { return pinch_.active; }
  int realTouches() const { return static_cast<int>(fingers_.size()); }

 private:
  Vec2 MousePoint(int x, int y) const;
  Vec2 NormalizedPoint(float x, float y) const;
  void AddPinch(Vec2 centre, float scale, uint32_t nowMs);
  int FingerId(SDL_FingerID id, bool create);

  float scaleX_ = 1, scaleY_ = 1;
  int pixelW_ = 540, pixelH_ = 960;
  Vec2 pointer_{0.0f};
  std::unordered_map<int64_t, int> fingers_;  ///< SDL finger -> engine finger id
  int nextFinger_ = 0;
  struct Pinch {
    bool active = false;
    bool begun = false;     ///< Began was injected (the fingers exist in the input)
    Vec2 centre{0.0f};
    float radius = kPinchRadius;
    float pending = 1.0f;   ///< scale gathered since the last injected step
    uint32_t lastMs = 0;
  } pinch_;
};

}  // namespace engine
