#pragma once
#include "engine/core/scene.h"

namespace facet {
/// A small scene that shows the engine at work until the game's own scenes exist.
void BuildShowcaseScene(engine::Scene& scene);
}  // namespace facet
