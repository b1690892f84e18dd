// The finished painting view in the game scene: offered after a finished picture (not after a
// skip), opened and closed by the player's taps and the back key, turned and zoomed by drags and
// pinches, skipped; and opened from the gallery for a finished level without losing its painting.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/render/mesh_renderer.h"
#include "engine/storage/data_folder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "game/autoplay/autoplay_toolkit.h"
#include "game/gallery/diamond_completed_painting.h"
#include "game/gallery/diamond_finished_view.h"
#include "game/gallery/timelapse_export.h"
#include "game/level/my_works.h"
#include "tests/support/decoded_video.h"
#include "tests/game/flow/game_scene_fixture.h"

namespace facet::testing {
namespace {

/// 16 x 8: two 8 x 8 sections, left red, right blue.
engine::PicturePtr TwoSections(std::string name = "two") {
  return PictureOf(16, 8, [](int x, int) { return x < 8 ? kRed : kBlue; }, std::move(name));
}

class FinishedViewTest : public GameSceneTest {
 protected:
  FinishedViewTest() {
    rt->scenes().Register(1, "Gallery", [](engine::Scene&) {});
    rt->scenes().Register(2, "Game", [this](engine::Scene&) { BuildGameObjects(&levels); });
  }

  void StoreState(const DiamondLevelState& state) {
    DiamondSaveData data;
    data.AddLevelState(state);
    DiamondData::SaveLevelData(data);
  }
  /// Plays the last open section of "two" and waits for the celebration.
  void FinishLevel() {
    AddLevel(TwoSections());
    AddLevel(TwoSections("next"));
    DiamondLevelState stored("two");
    stored.sectionsCompleted = {0};
    StoreState(stored);
    Start();
    DiamondSection* s = canvas->sections[0];
    game->SetCurrentSection(s);
    game->SetState(DiamondGameState::Peel_Section);
    s->Activate(false, true);
    ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Paint_Section; }, 3.0f));
    for (DiamondTile* t : s->tiles) game->AddPixelToOrder(s, {t});  // as the tool's strokes record them
    FillSection(s);
    ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Celebration; }, 3.0f));
    view = DiamondFinishedView::Instance();
    ASSERT_NE(view, nullptr);
  }
  /// Taps a button where the player sees it; fails when it cannot be tapped there.
  void Tap(engine::Button* button) {
    engine::Vec2 p;
    ASSERT_TRUE(autoplay::ButtonPoint(button, &p)) << button->gameObject().name;
    rt->input().InjectPointerDown(p);
    rt->Step();
    rt->input().InjectPointerUp(p);
    rt->Step();
  }
  bool Tappable(engine::Button* button) {
    engine::Vec2 p;
    return autoplay::ButtonPoint(button, &p);
  }
  void Pinch(float from, float to) {
    const engine::Vec2 c = rt->input().screenSize() * 0.5f;
    rt->input().InjectTouch(0, engine::TouchPhase::Began, c - engine::Vec2(from / 2, 0));
    rt->input().InjectTouch(1, engine::TouchPhase::Began, c + engine::Vec2(from / 2, 0));
    rt->Step();
    rt->input().InjectTouch(0, engine::TouchPhase::Moved, c - engine::Vec2(to / 2, 0));
    rt->input().InjectTouch(1, engine::TouchPhase::Moved, c + engine::Vec2(to / 2, 0));
    rt->Step();
    rt->input().InjectTouch(0, engine::TouchPhase::Ended, c - engine::Vec2(to / 2, 0));
    rt->input().InjectTouch(1, engine::TouchPhase::Ended, c + engine::Vec2(to / 2, 0));
    rt->Step();
  }
  engine::Button* ViewButton() { return view->button_View.Get(); }
  bool CanvasDrawn() {
    return canvas->tilesParent->gameObject().activeInHierarchy() &&
           canvas->gameObject().GetComponent<engine::MeshRenderer>()->enabled();
  }

  DiamondFinishedView* view = nullptr;
};

