// A level played from the first tap to the celebration: the facet binary run headless with
// --autoplay over a fresh data folder (it plays with injected pointer input only), checked
// through its preference store, its analytics file and its log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/preference_store.h"
#include "game/content/catalogue_loader.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "tests/support/e2e_run.h"
#include "tests/support/placed_once.h"

namespace {

namespace fs = std::filesystem;
using facet::DiamondData;
using facet::DiamondLevelState;
using facet::DiamondSaveData;

using facet::e2e::CountOf;
using facet::e2e::ReadText;

class AutoplayRun : public facet::e2e::FolderTest {
 protected:
  AutoplayRun() : FolderTest("facet_autoplay") {}

  DiamondSaveData ReadSave() {
    auto store = engine::PreferenceStore::Open(dir_ / "preferences.sqlite3");
    if (!store) return {};
    std::optional<DiamondSaveData> save = DiamondSaveData::FromSaveString(store->GetString(DiamondData::kLevelSaveKey));
    EXPECT_TRUE(save.has_value());
    return save ? std::move(*save) : DiamondSaveData{};
  }
  int ReadInt(std::string_view key, int fallback) {
    auto store = engine::PreferenceStore::Open(dir_ / "preferences.sqlite3");
    return store ? store->GetInt(key, fallback) : fallback;
  }

  /// Runs the game headless, starting in the game scene (a fresh folder plays level 0); returns
  /// this run's log. `ads` is the ad flag (empty: the default services).
  std::string Run(const std::string& extra, int frames = 20000, const std::string& ads = "--ads never") {
    const std::string args = "--headless " + ads + " --scene 2 --data-dir " + facet::e2e::Quoted(dir_.string()) +
                             " --frames " + std::to_string(frames) + " " + extra;
    EXPECT_EQ(facet::e2e::RunFacet(args, dir_ / "stdout.txt"), 0) << args;
    return ReadText(dir_ / "facet.log");
  }

