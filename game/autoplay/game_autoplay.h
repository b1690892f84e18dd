#pragma once
// GameAutoplay: plays the game scene as a person would, for `facet --autoplay`. It only looks at
// what a player sees (where sections, tiles, the tool and buttons are on the screen) and only
// acts through injected pointer input: it taps a covered section, taps colour buttons, presses
// and drags the tool over the tiles of the selected colour until the section is done, and at the
// celebration taps the next-level button. After `levels` finished levels it quits the run.
//
// It lives on a persistent object, so it follows the game from scene to scene.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/autoplay/autoplay_toolkit.h"

namespace facet {

class DiamondTile;

class GameAutoplay : public engine::Component {
 public:
  /// Pointer pixels per frame at most while dragging.
  static constexpr float kMaxDragStep = 24.0f;
  /// How far the tool's cursor moves per pixel of finger movement, about (the tool's drag factor
  /// plus one; the loop corrects whatever it really is).
  static constexpr float kDragGain = 1.85f;
  /// Frames to wait after a state begins before acting (bars and the tool slide in).
  static constexpr int kSettleFrames = 40;
  /// Frames a held drag may go without a placed diamond before it is released and pressed anew.
  static constexpr int kStuckFrames = 75;
  /// Seconds of game time without progress after which the run gives up and quits.
  static constexpr float kGiveUpSeconds = 90.0f;
  /// The process's exit status when the autoplay gives up.
  static constexpr int kStuckExitStatus = 3;

  /// Levels to finish before quitting.
  int levels = 1;

  /// Makes the persistent autoplay object once per run (later calls only return it).
  static GameAutoplay* Ensure(int levels);

  int levelsFinished() const { return levelsFinished_; }

  void Update() override;

 private:
  void Progressed();
  /// Taps the close button of an overlay of the services layer (an ad, a prompt) that covers the
  /// game; true when it tapped.
  bool CloseOverlay();

  void SelectSection();
  void Paint();
  void Celebrate();
  /// Taps a colour button of the bar, if one with tiles left is on screen; true when it tapped.
  bool PickColor(bool preferOther);
  DiamondTile* NextTarget(engine::Vec2 from) const;

  autoplay::Finger finger_;
  autoplay::FrameWait wait_;
  int stateFrames_ = 0;
  int lastState_ = -1;
  int sceneLoads_ = -1;
  int framesSincePlacement_ = 0;
  int tapsInState_ = 0;
  bool pickedThisSection_ = false;
  bool countedLevel_ = false;
  int levelsFinished_ = 0;
  float idleSeconds_ = 0.0f;
  int remainingTiles_ = -1;
  engine::Ref<DiamondTile> target_;
};

}  // namespace facet
