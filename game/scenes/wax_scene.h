#pragma once
#include "engine/core/scene.h"

namespace facet {

class WaxManager;

/// Scene 3, the wax mini-game: the character lying in front of the camera with its hairy
/// patches, the wax, the tools, the camera rig with its viewpoints, the Next and Restart buttons,
/// sounds and effects. With --autoplay a driver plays it.
void BuildWaxScene(engine::Scene& scene);
/// The objects of scene 3 in the active scene (without the autoplay driver); answers the manager.
WaxManager* BuildWaxObjects();

}  // namespace facet
