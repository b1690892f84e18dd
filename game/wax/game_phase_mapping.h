#pragma once
// The steps of each phase of the wax game, set up in the scene: per step the wax it works on,
// the tool in the player's hand and the camera's viewpoint.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/wax/game_phase.h"

namespace facet {

class SpreadClient;
class Tool;

/// The references read as empty once their object is gone (a peeled patch of wax is destroyed).
struct GameSubPhaseMapping {
  engine::Ref<SpreadClient> client;
  engine::Ref<Tool> tool;
  engine::Ref<engine::Transform> transform_Camera;
};

struct GamePhaseMapping {
  GamePhase phase = GamePhase::None;
  std::vector<GameSubPhaseMapping> mappings;
};

}  // namespace facet
