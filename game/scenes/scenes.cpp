#include "game/scenes/scenes.h"

#include "engine/physics/physics.h"
#include "engine/render/render_world.h"
#include "game/scenes/capture_scene.h"
#include "game/scenes/gallery_scene.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/props_scene.h"
#include "game/scenes/startup_scene.h"
#include "game/scenes/wax_scene.h"
#include "game/services/ground/debug_controls.h"

namespace facet {
namespace {
LaunchOptions g_options;

/// Every scene starts with the default scene-wide settings, the lighting and the gravity, so that
/// one which sets its own (the wax game's brighter sky, its gravity along the view) does not leave
/// them to the scenes after it.
template <void (*Build)(engine::Scene&)>
void WithDefaultSettings(engine::Scene& scene) {
  engine::Render().settings = engine::RenderSettings{};
  engine::Physics().gravity = engine::PhysicsWorld::kDefaultGravity;
  Build(scene);
}
}  // namespace

const LaunchOptions& CurrentLaunchOptions() { return g_options; }

void RegisterScenes(engine::Runtime& runtime, const LaunchOptions& options) {
  g_options = options;
  runtime.Get<DebugControls>().enabled = options.debug;
  runtime.scenes().Register(0, "Startup", WithDefaultSettings<BuildStartupScene>);
  runtime.scenes().Register(1, "Gallery", WithDefaultSettings<BuildGalleryScene>);
  runtime.scenes().Register(2, "Game", WithDefaultSettings<BuildGameScene>);
  runtime.scenes().Register(3, "Wax", WithDefaultSettings<BuildWaxScene>);
  runtime.scenes().Register(4, "Capture", WithDefaultSettings<BuildCaptureScene>);
  runtime.scenes().Register(kPropsScene, "Props", WithDefaultSettings<BuildPropsScene>);
}

}  // namespace facet
