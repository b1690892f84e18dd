/*
 * Drives the assembled game scene headless, frame by frame, and checks how the controller moves
 * between choosing, peeling, painting and celebrating, what it saves on the way and when an
 * interstitial may come in between. A case adds its pictures, stores earlier progress if it needs
 * any, and then calls Start, whose first frame acts on both. From there Choose opens a section and
 * FillSection finishes it. Results are read from the live objects or, through StoredState, from
 * the preference store; the two differ between saves.
 */
#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/selectable.h"
#include "game/flow/house_ad_routes.h"
#include "game/level/diamond_level_manager.h"
#include "game/services/diamond_ad_manager.h"
#include "game/services/vexa.h"
#include "tests/game/flow/game_scene_fixture.h"

namespace facet::testing {
namespace {

/// 16 x 8: two 8 x 8 sections, the left one red, the right one blue.
engine::PicturePtr TwoSections(std::string name = "two") {
  return PictureOf(16, 8, [](int x, int) { return x < 8 ? kRed : kBlue; }, std::move(name));
}

// A section without a highlight counts as not pulsing, so a false result does not prove that the
// highlight exists.
bool Pulsing(DiamondSection* s) { return s->highlight && s->highlight->enabled(); }

class GameFlow : public GameSceneTest {
 protected:
  /// Chooses a covered section as a tap does and waits for painting to begin.
  void Choose(DiamondSection* s) {
    // The section must be current before the state changes to peeling, as the controller then
    // works on the current section. The assertion at the end leaves only this helper when it
    // fails; the calling test runs on.
    game->SetCurrentSection(s);
    game->SetState(DiamondGameState::Peel_Section);
    s->Activate(false, true);
    ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Paint_Section; }, 3.0f));
  }
  // The saved data holds this one state and nothing else. Call it before Start, because the scene
  // start is where the controller decides between a new game, a resume and a replay.
  void StoreState(const DiamondLevelState& state) {
    DiamondSaveData data;
    data.AddLevelState(state);
    DiamondData::SaveLevelData(data);
  }
};

// --- scene start -----------------------------------------------------------------------------------

TEST_F(GameFlow, NewLevelWithSeveralSectionsWaitsForATapWithoutAnAd) {
  AddLevel(TwoSections());
  StartAds();
  // An ad is ready on purpose: without one, the empty overlay list below would prove nothing about
  // the controller's choice.
  Layer().SetInterstitialReady(true);
  // The capture has to exist before Start, since the messages checked below are written during the
  // first frame.
  engine::LogCapture log;
  Start();
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Select_Section);
  EXPECT_TRUE(game->IsNewGame());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Loading state for: two"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Pixel count: 0"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Begin state: Select_Section"));
  ASSERT_EQ(canvas->sections.size(), 2u);
  // Only the first remaining section pulses; no section is finished, so no ad is considered.
  EXPECT_TRUE(Pulsing(canvas->sections[0]));
  EXPECT_FALSE(Pulsing(canvas->sections[1]));
  EXPECT_FALSE(game->LockForAd());
  StepSeconds(2.0f);
  EXPECT_TRUE(Layer().Overlays().empty());
  // The whole canvas is framed and the tool waits out of sight.
  EXPECT_FALSE(camera->sectionFocus);
  EXPECT_EQ(tool->bind_Viz->localPosition(), DiamondTool::kHiddenPose);
  EXPECT_EQ(DiamondData::LastPlayed(), 0);
}

TEST_F(GameFlow, OneSectionPicturePeelsAtOnceWithoutSoundAndPaintsAfterHalfASecond) {
  // Sections follow size, not colour: 8 x 8 pixels make one section although the picture has two
  // colours.
  AddLevel(PictureOf(8, 8, [](int x, int) { return x < 4 ? kRed : kGreen; }, "one"));
  Start();
  ASSERT_EQ(canvas->GetMaxSections(), 1);
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Peel_Section);
  EXPECT_EQ(canvas->GetCurrentSection(), canvas->sections[0]);
  EXPECT_FALSE(canvas->sections[0]->IsCovered());
  EXPECT_TRUE(camera->sectionFocus);
  // The fixture counts 30 frames to a second, so this is 12 frames and the next wait 6 more: the
  // half second, 15 frames, ends between the two checks.
  StepSeconds(0.4f);
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Peel_Section);
  StepSeconds(0.2f);
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Paint_Section);
  // The peel effect (its sound and pulse) is not played for an automatic start.
  EXPECT_EQ(Haptics(engine::HapticKind::MediumImpact), 0);
}

