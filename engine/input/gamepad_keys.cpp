/*
 * Turns controller buttons and stick movement into keyboard keys, remembering which arrows the
 * stick holds so that only changes reach the input queue.
 */
#include "engine/input/gamepad_keys.h"

namespace engine {

Key KeyForPadButton(PadButton button) {
  switch (button) {
    case PadButton::A: return Key::Enter;
    case PadButton::B:
    case PadButton::Back:
    case PadButton::Start: return Key::Escape;
    case PadButton::X: return Key::T;
    case PadButton::Y: return Key::H;
    case PadButton::LeftShoulder: return Key::Q;
    case PadButton::RightShoulder: return Key::E;
    case PadButton::DpadUp: return Key::Up;
    case PadButton::DpadDown: return Key::Down;
    case PadButton::DpadLeft: return Key::Left;
    case PadButton::DpadRight: return Key::Right;
    case PadButton::Count: break;
  }
  return Key::Unknown;
}

void StickArrows::Move(float x, float y, Input& input) {
  constexpr Key kArrows[4] = {Key::Left, Key::Right, Key::Up, Key::Down};
  // How far the stick leans towards each arrow (y runs down on controllers).
  const float lean[4] = {-x, x, -y, y};
  for (int i = 0; i < 4; ++i) {
    // The threshold depends on the current state: a lean of 0.4 keeps a held arrow down but does
    // not press a released one. Each axis is judged alone, so a diagonal can hold two arrows.
    const bool held = held_[i] ? lean[i] > kReleaseAt : lean[i] > kPressAt;
    if (held == held_[i]) continue;
    held_[i] = held;
    input.InjectKey(kArrows[i], held);
  }
}

// A centred stick is below kReleaseAt for all four arrows, so held ones get a key-up and the
// others nothing.
void StickArrows::Release(Input& input) { Move(0.0f, 0.0f, input); }

}  // namespace engine
