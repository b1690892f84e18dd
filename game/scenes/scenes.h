#pragma once
// Registers the game's scenes with the runtime by build index.
#include "engine/core/runtime.h"
#include "game/scenes/launch_options.h"

namespace facet {

void RegisterScenes(engine::Runtime& runtime, const LaunchOptions& options);
/// The options the game was launched with (scene builders read them).
const LaunchOptions& CurrentLaunchOptions();

}  // namespace facet
