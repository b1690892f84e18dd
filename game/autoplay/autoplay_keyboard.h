#pragma once
// The autoplay's keyboard: taps and holds keys through the input's injected key events, the only
// way the key-driven autoplay acts. And the arrow that brings the focus ring nearer to a button.
#include <vector>

#include "engine/input/input.h"

namespace engine {
class Selectable;
}  // namespace engine

namespace facet::autoplay {

class Keyboard {
 public:
  /// A tap: down now, up at the next Step.
  void Tap(engine::Key key);
  /// Holds a key down or lets it go (nothing when it already is so).
  void Hold(engine::Key key, bool down);
  bool held(engine::Key key) const;
  /// Call once a frame before acting: lifts the keys tapped last frame and answers true on that
  /// frame (a key needs a frame up before it can go down again).
  bool Step();
  /// Lets every key go.
  void ReleaseAll();

 private:
  std::vector<engine::Key> tapped_;
  std::vector<engine::Key> held_;
};

/// The arrow to tap to bring the focus ring nearer to `target`: along the axis on which it is
/// farther off; Unknown when the focus is on it.
engine::Key ArrowToward(const engine::Selectable& target);

}  // namespace facet::autoplay
