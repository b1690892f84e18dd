/*
 * Turns held keys into timed pulses: Fired keeps a timer per key, and Step sums the arrows'
 * pulses, so opposite arrows firing together cancel out.
 */
#include "engine/input/key_repeat.h"

namespace engine {

bool KeyRepeat::Fired(const Input& input, Key key, float dt) {
  float& held = held_[static_cast<size_t>(key)];
  if (!input.GetKey(key) && !input.GetKeyDown(key)) {
    held = -1.0f;
    return false;
  }
  if (input.GetKeyDown(key) || held < 0.0f) {
    held = 0.0f;
    return true;
  }
  const float before = held;
  held += dt;
  if (held < kDelay) return false;
  // One repeat for each interval boundary passed since the delay (at most one a frame).
  const auto ticks = [](float t) { return static_cast<int>((t - kDelay) / kInterval); };
  // The first test catches the crossing of kDelay: from 0.3 to 0.4 both tick counts truncate to 0,
  // so comparing them would miss it.
  return before < kDelay || ticks(held) > ticks(before);
}

glm::ivec2 ArrowSteps::Step(const Input& input, float dt) {
  glm::ivec2 step(0);
  if (repeat_.Fired(input, Key::Left, dt)) step.x -= 1;
  if (repeat_.Fired(input, Key::Right, dt)) step.x += 1;
  if (repeat_.Fired(input, Key::Up, dt)) step.y += 1;
  if (repeat_.Fired(input, Key::Down, dt)) step.y -= 1;
  return step;
}

}  // namespace engine