TEST_F(GameFlow, ResumesTheSectionInProgress) {
  AddLevel(TwoSections());
  DiamondLevelState stored("two");
  // Pixel indices are x + y * width, so these are 41 and 42: the tiles (9, 2) and (10, 2), both in
  // the right section.
  stored.AddPixelToOrder({9 + 2 * 16, 10 + 2 * 16});
  StoreState(stored);
  Start();
  EXPECT_FALSE(game->IsNewGame());
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Peel_Section);
  DiamondSection* current = canvas->GetCurrentSection();
  ASSERT_NE(current, nullptr);
  // The id of the right section matches the pixel index of its corner tile (8, 0): 8 + 0 * 16 = 8.
  // The left one has id 0 in the same way.
  EXPECT_EQ(current->sectionID, 8);
  EXPECT_FALSE(current->IsCovered());
  EXPECT_TRUE(canvas->GetTile(9, 2)->finalized());
  EXPECT_TRUE(camera->sectionFocus);
  engine::Vec3 l, r, c, t, b;
  current->GetCameraBinds(l, r, c, t, b);
  // Only the first frame has run, so the camera must already stand at the section's position; a
  // glide towards it would fail this tolerance.
  EXPECT_NEAR(glm::distance(camera->camera_Raycast->transform().position(), camera->GetPositionFor(l, r, c, t, b)),
              0.0f, 1e-4f);
  StepSeconds(0.6f);
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Paint_Section);
}

TEST_F(GameFlow, ReplayingAFinishedLevelResetsItsProgressFirst) {
  AddLevel(TwoSections());
  DiamondLevelState stored("two");
  stored.AddPixelToOrder({0, 1, 2});
  stored.sectionsCompleted = {0, 8};
  stored.SetCompleted(true);
  StoreState(stored);
  Start();
  // Read from the store rather than from the live state: the reset must have been written at the
  // scene start, not merely applied in memory. previouslyCompleted outlives it and keeps the fact
  // that the level was once finished.
  const DiamondLevelState saved = StoredState("two");
  EXPECT_FALSE(saved.completed);
  EXPECT_TRUE(saved.previouslyCompleted);
  EXPECT_TRUE(saved.pixelOrder.empty());
  EXPECT_TRUE(saved.sectionsCompleted.empty());
  EXPECT_TRUE(game->IsNewGame());
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Select_Section);
  EXPECT_EQ(canvas->GetSectionCompletedCount(), 0);
  EXPECT_TRUE(std::none_of(canvas->tiles.begin(), canvas->tiles.end(), [](DiamondTile* t) { return t->finalized(); }));
}

TEST_F(GameFlow, StoredLevelIndexOutsideTheCataloguePlaysTheFirstLevel) {
  for (int index : {7, -3}) {
    SCOPED_TRACE(index);
    // Each round needs a fresh world. The old runtime goes first, while its store and the level
    // list its scene was built from still exist; then a new store is installed before the new
    // runtime, as in the fixture's constructor. The list is emptied because AddLevel appends.
    rt.reset();
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    rt = std::make_unique<engine::Runtime>();
    levels = {};
    AddLevel(TwoSections("first"));
    AddLevel(TwoSections("second"));
    Start(index);
    EXPECT_EQ(canvas->GetLevelID(), "first");
    EXPECT_EQ(DiamondData::NextLevelIndex(), 0);
    EXPECT_EQ(DiamondData::LastPlayed(), 0);
    EXPECT_EQ(game->GetNextLevelIndex(), 0);
  }
}

TEST_F(GameFlow, AStateWithAFullyPlacedButUnrecordedSectionDoesNotResumeIt) {
  AddLevel(TwoSections());
  DiamondLevelState stored("two");
  std::vector<int> left;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) left.push_back(x + y * 16);
  // All 64 indices of the left section go in as one entry, while sectionsCompleted stays empty, as
  // if the placements had been saved but the section's completion had not.
  stored.AddPixelToOrder(left);
  StoreState(stored);
  Start();
  // The left section counts as finished; the right one waits for a tap.
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Select_Section);
  EXPECT_EQ(canvas->GetSectionCompletedCount(), 1);
  // The scene start works out the completion from the pixels and also stores it, so the record is
  // repaired without the player doing anything.
  EXPECT_EQ(StoredState("two").sectionsCompleted, std::vector<int>{0});
}

// --- sections and the level ------------------------------------------------------------------------

TEST_F(GameFlow, FinishedSectionIsSavedAndSelectionResumesAfterTheCameraMove) {
  AddLevel(TwoSections());
  Start();
  // Both pointers are taken now because a finished section leaves canvas->sections, after which
  // the right one would be at index 0.
  DiamondSection* left = canvas->sections[0];
  DiamondSection* right = canvas->sections[1];
  Choose(left);
  engine::LogCapture log;
  FillSection(left);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Section completed. Texture? False"));
  EXPECT_EQ(StoredState("two").sectionsCompleted, std::vector<int>{0});
  EXPECT_EQ(canvas->sections.size(), 1u);
  EXPECT_FALSE(camera->sectionFocus);
  // 39 frames after the last tile the state is still painting; the 9 frames that follow carry it
  // past the camera move. The section itself was saved at once, before the move.
  StepSeconds(1.3f);
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Paint_Section);
  StepSeconds(0.3f);
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Select_Section);
  EXPECT_FALSE(game->LockForAd());
  EXPECT_TRUE(Pulsing(right));
}

