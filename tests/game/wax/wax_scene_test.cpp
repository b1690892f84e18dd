// The wax scene as registered with the others: it brightens the scene-wide sky and turns the
// gravity towards its camera for itself only, the back key leaves every step of it for the scene
// that opened it, and the game ends on a card whose Done does the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/render/render_world.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/selectable.h"
#include "game/scenes/props_scene.h"
#include "game/scenes/scenes.h"
#include "game/wax/wax_manager.h"
#include "game/wax/wax_ui.h"

namespace facet::testing {
namespace {

using engine::Vec3;

constexpr int kGallery = 1;
constexpr int kWax = 3;

class WaxSceneRun : public ::testing::Test {
 protected:
  WaxSceneRun() {
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    rt = std::make_unique<engine::Runtime>();
    RegisterScenes(*rt, LaunchOptions{});
  }
  ~WaxSceneRun() override { rt.reset(); }

  void Open(int scene) {
    rt->scenes().LoadSceneNow(scene);
    rt->Step();
  }
  void PressEscape() {
    rt->input().InjectKey(engine::Key::Escape, true);
    rt->Step();
    rt->input().InjectKey(engine::Key::Escape, false);
    rt->Step();
  }

  std::unique_ptr<engine::Runtime> rt;
};

TEST_F(WaxSceneRun, TheScenesAfterTheWaxGameStartWithTheDefaultSkyAndGravity) {
  const engine::Color standard = engine::RenderSettings{}.ambientColor;
  const Vec3 down(0.0f, -9.81f, 0.0f);
  const Vec3 alongTheView(0.0f, 0.0f, 9.81f);  // (x, y, z) turned into (x, z, -y)
  for (int visit = 0; visit < 2; ++visit) {
    Open(kWax);
    EXPECT_NE(engine::Render().settings.ambientColor, standard);
    EXPECT_EQ(engine::Physics().gravity, alongTheView) << "visit " << visit << ": the turn does not compound";
    Open(kPropsScene);
    EXPECT_EQ(engine::Render().settings.ambientColor, standard);
    EXPECT_EQ(engine::Physics().gravity, down) << "visit " << visit;
  }
}

TEST_F(WaxSceneRun, TheBackKeyInEveryStepAndDoneOnTheEndCardReturnToTheSceneThatOpenedTheGame) {
  // Every step the game has, then its end card: (phase, step) as the manager reports them.
  const std::vector<std::string> expected = {"Intro 0",        "Apply_Wax 0",    "Apply_Wax 1",    "Apply_QTips 0",
                                             "Apply_QTips 1",  "Remove_Wax 0",   "Remove_Wax 1",   "Remove_QTips 0",
                                             "Remove_QTips 1", "Celebrate 0",    "end card"};
  std::vector<std::string> seen;
  Open(kGallery);
  for (size_t target = 0; target < expected.size(); ++target) {
    rt->scenes().LoadScene(kWax);
    rt->Step();
    rt->Step();
    WaxManager* manager = WaxManager::Instance();
    ASSERT_TRUE(manager);
    for (size_t k = 0; k < target; ++k) manager->ProgressState();
    WaxUI* ui = WaxUI::Instance();
    ASSERT_TRUE(ui);
    seen.push_back(ui->endCardShown() ? "end card"
                                      : std::string(EnumName(manager->GetGameState())) + " " +
                                            std::to_string(manager->currentPhaseIndex));
    PressEscape();
    EXPECT_EQ(rt->scenes().ActiveScene()->buildIndex(), kGallery) << seen.back();
  }
  EXPECT_EQ(seen, expected);

  // Done on the end card, in a game opened from the gallery.
  rt->scenes().LoadScene(kWax);
  rt->Step();
  rt->Step();
  for (size_t k = 0; k + 1 < expected.size(); ++k) WaxManager::Instance()->ProgressState();
  WaxUI* ui = WaxUI::Instance();
  ASSERT_TRUE(ui && ui->button_Done && ui->endCardShown());
  ui->button_Done->onClick.Invoke();
  rt->Step();
  EXPECT_EQ(rt->scenes().ActiveScene()->buildIndex(), kGallery);
}

TEST_F(WaxSceneRun, AgainOnTheEndCardPlaysTheGameFromTheStartAndStillReturnsToItsOpener) {
  Open(kGallery);
  rt->scenes().LoadScene(kWax);
  rt->Step();
  rt->Step();
  for (int k = 0; k < 10; ++k) WaxManager::Instance()->ProgressState();
  WaxUI* ui = WaxUI::Instance();
  ASSERT_TRUE(ui && ui->button_Again && ui->endCardShown());
  ui->button_Again->onClick.Invoke();
  rt->Step();
  rt->Step();
  EXPECT_EQ(rt->scenes().ActiveScene()->buildIndex(), kWax);
  ASSERT_TRUE(WaxManager::Instance());
  EXPECT_EQ(WaxManager::Instance()->GetGameState(), GamePhase::Intro);
  PressEscape();
  EXPECT_EQ(rt->scenes().ActiveScene()->buildIndex(), kGallery);
}

TEST_F(WaxSceneRun, OpenedAtStartUpTheGameReturnsToTheGallery) {
  rt->scenes().Register(0, "Startup", [](engine::Scene&) {});
  Open(0);
  Open(kWax);
  PressEscape();
  EXPECT_EQ(rt->scenes().ActiveScene()->buildIndex(), kGallery);
}

}  // namespace
}  // namespace facet::testing
