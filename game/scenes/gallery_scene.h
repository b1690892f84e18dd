#pragma once
#include "engine/core/scene.h"

namespace facet {
/// Scene 1, the gallery: the level select screen with its scrolling list of groups and level
/// thumbnails, the settings panel, the pop-ups, the blocker and the fade.
void BuildGalleryScene(engine::Scene& scene);
}  // namespace facet