TEST_F(GameFlow, ReadyInterstitialComesBetweenSectionsBeforeTheNextPulses) {
  AddLevel(TwoSections());
  StartAds();
  Start();
  DiamondSection* left = canvas->sections[0];
  DiamondSection* right = canvas->sections[1];
  Choose(left);
  // Made ready only once painting has begun, so that the finished section is the first occasion on
  // which this ad can appear.
  Layer().SetInterstitialReady(true);
  FillSection(left);
  ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Select_Section; }, 2.0f));
  // The lock is set as soon as selection begins, before the overlay is up, which closes the gap in
  // which a tap could open a section under the coming ad.
  EXPECT_TRUE(game->LockForAd());
  EXPECT_FALSE(Pulsing(right));
  // A tap while locked does nothing.
  const engine::Vec2 p = Screen(right->transform().position());
  rt->input().InjectPointerDown(p);
  rt->Step();
  rt->input().InjectPointerUp(p);
  rt->Step();
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Select_Section);
  StepSeconds(1.0f);
  ASSERT_EQ(Layer().Overlays().size(), 1u);
  EXPECT_EQ(Layer().Overlays()[0].location, "SectionCompleted");
  EXPECT_TRUE(game->LockForAd());
  // PressClose is both the action and the condition: StepUntil repeats it before each frame until
  // the overlay accepts it, and stops at the first success.
  ASSERT_TRUE(StepUntil([&] { return Layer().PressClose(); }, 2.0f));
  StepSeconds(0.1f);
  EXPECT_FALSE(game->LockForAd());
  EXPECT_TRUE(Pulsing(right));
}

TEST_F(GameFlow, LastSectionCompletesTheLevelAndCelebratesAfterTheCameraMove) {
  AddLevel(TwoSections());
  // The second level gives the next index, 1, a level to point to.
  AddLevel(TwoSections("next"));
  DiamondLevelState stored("two");
  // A section id alone, without pixels, is enough for the section to count as finished, so only
  // the right one remains to be painted.
  stored.sectionsCompleted = {0};
  StoreState(stored);
  Start();
  ASSERT_EQ(canvas->sections.size(), 1u);
  Choose(canvas->sections[0]);
  engine::LogCapture log;
  FillSection(canvas->GetCurrentSection());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Section completed. Texture? True"));
  const DiamondLevelState saved = StoredState("two");
  EXPECT_TRUE(saved.completed);
  EXPECT_TRUE(saved.previouslyCompleted);
  // Completion is stored with the last tile, while the state is still painting. Leaving during the
  // camera move therefore loses nothing.
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Paint_Section);
  ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Celebration; }, 2.0f));
  EXPECT_EQ(DiamondData::NextLevelIndex(), 1);
  // Further section reports are ignored once the level is done.
  game->OnSectionCompleted(canvas->tiles.front()->Section());
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Celebration);
}

TEST_F(GameFlow, PlacementsAreRecordedAsPixelIndicesInOneEntry) {
  AddLevel(TwoSections());
  Start();
  DiamondSection* s = canvas->GetTile(3, 2)->Section();
  game->AddPixelToOrder(s, {canvas->GetTile(3, 2), canvas->GetTile(4, 2), canvas->GetTile(5, 2)});
  ASSERT_EQ(State().pixelOrder.size(), 1u);
  // With a width of 16, tile (3, 2) becomes 3 + 2 * 16 = 35, and its neighbours 36 and 37. One
  // call makes one entry, however many tiles it holds.
  EXPECT_EQ(State().pixelOrder[0].entries, (std::vector<int>{35, 36, 37}));
  // Not saved until the next save.
  EXPECT_TRUE(StoredState("two").pixelOrder.empty());
}

