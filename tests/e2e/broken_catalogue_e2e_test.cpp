// A catalogue with bad level pictures, played from outside: the game goes on with the levels that
// load, a bad level keeps its place and cannot be opened, and an autoplay that finds nothing to
// play stops with an error and a failure status instead of waiting.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/storage/preference_store.h"
#include "game/autoplay/game_autoplay.h"
#include "game/content/catalogue_loader.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "tests/support/game_process.h"

namespace {

namespace fs = std::filesystem;
using facet::DiamondData;
using facet::DiamondSaveData;
using facet::e2e::GameProcess;
using facet::e2e::GameProcessOptions;
using facet::e2e::ReadText;

class BrokenCatalogueRun : public facet::e2e::FolderTest {
 protected:
  BrokenCatalogueRun() : FolderTest("facet_broken") {}
  void SetUp() override {
    FolderTest::SetUp();
    fs::create_directories(Data());
    fs::create_directories(Assets());
    fs::copy(facet::CatalogueFolder(facet::kQuickCatalogue).parent_path(), Assets() / "levels",
             fs::copy_options::recursive);
  }
  fs::path Data() const { return dir_ / "data"; }
  fs::path Assets() const { return dir_ / "assets"; }
  fs::path Quick() const { return Assets() / "levels" / std::string(facet::kQuickCatalogue); }
  void Break(const fs::path& picture) const {
    std::ofstream out(picture, std::ios::binary | std::ios::trunc);
    out << "\x89PNG\r\n\x1a\nnot a picture any more";
  }
  int Run(std::vector<std::string> extra) const {
    GameProcessOptions o;
    o.args = {"--headless", "--ads", "never", "--data-dir", Data().string()};
    o.args.insert(o.args.end(), extra.begin(), extra.end());
    o.output = dir_ / "output.txt";
    o.environment = {{"FACET_ASSET_DIR", Assets().string()}};
    GameProcess game(o);
    return game.Wait();
  }
  std::string Log() const { return ReadText(Data() / "facet.log"); }
};

TEST_F(BrokenCatalogueRun, OneBrokenPictureLeavesTheRestPlayable) {
  const facet::CatalogueLoadResult intact = facet::LoadCatalogue(Quick());
  ASSERT_TRUE(intact.ok());
  const std::string first = intact.definitions.diamondLevels[0].LevelID();
  const std::string second = intact.definitions.diamondLevels[1].LevelID();
  Break(Quick() / (first + ".png"));

  // Asked for the broken level, the game scene goes back to the gallery.
  int status = Run({"--scene", "2", "--level", "0", "--frames", "120"});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(dir_ / "output.txt");
  std::string log = Log();
  EXPECT_NE(log.find("Level 0 of the catalogue cannot be played: " + (Quick() / (first + ".png")).string() +
                     ": cannot decode"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Level 0 cannot be played ("), std::string::npos);
  EXPECT_NE(log.find("Loading scene 1 (Gallery)"), std::string::npos);

  // From the gallery, the autoplay finds the next level and plays it to its end; the level after
  // the broken one is still level 1.
  fs::remove(Data() / "facet.log");
  status = Run({"--scene", "1", "--autoplay", "--frames", "20000"});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(dir_ / "output.txt");
  log = Log();
  EXPECT_NE(log.find("Gallery highlight: level 1 " + second), std::string::npos) << log;
  EXPECT_NE(log.find("Begin state: Celebration"), std::string::npos);
  auto store = engine::PreferenceStore::Open(Data() / "preferences.sqlite3");
  ASSERT_NE(store, nullptr);
  auto save = DiamondSaveData::FromSaveString(store->GetString(DiamondData::kLevelSaveKey));
  ASSERT_TRUE(save.has_value());
  EXPECT_TRUE(save->GetStateFor(second).previouslyCompleted);
}

TEST_F(BrokenCatalogueRun, AutoplayWithNothingToPlayStopsWithAFailure) {
  for (const auto& entry : fs::recursive_directory_iterator(Assets())) {
    if (entry.path().extension() == ".png") Break(entry.path());
  }
  const int status = Run({"--scene", "1", "--autoplay", "--frames", "20000"});
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), facet::GameAutoplay::kStuckExitStatus) << ReadText(dir_ / "output.txt");
  const std::string log = Log();
  EXPECT_NE(log.find("can be played"), std::string::npos) << log;
  EXPECT_NE(log.find("[error] Autoplay: "), std::string::npos) << log;
  EXPECT_NE(log.find("Facet stopped"), std::string::npos);
}

}  // namespace
