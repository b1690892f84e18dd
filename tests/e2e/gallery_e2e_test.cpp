// The gallery as a player meets it: the facet binary run headless over a data folder, checked
// through its log and its preference store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/storage/preference_store.h"
#include "game/content/catalogue_loader.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "tests/support/e2e_run.h"

namespace {

namespace fs = std::filesystem;
using facet::DiamondData;
using facet::DiamondLevelState;
using facet::DiamondSaveData;

// Each test puts progress into a preference store or leaves it unwritten, runs the game as a
// separate process for a fixed number of frames, then compares its log and the stored values with
// level ids taken from the quick catalogue. Saves must be written before the run and read back
// after it, because the test and the game share nothing but the files in the data folder.
class GalleryRun : public facet::e2e::FolderTest {
 protected:
  GalleryRun() : FolderTest("facet_gallery") {}

  fs::path Store() const { return dir_ / "preferences.sqlite3"; }

  // The flush puts the save on disk before the game process opens the same file; the store is then
  // closed on return.
  void WriteSave(const DiamondSaveData& save) {
    auto store = engine::PreferenceStore::Open(Store());
    ASSERT_NE(store, nullptr);
    store->SetString(DiamondData::kLevelSaveKey, save.ToSaveString());
    ASSERT_TRUE(store->Flush());
  }
  std::string ReadString(std::string_view key) {
    auto store = engine::PreferenceStore::Open(Store());
    return store ? store->GetString(key) : std::string();
  }
  // A store that fails to open also gives `fallback`, so pass a value the game would not write.
  int ReadInt(std::string_view key, int fallback) {
    auto store = engine::PreferenceStore::Open(Store());
    return store ? store->GetInt(key, fallback) : fallback;
  }

  /// Runs the game headless for `frames` frames; returns its log.
  std::string Run(int frames, const std::string& extra = "") {
    const std::string args = "--headless --ads never --data-dir " + facet::e2e::Quoted(dir_.string()) + " --frames " +
                             std::to_string(frames) + " " + extra;
    EXPECT_EQ(facet::e2e::RunFacet(args, dir_ / "stdout.txt"), 0) << args;
    return facet::e2e::ReadText(dir_ / "facet.log");
  }

  static const facet::DiamondLevelDefinitions& Quick() {
    // Loaded on first use and kept for the whole test program, so references to its levels stay
    // valid across tests.
    static const facet::CatalogueLoadResult catalogue = facet::LoadCatalogueNamed(facet::kQuickCatalogue);
    return catalogue.definitions;
  }

};

TEST_F(GalleryRun, FreshDataFolderShowsGroupOneLockedAndTheFirstLevelHighlighted) {
  ASSERT_GT(Quick().Count(), 6);
  const std::string log = Run(90);
  EXPECT_NE(log.find("Loading scene 1 (Gallery)"), std::string::npos) << log;
  EXPECT_NE(log.find("Gallery group 1 locked 0/4"), std::string::npos);
  EXPECT_NE(log.find("Gallery highlight: level 0 " + Quick().diamondLevels[0].LevelID()), std::string::npos);
  EXPECT_EQ(log.find("Gallery group 2 open"), std::string::npos);
}

TEST_F(GalleryRun, FourFinishedLevelsOpenGroupOneOnTheNextVisit) {
  DiamondSaveData save;
  // Levels 0 to 3 are finished, which gives group 1 its 4/4 and moves the highlight to level 4,
  // the first unfinished one.
  for (int i = 0; i < 4; ++i) save.GetStateFor(Quick().diamondLevels[i].LevelID()).SetCompleted(true);
  WriteSave(save);
  const std::string log = Run(90);
  EXPECT_NE(log.find("Gallery group 1 open 4/4"), std::string::npos) << log;
  EXPECT_NE(log.find("Gallery group 2 locked 0/4"), std::string::npos);
  EXPECT_NE(log.find("Gallery highlight: level 4 " + Quick().diamondLevels[4].LevelID()), std::string::npos);
}

TEST_F(GalleryRun, PlacedButUnrecordedSectionsAreRepairedAndSavedOnStart) {
  const facet::DiamondLevel& level = Quick().diamondLevels[1];
  const int w = level.texture->Width(), h = level.texture->Height();
  DiamondLevelState state(level.LevelID());
  // Every tile is placed, yet neither the section nor the level is marked completed; the run has
  // to derive both.
  state.SetLevelDimensions(1, 1, w, h);  // one section over the whole picture
  std::vector<int> all;
  for (int p = 0; p < w * h; ++p) all.push_back(p);
  state.AddPixelToOrder(all);
  DiamondSaveData save;
  save.AddLevelState(state);
  WriteSave(save);

  const std::string log = Run(90);
  EXPECT_NE(log.find("Setting level completed: " + level.LevelID()), std::string::npos) << log;
  auto stored = DiamondSaveData::FromSaveString(ReadString(DiamondData::kLevelSaveKey));
  ASSERT_TRUE(stored);
  const DiamondLevelState& repaired = stored->GetStateFor(level.LevelID());
  EXPECT_TRUE(repaired.completed);
  EXPECT_TRUE(repaired.previouslyCompleted);
  // The single section starts at tile 0, so its id is 0.
  EXPECT_EQ(repaired.sectionsCompleted, std::vector<int>{0});
}

TEST_F(GalleryRun, AutoplayTapsTheHighlightedLevelAndOpensTheGame) {
  DiamondSaveData save;
  for (int i = 0; i < 2; ++i) save.GetStateFor(Quick().diamondLevels[i].LevelID()).SetCompleted(true);
  WriteSave(save);
  // More frames than the other runs, as the tap and the change of scene must both fit in.
  const std::string log = Run(150, "--autoplay");
  const std::string id = Quick().diamondLevels[2].LevelID();
  EXPECT_NE(log.find("Autoplay: tapping level 2 " + id), std::string::npos) << log;
  EXPECT_NE(log.find("Loading scene 2 (Game)"), std::string::npos);
  // The stored index counts from zero; -1 would mean that no level was stored.
  EXPECT_EQ(ReadInt(DiamondData::kNextLevelKey, -1), 2);
}

}  // namespace
