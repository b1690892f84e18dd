#include "game/scenes/scenes.h"

#include "game/scenes/showcase_scene.h"

namespace facet {
namespace {
LaunchOptions g_options;
}

const LaunchOptions& CurrentLaunchOptions() { return g_options; }

void RegisterScenes(engine::Runtime& runtime, const LaunchOptions& options) {
  g_options = options;
  runtime.scenes().Register(0, "Showcase", BuildShowcaseScene);
}

}  // namespace facet