TEST_F(GameFlow, SegmentInterstitialRuleOnTheVeryFirstPlay) {
  // 24 pixels across make three sections of 8. The colour border at x = 12 falls inside the middle
  // one and has no influence on the split.
  AddLevel(PictureOf(24, 8, [](int x, int) { return x < 12 ? kRed : kBlue; }, "three"));
  Start();
  ASSERT_EQ(canvas->GetMaxSections(), 3);
  EXPECT_FALSE(game->ShouldShowSegmentInterstitial());
  EXPECT_FALSE(game->ShouldShowAd());
  // Sections are finished directly, without painting, to check the rule at 0, 1 and 2 of 3. Index
  // 0 serves twice because the finished section drops out of the list.
  canvas->SetCurrentSection(canvas->sections[0]);
  canvas->CompleteCurrentSection();
  EXPECT_FALSE(game->ShouldShowSegmentInterstitial());
  EXPECT_TRUE(game->ShouldShowAd());
  canvas->SetCurrentSection(canvas->sections[0]);
  canvas->CompleteCurrentSection();
  EXPECT_TRUE(game->ShouldShowSegmentInterstitial());
  // Once any level was finished the rule holds at once.
  game->saveData.GetStateFor("other").SetCompleted(true);
  EXPECT_TRUE(game->ShouldShowSegmentInterstitial());
}

TEST_F(GameFlow, SaveOnPauseAndQuit) {
  AddLevel(TwoSections());
  Start();
  // Recording works without a section here. Each call adds one entry, so a stored count of 1 after
  // the pause and 2 after the quit shows that both events save.
  game->AddPixelToOrder(nullptr, {canvas->GetTile(1, 1)});
  rt->SetPaused(true);
  EXPECT_EQ(StoredState("two").pixelOrder.size(), 1u);
  game->AddPixelToOrder(nullptr, {canvas->GetTile(2, 1)});
  rt->SendQuit();
  EXPECT_EQ(StoredState("two").pixelOrder.size(), 2u);
}

}  // namespace
}  // namespace facet::testing

namespace facet::testing {
namespace {

TEST_F(GameFlow, ATappedHouseAdSavesAndLeadsToWhatItPromotes) {
  AddLevel(TwoSections());
  StartAds();
  Start();
  engine::GameObject::Create("Routes")->AddComponent<HouseAdRoutes>();
  // Empty scenes stand at the indices the routes lead to, so that a load has a target and the
  // active build index can be checked.
  for (int index : {HouseAdRoutes::kWaxScene, HouseAdRoutes::kCaptureScene})
    rt->scenes().Register(index, "side " + std::to_string(index), [](engine::Scene&) {});
  Choose(canvas->sections[0]);
  rt->Step();
  const auto tapCard = [&](const std::string& title) {
    // The cards take turns: show interstitials until this one comes up, closing the others.
    for (int i = 0; i < 3; ++i) {
      // Three rounds at most, so a card that never turns up ends in false instead of an endless
      // loop. The counter lives for one round only and is captured by reference, so the
      // continuation must run before the round ends.
      Layer().SetInterstitialReady(true);
      int continued = 0;
      DiamondAdManager::ShowSectionInterstitial([&continued] { ++continued; });
      EXPECT_EQ(Layer().Overlays().size(), 1u);
      if (Layer().Overlays().empty()) return false;
      if (Layer().Overlays()[0].card != title) {
        // 0.6 s outlasts the 0.5 s close delay set by StartAds, so a single press closes the
        // unwanted card.
        StepSeconds(0.6f);
        Layer().PressClose();
        rt->Step();
        continue;
      }
      engine::Transform* card = nullptr;
      for (engine::GameObject* o : rt->scenes().PersistentScene().GetRootObjects())
        if (o->name == VexaManager::kOverlayCanvasName) card = o->transform().Find("Interstitial/Card");
      if (!card) return false;
      // No frame runs between this press and the checks below: the continuation and the removal of
      // the overlay both have to happen within the press itself.
      card->gameObject().GetComponent<engine::Button>()->Press();
      EXPECT_EQ(continued, 1) << "the game's own continuation runs first";
      EXPECT_TRUE(Layer().Overlays().empty());
      return true;
    }
    return false;
  };

  // The power-ups card offers the bomb for the section being painted.
  ASSERT_TRUE(tapCard("Power up your painting"));
  EXPECT_TRUE(hud->PowerUpOfferShown());
  // The offer is taken away so that painting can go on for the next card.
  hud->HidePowerUpOffer();

  // The wax card: the progress is saved, then the wax game loads.
  Fill(canvas->sections[0]->tiles[0]);
  // Filling a tile does not enter it in the order; this call does, and leaves one unsaved entry
  // for the route to save.
  game->AddPixelToOrder(canvas->sections[0], {canvas->sections[0]->tiles[0]});
  ASSERT_TRUE(tapCard("Try the wax mini-game"));
  EXPECT_EQ(StoredState(canvas->GetLevelID()).pixelOrder.size(), 1u) << "saved before leaving";
  // The scene change takes effect during this frame, so the stored progress and the canvas's level
  // id are read before it.
  rt->Step();
  EXPECT_EQ(rt->scenes().ActiveScene()->buildIndex(), HouseAdRoutes::kWaxScene);
}

}  // namespace
}  // namespace facet::testing