TEST_F(FinishedViewTest, ViewButtonPopsWithTheNextLevelButtonOnlyAfterAFinishedPicture) {
  AddLevel(TwoSections());
  AddLevel(TwoSections("next"));
  Start();
  view = DiamondFinishedView::Instance();
  ASSERT_NE(view, nullptr);
  hud->SkipLevel();
  StepSeconds(2.0f);
  EXPECT_TRUE(hud->button_NextLevel->gameObject().activeSelf());
  EXPECT_FALSE(ViewButton()->gameObject().activeSelf());
}

TEST_F(FinishedViewTest, ViewGrowsTheMosaicWhereTheCanvasMadeWayAndDoneBringsTheLevelEndBack) {
  FinishLevel();
  // The View button comes with the next-level button's pop, a second after the celebration.
  EXPECT_FALSE(Tappable(ViewButton()));
  StepSeconds(1.6f);
  ASSERT_TRUE(Tappable(ViewButton()));
  EXPECT_EQ(ViewButton()->transform().localScale(), hud->button_NextLevel->transform().localScale());
  const engine::Vec3 cameraBefore = engine::Camera::main()->transform().position();

  Tap(ViewButton());
  ASSERT_TRUE(view->IsOpen());
  DiamondCompletedPainting* mosaic = view->Mosaic();
  ASSERT_NE(mosaic, nullptr);
  EXPECT_EQ(mosaic->TotalCount(), 128u);
  EXPECT_TRUE(mosaic->IsGrowing());
  // The HUD's controls step back: the next-level button cannot be tapped through the view.
  EXPECT_FALSE(Tappable(hud->button_NextLevel.Get()));
  StepSeconds(DiamondFinishedView::kMakeWaySeconds + 0.1f);
  EXPECT_FALSE(CanvasDrawn());
  // One diamond per frame; Skip finishes the rest at once and then goes away.
  const size_t placed = mosaic->PlacedCount();
  rt->Step();
  EXPECT_EQ(mosaic->PlacedCount(), placed + 1);
  Tap(view->button_Skip.Get());
  EXPECT_EQ(mosaic->PlacedCount(), 128u);
  rt->Step();
  EXPECT_FALSE(view->button_Skip->gameObject().activeSelf());

  engine::Ref<engine::GameObject> mosaicObject(&mosaic->gameObject());
  Tap(view->button_Done.Get());
  StepSeconds(DiamondFinishedView::kMakeWaySeconds + 0.1f);
  EXPECT_FALSE(view->IsOpen());
  EXPECT_FALSE(mosaicObject.Get());
  EXPECT_TRUE(CanvasDrawn());
  EXPECT_NEAR(glm::distance(engine::Camera::main()->transform().position(), cameraBefore), 0.0f, 1e-4f);
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Celebration);
  EXPECT_TRUE(Tappable(hud->button_NextLevel.Get()));
  EXPECT_TRUE(Tappable(ViewButton()));
}

