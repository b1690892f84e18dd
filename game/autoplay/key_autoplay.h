#pragma once
// KeyAutoplay: plays with the keyboard alone, for `facet --autoplay-keys`: every action is an
// injected key press, never a pointer event. In the gallery it walks the focus ring to the
// highlighted level's card and presses Enter; in the game it chooses the offered section with
// Enter, holds Space to paint and walks the cursor tile by tile with the arrows to the nearest
// tile of the selected colour, takes the next colour with E when the selected one is done here,
// and at the level's end walks the focus ring to the next-level button. After `levels` finished
// levels it quits the run. It lives on a persistent object, so it follows the game from scene to
// scene.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/autoplay/autoplay_keyboard.h"
#include "game/autoplay/autoplay_toolkit.h"

namespace engine {
class Selectable;
}  // namespace engine

namespace facet {

class DiamondTile;

class KeyAutoplay : public engine::Component {
 public:
  /// Frames to wait after a state or scene begins before acting (bars and the tool slide in).
  static constexpr int kSettleFrames = 40;
  /// Seconds of game time without progress after which the run gives up and quits.
  static constexpr float kGiveUpSeconds = 90.0f;
  static constexpr int kStuckExitStatus = 3;

  int levels = 1;

  /// Makes the persistent autoplay object once per run (later calls only return it).
  static KeyAutoplay* Ensure(int levels);
  int levelsFinished() const { return levelsFinished_; }

  void Update() override;

 private:
  void Progressed() { idleSeconds_ = 0.0f; }
  void Gallery();
  void Paint();
  void Celebrate();
  /// Taps the arrow that brings the focus ring to `target`, or Enter once it is there.
  void FocusAndPress(engine::Selectable& target);

  autoplay::Keyboard keys_;
  autoplay::FrameWait wait_;
  int sceneLoads_ = -1;
  int lastState_ = -1;
  int stateFrames_ = 0;
  int levelsFinished_ = 0;
  bool countedLevel_ = false;
  int remainingTiles_ = -1;
  float idleSeconds_ = 0.0f;
  /// The focus stood on this one before the last arrow; when an arrow left it there, the other
  /// axis is tried next.
  engine::Ref<engine::Selectable> focusBefore_;
  bool otherAxis_ = false;
};

}  // namespace facet
