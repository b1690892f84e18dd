#pragma once
// Keys that repeat while held: the arrow keys step a cursor or a focus once when they go down,
// then again every kInterval seconds after kDelay while they stay down (as text fields do).
#include <array>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine {

class KeyRepeat {
 public:
  static constexpr float kDelay = 0.35f;
  static constexpr float kInterval = 0.1f;

  /// Whether `key` fires this frame: the frame it went down, then on each repeat. Call it once
  /// per frame for each key it follows; `dt` is the frame's time.
  bool Fired(const Input& input, Key key, float dt);
  /// Forgets the held keys (the next press fires at once again).
  void Reset() { held_.fill(-1.0f); }

 private:
  /// Seconds each key has been held, -1 while up.
  std::array<float, static_cast<size_t>(Key::Count)> held_ = MakeUp();
  static std::array<float, static_cast<size_t>(Key::Count)> MakeUp() {
    std::array<float, static_cast<size_t>(Key::Count)> a{};
    a.fill(-1.0f);
    return a;
  }
};

/// The arrow keys as one step of a cursor: (-1, 0) left, (1, 0) right, (0, 1) up, (0, -1) down,
/// (0, 0) for no step this frame; each arrow repeats while held.
class ArrowSteps {
 public:
  glm::ivec2 Step(const Input& input, float dt);
  void Reset() { repeat_.Reset(); }

 private:
  KeyRepeat repeat_;
};

}  // namespace engine