TEST_F(FinishedViewTest, DragTurnsAndPinchZoomsWithinLimits) {
  FinishLevel();
  StepSeconds(1.6f);
  view->Open(false);
  view->SkipGrowth();
  rt->Step();
  // A small drag to the right turns the mosaic a little; a long one stops at the limit.
  const engine::Vec2 start = FreePoint();
  Press(start);
  MoveBy(engine::Vec2(rt->input().screenSize().x * 0.1f, 0.0f));
  EXPECT_NEAR(view->turn().x, DiamondFinishedView::kTurnPerScreen * 0.1f, 0.01f);
  const engine::Quat turned = view->Mosaic()->transform().rotation();
  EXPECT_GT(glm::angle(turned), glm::radians(5.0f));
  MoveBy(engine::Vec2(rt->input().screenSize().x * 2.0f, rt->input().screenSize().x * -2.0f));
  Release();
  EXPECT_FLOAT_EQ(view->turn().x, DiamondFinishedView::kMaxTurnDegrees);
  EXPECT_FLOAT_EQ(view->turn().y, -DiamondFinishedView::kMaxTurnDegrees);
  // A drag that starts on a button turns nothing.
  const engine::Vec2 turn = view->turn();
  engine::Vec2 done;
  ASSERT_TRUE(autoplay::ButtonPoint(view->button_Done.Get(), &done));
  rt->input().InjectPointerDown(done);
  rt->Step();
  rt->input().InjectPointerMove(done - engine::Vec2(200, 0));
  rt->Step();
  EXPECT_EQ(view->turn(), turn);
  rt->input().InjectPointerUp(done - engine::Vec2(200, 0));
  rt->Step();

  // Spreading the fingers brings the camera closer; the zoom stays within its range.
  const engine::Vec3 pivot = view->Mosaic()->transform().position();
  const float before = glm::distance(engine::Camera::main()->transform().position(), pivot);
  Pinch(100, 300);
  EXPECT_GT(view->zoom(), 1.0f);
  rt->Step();
  EXPECT_LT(glm::distance(engine::Camera::main()->transform().position(), pivot), before);
  for (int i = 0; i < 5; ++i) Pinch(50, 1000);
  EXPECT_FLOAT_EQ(view->zoom(), DiamondFinishedView::kMaxZoom);
  for (int i = 0; i < 8; ++i) Pinch(1000, 50);
  EXPECT_FLOAT_EQ(view->zoom(), DiamondFinishedView::kMinZoom);
}

TEST_F(FinishedViewTest, BackKeyClosesTheViewAndNotTheLevel) {
  FinishLevel();
  StepSeconds(1.6f);
  view->Open(false);
  rt->Step();
  const int loads = rt->scenes().LoadCount();
  rt->input().InjectKey(engine::Key::Escape, true);
  rt->Step();
  rt->input().InjectKey(engine::Key::Escape, false);
  StepSeconds(1.0f);
  EXPECT_FALSE(view->IsOpen());
  EXPECT_EQ(rt->scenes().LoadCount(), loads);
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Celebration);
  // With the view closed the back key leaves for the gallery as before.
  rt->input().InjectKey(engine::Key::Escape, true);
  rt->Step();
  rt->input().InjectKey(engine::Key::Escape, false);
  StepSeconds(1.0f);
  EXPECT_EQ(rt->scenes().LoadCount(), loads + 1);
}

TEST_F(FinishedViewTest, FinishedLevelOpenedFromTheGalleryKeepsItsPaintingAndDoneGoesBack) {
  AddLevel(TwoSections());
  DiamondLevelState stored("two");
  stored.SetLevelDimensions(2, 1, 8, 8);
  stored.sectionsCompleted = {0, 8};
  stored.AddPixelToOrder({0});
  stored.AddPixelToOrder({8, 9});
  stored.SetCompleted(true);
  StoreState(stored);
  DiamondFinishedView::RequestView("two");
  Start();
  view = DiamondFinishedView::Instance();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsOpen());
  EXPECT_TRUE(view->OpenedFromGallery());
  // Nothing was reset or started: the painting and its order stay as they were.
  const DiamondLevelState kept = StoredState("two");
  EXPECT_TRUE(kept.completed);
  EXPECT_EQ(kept.pixelOrder.size(), 2u);
  EXPECT_EQ(game->GetGameState(), DiamondGameState::None);
  StepSeconds(0.5f);
  ASSERT_NE(view->Mosaic(), nullptr);
  EXPECT_GT(view->Mosaic()->PlacedCount(), 10u);
  Tap(view->button_Done.Get());
  StepSeconds(1.0f);
  EXPECT_EQ(rt->scenes().ActiveScene()->name(), "Gallery");
  // The request was used up: the next start of the level plays it afresh.
  rt->scenes().LoadSceneNow(2);
  rt->Step();
  EXPECT_FALSE(DiamondFinishedView::Instance()->IsOpen());
  EXPECT_FALSE(StoredState("two").completed);
}

