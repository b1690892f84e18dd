#pragma once
// Scene 0, the start-up scene: the services manager (QuilloManager) with both level catalogues,
// and a splash screen while the remote values are awaited.
#include <string>

#include "engine/core/scene.h"

namespace facet {

/// Builds scene 0. When the run was launched with --scene K (K = 1 or 2), the start-up brings the
/// services up as usual and then opens scene K instead of choosing. When a QuilloManager already
/// lives (scene 0 loaded again later in the run), no second one is made: the scene only moves on
/// to the next scene.
void BuildStartupScene(engine::Scene& scene);

/// A scene that only says, in an interface text, that the real scene is not part of this build.
engine::SceneBuilder PlaceholderSceneBuilder(std::string title, std::string message);

}  // namespace facet
