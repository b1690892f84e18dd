// A photo as a level, as a player gets there: added with facet --import, painted to the end by
// the autoplay with --level ID, and shown finished in "My pictures" on the next start, while the
// catalogue's next level and groups stay exactly as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/image/picture.h"
#include "engine/storage/preference_store.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "tests/support/e2e_run.h"

namespace {

namespace fs = std::filesystem;
using facet::DiamondData;
using facet::DiamondSaveData;

using facet::e2e::ReadText;

class PhotoLevelRun : public facet::e2e::FolderTest {
 protected:
  PhotoLevelRun() : FolderTest("facet_photo_level") {}
  /// Runs facet with `args`; its exit status, standard output in `out`.
  int Facet(const std::string& args, std::string* out = nullptr) {
    const std::string cmd = std::string("ALSOFT_DRIVERS=null '") + FACET_BINARY + "' --data-dir '" + (dir_ / "data").string() +
                            "' " + args + " > '" + (dir_ / "out.txt").string() + "' 2> '" + (dir_ / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    if (out) *out = ReadText(dir_ / "out.txt");
    return WEXITSTATUS(status);
  }
  DiamondSaveData Save() {
    auto store = engine::PreferenceStore::Open(dir_ / "data" / "preferences.sqlite3");
    return DiamondSaveData::FromSaveString(store->GetString(DiamondData::kLevelSaveKey)).value_or(DiamondSaveData());
  }
  int NextLevel() {
    auto store = engine::PreferenceStore::Open(dir_ / "data" / "preferences.sqlite3");
    return store->GetInt("NXL", -1);
  }
};

TEST_F(PhotoLevelRun, AnImportedPhotoIsPaintedToTheEndAndShowsFinishedWithTheCatalogueUntouched) {
  engine::Picture photo(200, 150);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) photo.SetPixel(x, y, engine::Color(x < 100 ? 0.9f : 0.2f, y < 75 ? 0.3f : 0.8f, 0.4f, 1.0f));
  ASSERT_TRUE(photo.SavePng(dir_ / "photo.png"));

  // A first catalogue level played a little, so that there is a next level and a group state to keep.
  ASSERT_EQ(Facet("--headless --ads never --scene 2 --level 1 --frames 120"), 0) << ReadText(dir_ / "err.txt");
  const int nextBefore = NextLevel();
  const std::string catalogueBefore = Save().ToSaveString();

  std::string id;
  ASSERT_EQ(Facet("--import '" + (dir_ / "photo.png").string() + "' --import-size 32 --import-colours 8", &id), 0)
      << ReadText(dir_ / "err.txt");
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
  ASSERT_EQ(id.size(), 36u) << id;

  ASSERT_EQ(Facet("--headless --ads never --level " + id + " --autoplay --frames 20000"), 0) << ReadText(dir_ / "err.txt");
  const std::string log = ReadText(dir_ / "data" / "facet.log");
  EXPECT_NE(log.find("Loading state for: " + id), std::string::npos) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
  EXPECT_NE(log.find("Begin state: Celebration"), std::string::npos);

  DiamondSaveData after = Save();
  EXPECT_TRUE(after.GetStateFor(id).completed);
  EXPECT_EQ(after.GetStateFor(id).pixelOrder.empty(), false);
  EXPECT_EQ(NextLevel(), nextBefore) << "the catalogue's next level stays";
  // Every catalogue state is exactly as before: only the photo's state was added.
  DiamondSaveData before = DiamondSaveData::FromSaveString(catalogueBefore).value_or(DiamondSaveData());
  for (const auto& state : before.levelStates) {
    EXPECT_EQ(after.GetStateFor(state.levelID).pixelOrder.size(), state.pixelOrder.size()) << state.levelID;
    EXPECT_EQ(after.GetStateFor(state.levelID).completed, state.completed) << state.levelID;
  }

  // The next start shows it in "My pictures".
  ASSERT_EQ(Facet("--headless --ads never --scene 1 --frames 60"), 0);
  EXPECT_NE(ReadText(dir_ / "data" / "facet.log").find("My pictures: 1 pictures"), std::string::npos);
}

TEST_F(PhotoLevelRun, BadImportsExitWithAReasonAndStoreNothing) {
  std::ofstream(dir_ / "text.jpg") << "not a picture";
  const struct {
    std::string args;
    std::string reason;
  } cases[] = {
      {"--import '" + (dir_ / "text.jpg").string() + "'", "not PNG data"},
      {"--import '" + (dir_ / "missing.png").string() + "'", "there is no file"},
      {"--import-size 48", "--import-size requires --import"},
      {"--import x.png --import-colours 12", "--import-colours needs 8, 16 or 32"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Facet(c.args), 2) << c.args;
    EXPECT_NE(ReadText(dir_ / "err.txt").find(c.reason), std::string::npos) << c.args << ": " << ReadText(dir_ / "err.txt");
  }
  std::error_code ec;
  EXPECT_TRUE(!fs::exists(dir_ / "data" / "DiamondPhotos", ec) || fs::is_empty(dir_ / "data" / "DiamondPhotos"));
}

}  // namespace