// A finished picture started again leaves its finished painting in My works: the copy keeps the
// placements and opens in the view (the time-lapse follows it) while the saved run stays the new,
// unfinished one.
TEST_F(FinishedViewTest, StartingAFinishedPictureAgainKeepsItsPaintingToLookAt) {
  AddLevel(TwoSections());
  DiamondLevelState stored("two");
  stored.SetLevelDimensions(2, 1, 8, 8);
  stored.sectionsCompleted = {0, 8};
  stored.AddPixelToOrder({0});
  stored.AddPixelToOrder({8, 9});
  stored.SetCompleted(true);
  StoreState(stored);
  Start();  // played, not looked at
  EXPECT_FALSE(StoredState("two").completed);
  EXPECT_TRUE(StoredState("two").pixelOrder.empty());
  std::optional<DiamondLevelState> copy = my_works::KeptCopy("two");
  ASSERT_TRUE(copy.has_value());
  EXPECT_TRUE(copy->completed);
  EXPECT_EQ(copy->GetAllPixels(), (std::vector<int>{0, 8, 9}));
  EXPECT_EQ(copy->sectionsCompleted, (std::vector<int>{0, 8}));

  rt->scenes().LoadSceneNow(1);
  rt->Step();
  DiamondFinishedView::RequestView("two");
  rt->scenes().LoadSceneNow(2);
  rt->Step();
  game = DiamondGameManager::Instance();
  view = DiamondFinishedView::Instance();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsOpen());
  EXPECT_EQ(game->PaintingState("two").GetAllPixels(), (std::vector<int>{0, 8, 9}));
  EXPECT_TRUE(game->saveData.GetStateFor("two").pixelOrder.empty());
  StepSeconds(0.5f);
  ASSERT_NE(view->Mosaic(), nullptr);
  EXPECT_GT(view->Mosaic()->PlacedCount(), 10u);
  Tap(view->button_Done.Get());
  StepSeconds(1.0f);
  EXPECT_EQ(rt->scenes().ActiveScene()->name(), "Gallery");
  EXPECT_FALSE(StoredState("two").completed) << "looking at the copy leaves the new run as it was";
  EXPECT_TRUE(my_works::KeptCopy("two").has_value());

  // A picture never finished has nothing to look at: it starts as usual.
  AddLevel(TwoSections("fresh"));
  DiamondFinishedView::RequestView("fresh");
  DiamondData::SetNextLevelIndex(1);
  rt->scenes().LoadSceneNow(2);
  rt->Step();
  EXPECT_FALSE(DiamondFinishedView::Instance()->IsOpen());
}

class FinishedViewShareTest : public FinishedViewTest {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "facet_share_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    engine::SetDataFolder(dir_);
  }
  void TearDown() override {
    engine::SetDataFolder({});
    std::filesystem::remove_all(dir_);
  }
  std::vector<std::filesystem::path> Files(const char* folder) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / folder, ec)) out.push_back(e.path());
    return out;
  }
  std::string Message() { return view->panel_Message->activeSelf() ? view->text_Message->text() : std::string(); }
  std::filesystem::path dir_;
};

