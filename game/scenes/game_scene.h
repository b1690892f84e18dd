#pragma once
#include "engine/core/scene.h"

namespace facet {
/// Scene 2, the game: canvas, its controller, HUD, tool, effects, camera and light.
void BuildGameScene(engine::Scene& scene);
class DiamondLevelDefinitions;
/// The objects of scene 2 in the active scene. `levels` is the catalogue the controller plays when
/// no QuilloManager runs (null: QuilloManager's).
void BuildGameObjects(const DiamondLevelDefinitions* levels);

class DiamondCamera;
class DiamondEffectManager;
class DiamondGameManager;
class DiamondTexture;
class DiamondTool;
class DiamondUI;
class GemSparkle;
class ParticleAssetPool;
/// The play core's wiring, in one place: the canvas's moments go to the HUD and the controller,
/// the tool and the camera are handed the canvas, the colour being painted, whether painting is
/// allowed and the effects, and the HUD hears the tool.
void WirePlayCore(DiamondTexture& canvas, DiamondUI& hud, DiamondGameManager& game, DiamondTool& tool,
                  DiamondCamera& camera, DiamondEffectManager* effects, ParticleAssetPool* particlePool,
                  GemSparkle* sparkle);
}  // namespace facet