  static const facet::DiamondLevel& FirstLevel() {
    static const facet::CatalogueLoadResult catalogue = facet::LoadCatalogueNamed(facet::kQuickCatalogue);
    return catalogue.definitions.GetLevel(0);
  }
};

TEST_F(AutoplayRun, PlaysTheFirstLevelToTheCelebrationWithPointerInputOnly) {
  const facet::DiamondLevel& level = FirstLevel();
  ASSERT_TRUE(level.texture);
  const int pixels = level.texture->Width() * level.texture->Height();

  const std::string log = Run("--autoplay");
  EXPECT_NE(log.find("Loading scene 2 (Game)"), std::string::npos) << log;
  EXPECT_NE(log.find("Autoplay: done"), std::string::npos) << log;
  for (const char* state : {"Begin state: Select_Section", "Begin state: Peel_Section", "Begin state: Paint_Section",
                            "Begin state: Celebration"})
    EXPECT_NE(log.find(state), std::string::npos) << state;

  DiamondSaveData save = ReadSave();
  const DiamondLevelState& state = save.GetStateFor(level.LevelID());
  EXPECT_TRUE(state.completed);
  EXPECT_TRUE(state.previouslyCompleted);
  const int sections = static_cast<int>(state.sectionsCompleted.size());
  EXPECT_GE(sections, 1);
  // The tool places one diamond per stroke in its starting mode: one entry per tile, each tile once.
  facet::testing::ExpectEveryTilePlacedOnceBySingleStrokes(state, pixels);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(ReadInt(DiamondData::kNextLevelKey, -1), 1);

  const std::string analytics = ReadText(dir_ / "analytics.jsonl");
  EXPECT_EQ(CountOf(analytics, "\"missionStarted\""), sections);
  EXPECT_EQ(CountOf(analytics, "\"missionCompleted\""), sections);
  EXPECT_EQ(CountOf(log, "Section completed. Texture? "), sections);
}

TEST_F(AutoplayRun, PlaysTheFirstLevelToTheEndOnALandscapeScreen) {
  // The autoplay taps and drags where a player would see things: on a 1280 x 720 screen every
  // section, the colours and the tools must be reachable for it to finish.
  const facet::DiamondLevel& level = FirstLevel();
  ASSERT_TRUE(level.texture);
  const std::string log = Run("--autoplay --size 1280x720");
  EXPECT_NE(log.find("Begin state: Celebration"), std::string::npos) << log;
  EXPECT_NE(log.find("Autoplay: done"), std::string::npos) << log;
  DiamondSaveData save = ReadSave();
  const DiamondLevelState& state = save.GetStateFor(level.LevelID());
  EXPECT_TRUE(state.completed);
  EXPECT_EQ(static_cast<int>(state.pixelOrder.size()), level.texture->Width() * level.texture->Height());
}

TEST_F(AutoplayRun, DefaultServicesShowNoInterstitialInsideTheFirstPicture) {
  const std::string paced = Run("--autoplay", 20000, "");
  const size_t firstEnd = paced.find("Begin state: Celebration");
  ASSERT_NE(firstEnd, std::string::npos) << paced;
  EXPECT_EQ(CountOf(paced.substr(0, firstEnd), "Vexa: showing interstitial at "), 0) << paced;
  EXPECT_LE(CountOf(paced, "Vexa: showing interstitial at "), 2) << paced;

  // The same run with the pacing switched off shows an ad at most finished colours and sections.
  fs::remove(dir_ / "preferences.sqlite3");
  std::ofstream(dir_ / "remote_values.json") << R"({"services":{"interstitialFirstDelay":0,"interstitialMinInterval":0,"interstitialsPerFinishedPicture":0,"interstitialAfterRewardedDelay":0}})";
  const std::string unpaced = Run("--autoplay", 20000, "");
  const std::string second = unpaced.substr(unpaced.rfind("Loading scene 0"));
  EXPECT_GT(CountOf(second, "Vexa: showing interstitial at "), 2) << second;
}

TEST_F(AutoplayRun, StoppedMidSectionResumesThatSectionWithItsPlacements) {
  const facet::DiamondLevel& level = FirstLevel();
  const int width = level.texture->Width();
  // Stop the autoplay after some frames, at a moment when the last placement lies in a section
  // that is not finished (the run is deterministic; a few stopping points are tried).
  DiamondLevelState stopped;
  bool midSection = false;
  for (int frames = 500; frames <= 900 && !midSection; frames += 80) {
    fs::remove(dir_ / "preferences.sqlite3");
    fs::remove(dir_ / "facet.log");
    Run("--autoplay", frames);
    stopped = ReadSave().GetStateFor(level.LevelID());
    if (stopped.completed || stopped.pixelOrder.empty()) continue;
    const int p = stopped.pixelOrder.back().entries[0];
    const int sx = (p % width) / stopped.sectionWidth * stopped.sectionWidth;
    const int sy = (p / width) / stopped.sectionHeight * stopped.sectionHeight;
    const std::vector<int> done(stopped.sectionsCompleted.begin(), stopped.sectionsCompleted.end());
    midSection = std::find(done.begin(), done.end(), sx + sy * width) == done.end();
  }
  ASSERT_TRUE(midSection) << "no stopping point fell inside a section";

  const std::string second = Run("", 120);
  const std::string resumed = second.substr(second.rfind("Loading scene 2 (Game)"));
  EXPECT_NE(resumed.find("Pixel count: " + std::to_string(stopped.pixelOrder.size())), std::string::npos) << resumed;
  // A section in progress opens by itself: painting starts without a tap on a section.
  EXPECT_EQ(resumed.find("Begin state: Select_Section"), std::string::npos) << resumed;
  EXPECT_NE(resumed.find("Begin state: Paint_Section"), std::string::npos) << resumed;
  EXPECT_EQ(ReadSave().GetStateFor(level.LevelID()).pixelOrder.size(), stopped.pixelOrder.size());
}

TEST_F(AutoplayRun, GoesOnThroughLevelsWithTheNextLevelButtonThenQuits) {
  const std::string log = Run("--autoplay --autoplay-levels 2", 40000);
  EXPECT_EQ(CountOf(log, "Begin state: Celebration"), 2) << log;
  EXPECT_EQ(CountOf(log, "Autoplay: next level"), 1);
  EXPECT_NE(log.find("Autoplay: done"), std::string::npos);
  EXPECT_EQ(ReadInt(DiamondData::kNextLevelKey, -1), 2);
}

TEST_F(AutoplayRun, LooksAtTheFirstFinishedPaintingThenGoesOnToTheNextLevel) {
  const std::string log = Run("--autoplay --autoplay-levels 2", 40000);
  const std::string id = FirstLevel().LevelID();
  // In the order a player goes: the celebration, the view opened over the level's end, its mosaic
  // standing whole, a turn by dragging, Done, the level's end again and the next level.
  size_t at = 0;
  for (const std::string& line : std::vector<std::string>{"Begin state: Celebration", "Autoplay: viewing the painting",
                                 "Showing the finished painting of " + id, "Autoplay: the painting stands with ",
                                 "Autoplay: turned the painting by ", "Autoplay: done viewing the painting",
                                 "Closing the finished painting of " + id, "Autoplay: next level"}) {
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n" << log;
  }
  const size_t turned = log.find("Autoplay: turned the painting by ");
  EXPECT_GT(std::stoi(log.substr(turned + std::string("Autoplay: turned the painting by ").size())), 0);
  // Once per run: the second level ends as before.
  EXPECT_EQ(CountOf(log, "Showing the finished painting of "), 1);
  EXPECT_EQ(CountOf(log, "Closing the finished painting of "), 1);
  EXPECT_EQ(CountOf(log, "Begin state: Celebration"), 2);
  EXPECT_NE(log.find("Autoplay: done"), std::string::npos);
  EXPECT_EQ(ReadInt(DiamondData::kNextLevelKey, -1), 2);
}

}  // namespace
