#pragma once
#include "engine/core/scene.h"

namespace facet {
/// Scene 2, the game: canvas, its controller, HUD, tool, effects, camera and light.
void BuildGameScene(engine::Scene& scene);
class DiamondLevelDefinitions;
/// The objects of scene 2 in the active scene. `levels` is the catalogue the controller plays when
/// no QuilloManager runs (null: QuilloManager's).
void BuildGameObjects(const DiamondLevelDefinitions* levels);
}  // namespace facet
