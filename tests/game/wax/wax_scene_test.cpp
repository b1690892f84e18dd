// The wax scene as registered with the others: it brightens the scene-wide sky for its own lit
// surfaces, and the scene loaded after it starts with the default lighting again.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/runtime.h"
#include "engine/render/render_world.h"
#include "engine/storage/preference_store.h"
#include "game/scenes/props_scene.h"
#include "game/scenes/scenes.h"

namespace facet::testing {
namespace {

TEST(WaxSceneLighting, TheSceneAfterTheWaxGameStartsWithTheDefaultSky) {
  engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
  auto rt = std::make_unique<engine::Runtime>();
  RegisterScenes(*rt, LaunchOptions{});
  const engine::Color standard = engine::RenderSettings{}.ambientColor;
  rt->scenes().LoadSceneNow(3);
  rt->Step();
  EXPECT_NE(engine::Render().settings.ambientColor, standard);
  rt->scenes().LoadSceneNow(kPropsScene);
  rt->Step();
  EXPECT_EQ(engine::Render().settings.ambientColor, standard);
  rt.reset();
}

}  // namespace
}  // namespace facet::testing
