#pragma once
#include "engine/core/scene.h"

namespace facet {

/// Scene 4: the photo capture screen.
void BuildCaptureScene(engine::Scene& scene);

}  // namespace facet
