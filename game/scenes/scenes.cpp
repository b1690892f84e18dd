#include "game/scenes/scenes.h"

#include "game/scenes/capture_scene.h"
#include "game/scenes/gallery_scene.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/props_scene.h"
#include "game/scenes/startup_scene.h"
#include "game/scenes/wax_scene.h"
#include "game/services/debug_controls.h"

namespace facet {
namespace {
LaunchOptions g_options;
}

const LaunchOptions& CurrentLaunchOptions() { return g_options; }

void RegisterScenes(engine::Runtime& runtime, const LaunchOptions& options) {
  g_options = options;
  runtime.Get<DebugControls>().enabled = options.debug;
  runtime.scenes().Register(0, "Startup", BuildStartupScene);
  runtime.scenes().Register(1, "Gallery", BuildGalleryScene);
  runtime.scenes().Register(2, "Game", BuildGameScene);
  runtime.scenes().Register(3, "Wax", BuildWaxScene);
  runtime.scenes().Register(4, "Capture", BuildCaptureScene);
  runtime.scenes().Register(kPropsScene, "Props", BuildPropsScene);
}

}  // namespace facet
