// The wax scene as registered with the others: it brightens the scene-wide sky and turns the
// gravity towards its camera for itself only, the back key leaves every step of it for the scene
// that opened it, and the game ends on a card whose Done does the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/scenes/props_scene.h"
#include "game/scenes/scenes.h"
#include "game/wax/face_manager.h"
#include "game/wax/wax_manager.h"
#include "game/wax/wax_phase_hint.h"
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

TEST_F(WaxSceneRun, AgainOnTheEndCardAndRestartInAnyPhasePlayTheGameFromTheStartAndStillReturnToItsOpener) {
  // Restart (beside Next) in the intro and in later phases, and Again on the end card: each
  // loads the wax scene again, at its intro, never the start-up scene.
  struct Case {
    const char* button;
    int nexts;  ///< Next presses before it
  };
  const Case cases[] = {{"Restart", 0}, {"Restart", 2}, {"Restart", 4}, {"Again", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " after " + std::to_string(c.nexts) + " Next");
    Open(kGallery);
    rt->scenes().LoadScene(kWax);
    rt->Step();
    rt->Step();
    for (int k = 0; k < c.nexts; ++k) WaxManager::Instance()->ProgressState();
    rt->Step();
    WaxUI* ui = WaxUI::Instance();
    ASSERT_TRUE(ui);
    if (c.nexts > 0) ASSERT_NE(WaxManager::Instance()->GetGameState(), GamePhase::Intro);
    engine::Button* button = std::string(c.button) == "Again" ? ui->button_Again : ui->button_Restart;
    ASSERT_TRUE(button);
    if (std::string(c.button) == "Again") ASSERT_TRUE(ui->endCardShown());
    button->onClick.Invoke();
    rt->Step();
    rt->Step();
    EXPECT_EQ(rt->scenes().ActiveScene()->buildIndex(), kWax);
    ASSERT_TRUE(WaxManager::Instance());
    EXPECT_EQ(WaxManager::Instance()->GetGameState(), GamePhase::Intro);
    PressEscape();
    EXPECT_EQ(rt->scenes().ActiveScene()->buildIndex(), kGallery);
  }
}

TEST_F(WaxSceneRun, OpenedAtStartUpTheGameReturnsToTheGallery) {
  rt->scenes().Register(0, "Startup", [](engine::Scene&) {});
  Open(0);
  Open(kWax);
  PressEscape();
  EXPECT_EQ(rt->scenes().ActiveScene()->buildIndex(), kGallery);
}

// The line that says what to do covers none of the character's face in the opening view, on a
// phone, a 4:3 window and wide windows (the face: eyes to mouth, within 5 units of the middle of
// the head's front across and from 4 below to 3 above it, the head being 7 units round).
TEST(WaxHintPlacement, TheHintCardLeavesTheFaceClearOnEveryWindowShape) {
  struct Shape {
    int width, height;
  };
  for (const Shape shape : {Shape{540, 960}, Shape{1024, 768}, Shape{1280, 720}, Shape{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    engine::RuntimeOptions options;
    options.screenWidth = shape.width;
    options.screenHeight = shape.height;
    engine::Runtime rt(std::move(options));
    RegisterScenes(rt, LaunchOptions{});
    rt.scenes().LoadSceneNow(kWax);
    for (int frame = 0; frame < 3; ++frame) rt.Step();
    engine::Ui().ForceUpdateCanvases();

    FaceManager* face = engine::FindFirstObjectOfType<FaceManager>();
    WaxPhaseHint* hint = engine::FindFirstObjectOfType<WaxPhaseHint>();
    engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(face && hint && hint->rect_Card && camera);
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (float dx : {-5.0f, 5.0f}) {
      for (float dy : {-4.0f, 3.0f}) {
        const Vec3 p = camera->WorldToScreenPoint(face->transform().position() + Vec3(dx, dy, -7.0f));
        left = std::min(left, p.x), right = std::max(right, p.x);
        bottom = std::min(bottom, p.y), top = std::max(top, p.y);
      }
    }
    ASSERT_GT(right - left, 20.0f) << "the face is on screen";
    const engine::Rect card = hint->rect_Card->screenRect();
    const bool apart = card.x >= right || card.x + card.width <= left || card.y >= top || card.y + card.height <= bottom;
    EXPECT_TRUE(apart) << "card x " << card.x << ".." << card.x + card.width << " y " << card.y << ".."
                       << card.y + card.height << "; face x " << left << ".." << right << " y " << bottom << ".." << top;
    EXPECT_GE(card.x, 0.0f);
    EXPECT_LE(card.y + card.height, static_cast<float>(shape.height));
  }
}

}  // namespace
}  // namespace facet::testing
