#pragma once
#include "engine/core/scene.h"

namespace facet {
/// Scene 2, the game: canvas, its controller, HUD, tool, effects, camera and light.
void BuildGameScene(engine::Scene& scene);
}  // namespace facet
