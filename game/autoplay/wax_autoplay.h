#pragma once
// WaxAutoplay: plays the wax mini-game (facet --scene 3 --autoplay) as a person would, with
// injected pointer input only: Next in the intro; spatula strokes out from the middle of each
// patch and round its rim until the wax covers the hair, then Next; each cotton swab rolled up
// its arm; the peeling tool dragged across each strip until it comes off; each swab pulled back
// down; Done on the end card, after which the run quits (the game has asked for the scene that
// opened it).
//
// It lives on a persistent object so that it sees the scene go.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/autoplay/autoplay_toolkit.h"
#include "game/wax/game_phase.h"

namespace facet {

class SpreadClient;
class Tool;
class WaxManager;

class WaxAutoplay : public engine::Component {
 public:
  /// Pointer pixels per frame at most while dragging.
  static constexpr float kMaxDragStep = 22.0f;
  /// Seconds to let a step settle (the camera moves for 1 s) before acting.
  static constexpr float kSettleSeconds = 1.3f;
  /// Part of a patch's hairs the wax must cover before Next is pressed.
  static constexpr float kCoverGoal = 0.9f;
  /// Seconds of game time a phase may take before the run gives up.
  static constexpr float kGiveUpSeconds = 60.0f;

  /// The name of a wax patch to leave as it is (Next at once, no spreading); none by default.
  std::string leaveBare;

  /// Makes the persistent driver once per run (later calls only return it).
  static WaxAutoplay* Ensure();

  void Start() override;


 private:
  engine::Routine Play();
  engine::Routine TapNext();
  engine::Routine Spread(SpreadClient* client, Tool* tool);
  engine::Routine DragTool(Tool* tool, engine::Vec3 worldGoal, float pixelsPerFrame);
  engine::Routine RollSwab(Tool* tool, float direction, float pixels);
  engine::Routine Peel(Tool* tool);
  engine::Routine WaitForPhase(GamePhase phase);
  /// Waits until the manager has begun another step than `step` (or another phase).
  engine::Routine WaitForStepAfter(const void* step, GamePhase phase);
  void GiveUp(const char* what);

  autoplay::Finger finger_;
  bool done_ = false;
};

}  // namespace facet
