#pragma once
// GameAutoplay: plays the game scene as a person would, for `facet --autoplay`. It only looks at
// what a player sees (where sections, tiles, the tool and buttons are on the screen) and only
// acts through injected pointer input: it taps a covered section, taps colour buttons, presses
// and drags the tool over the tiles of the selected colour until the section is done, and at the
// celebration taps the next-level button. After `levels` finished levels it quits the run.
//
// At the first celebration of a finished picture in a run it also looks at the painting first: it
// taps "View painting", lets the mosaic grow for a moment (then taps "Skip" if it still grows),
// turns it with a short drag and taps "Done" before it goes on.
//
// With `powerUps` it also asks for the power-ups as a player would: the bomb in a level's first
// section (its button on the tool bar, opened with the toggle when the bar is away) and the
// rainbow diamond in the second (its button on the colour bar); it taps "Watch" on the offer card, lets the video play to
// the end before it taps the video's close button, taps the detonate button and paints any colour
// with the rainbow diamond. A "no video" notice it closes with the back key.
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
  /// Tiles painted in a section before its power-up is asked for.
  static constexpr int kStrokesBeforePowerUp = 3;
  /// Frames it tries to reach that power-up's button before painting on without it.
  static constexpr int kAskFrames = 150;
  /// Seconds of game time without progress after which the run gives up and quits.
  static constexpr float kGiveUpSeconds = 90.0f;
  /// The process's exit status when the autoplay gives up.
  static constexpr int kStuckExitStatus = 3;
  /// Frames the finished painting grows by itself before "Skip" is tapped.
  static constexpr int kViewGrowFrames = 90;
  /// The drag that turns the finished painting: frames, and pointer pixels per frame.
  static constexpr int kTurnFrames = 12;
  static constexpr float kTurnStep = 10.0f;

  /// Levels to finish before quitting.
  int levels = 1;
  /// Also ask for and use the bomb and the rainbow diamond.
  bool powerUps = false;

  /// Makes the persistent autoplay object once per run (later calls only return it).
  static GameAutoplay* Ensure(int levels, bool powerUps = false);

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
  /// The look at the finished painting; true while it goes on (or begins) this frame.
  bool ViewPainting();
  /// The power-ups' cards, notices, videos and buttons; true when it acted or waits this frame.
  bool PlayPowerUps();
  /// Asks for this section's power-up when it is on screen; true when it tapped.
  bool AskForPowerUp();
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
  /// Whether this section's first placed tile has been logged.
  bool placedThisSection_ = false;
  /// Sections begun since the scene loaded, and whether this one's power-up was asked for.
  int sectionsBegun_ = 0;
  bool askedThisSection_ = false;
  int tilesAtSectionStart_ = -1;
  int askFrames_ = 0;
  /// The back key is down and goes up at the next frame.
  bool backKeyDown_ = false;
  bool countedLevel_ = false;
  /// Where the look at the finished painting stands; it happens once per run.
  enum class ViewStep { NotYet, Growing, Turning, Closing, Done };
  ViewStep viewStep_ = ViewStep::NotYet;
  int viewFrames_ = 0;
  int levelsFinished_ = 0;
  float idleSeconds_ = 0.0f;
  int remainingTiles_ = -1;
  engine::Ref<DiamondTile> target_;
};

}  // namespace facet
