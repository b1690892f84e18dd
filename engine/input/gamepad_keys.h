#pragma once
// A game controller played as the keyboard: each button stands for one key, and the left stick
// for the arrow keys, so that every screen that answers to keys answers to a controller too.
//
//   d-pad, left stick   arrow keys        A       Enter (activate; held: paint)
//   B, Back             Escape (back)     Y       H (the board / the buttons)
//   X                   T (next tool)     LB, RB  Q, E (previous, next colour)
//   Start               Escape
#include <array>

#include "engine/input/input.h"

namespace engine {

enum class PadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count };

/// The key a controller button stands for.
Key KeyForPadButton(PadButton button);

/// The left stick as arrow keys: a direction goes down when the stick leans past kPressAt along
/// its axis and up again when it comes back inside kReleaseAt, so a stick held near the edge
/// neither chatters nor repeats faster than the keys do.
class StickArrows {
 public:
  static constexpr float kPressAt = 0.5f;
  static constexpr float kReleaseAt = 0.3f;

  /// The stick's axes in -1..1 (x right, y DOWN, as controllers report them); injects the arrow
  /// keys that go down or up.
  void Move(float x, float y, Input& input);
  /// Lifts every arrow the stick holds (the controller went away).
  void Release(Input& input);

 private:
  /// Left, right, up, down held by the stick.
  std::array<bool, 4> held_{};
};

}  // namespace engine