TEST_F(FinishedViewShareTest, SavesThePictureAndTheTimelapseAndSaysWhere) {
  FinishLevel();
  StepSeconds(1.6f);
  Tap(ViewButton());
  // The mosaic is still growing: it is finished first, and the picture taken once it stands and
  // the canvas has made way.
  Tap(view->button_SharePicture.Get());
  EXPECT_TRUE(Files("Pictures").empty());
  StepSeconds(DiamondFinishedView::kMakeWaySeconds + 0.2f);
  EXPECT_FALSE(view->Mosaic()->IsGrowing());
  const auto pictures = Files("Pictures");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].extension(), ".png");
  EXPECT_EQ(pictures[0].filename().string().rfind("two-painting-", 0), 0u) << pictures[0];
  EXPECT_EQ(Message(), "Picture saved in " + (dir_ / "Pictures").string() + ":\n" + pictures[0].filename().string());
  std::string error;
  const engine::PicturePtr png = engine::Picture::LoadPng(pictures[0], &error);
  ASSERT_TRUE(png) << error;
  EXPECT_EQ(png->Width(), 1080);
  EXPECT_EQ(png->Height(), 1080);

  // The time-lapse is written while the game goes on; the bar shows, then the message.
  Tap(view->button_ShareTimelapse.Get());
  ASSERT_NE(view->timelapseExport(), nullptr) << Message();
  EXPECT_TRUE(view->panel_ExportProgress->activeSelf());
  int frames = 0;
  for (; frames < 3000 && (view->timelapseExport()->Running() || view->panel_ExportProgress->activeSelf()); ++frames) {
    rt->Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GT(frames, 1);
  EXPECT_FALSE(view->panel_ExportProgress->activeSelf());
  const auto videos = Files("Videos");
  ASSERT_EQ(videos.size(), 1u) << Message();
  EXPECT_EQ(Message(), "Time-lapse saved in " + (dir_ / "Videos").string() + ":\n" + videos[0].filename().string());
  const DecodedVideo v = DecodeVideo(videos[0].string());
  ASSERT_TRUE(v.ok) << v.error;
  EXPECT_EQ(v.frames, 180);
}

TEST_F(FinishedViewShareTest, CancelOnTheProgressBarStopsTheTimelapseAndKeepsNoFile) {
  FinishLevel();
  StepSeconds(1.6f);
  Tap(ViewButton());
  const auto waitForExport = [&] {
    for (int frames = 0; frames < 3000 && (view->timelapseExport()->Running() || view->panel_ExportProgress->activeSelf());
         ++frames) {
      rt->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  Tap(view->button_ShareTimelapse.Get());
  ASSERT_NE(view->timelapseExport(), nullptr) << Message();
  ASSERT_TRUE(view->timelapseExport()->Running()) << "the export ended before it could be cancelled";
  Tap(view->button_CancelExport.Get());
  waitForExport();
  EXPECT_TRUE(view->timelapseExport()->Cancelled());
  EXPECT_FALSE(view->panel_ExportProgress->activeSelf());
  EXPECT_EQ(Message(), "Time-lapse cancelled: nothing was saved");
  EXPECT_TRUE(Files("Videos").empty()) << Files("Videos").front();  // neither the video nor its temporary file
  EXPECT_TRUE(view->IsOpen());

  // The next export runs to its end.
  Tap(view->button_ShareTimelapse.Get());
  waitForExport();
  EXPECT_FALSE(view->timelapseExport()->Cancelled());
  ASSERT_EQ(Files("Videos").size(), 1u) << Message();
  EXPECT_EQ(Message(), "Time-lapse saved in " + (dir_ / "Videos").string() + ":\n" + Files("Videos")[0].filename().string());
}

TEST_F(FinishedViewShareTest, AnUnwritableDataFolderGivesAMessageAndTheGameGoesOn) {
  FinishLevel();
  StepSeconds(1.6f);
  Tap(ViewButton());
  std::ofstream(dir_ / "blocked") << "x";
  engine::SetDataFolder(dir_ / "blocked");
  Tap(view->button_SharePicture.Get());
  StepSeconds(DiamondFinishedView::kMakeWaySeconds + 0.2f);
  EXPECT_EQ(Message().rfind("The picture was not saved: the folder", 0), 0u) << Message();
  Tap(view->button_ShareTimelapse.Get());
  EXPECT_EQ(Message().rfind("No time-lapse: the folder", 0), 0u) << Message();
  EXPECT_TRUE(view->IsOpen());
  StepSeconds(0.5f);
  EXPECT_TRUE(Tappable(view->button_Done.Get()));
}

}  // namespace
}  // namespace facet::testing
