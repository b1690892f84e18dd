// `facet --export-timelapse LEVEL --out FILE.mp4` without a window: a finished level's video is
// written (and decodes with FFmpeg), a level that is not finished is refused with status 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/image/picture.h"
#include "engine/storage/preference_store.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "tests/support/decoded_video.h"
#include "tests/support/e2e_run.h"

namespace {

namespace fs = std::filesystem;

class TimelapseCommand : public facet::e2e::FolderTest {
 protected:
  TimelapseCommand() : FolderTest("facet_timelapse_cli", true) {}
  void SetUp() override {
    FolderTest::SetUp();
    const fs::path folder = dir_ / "assets" / "levels" / "quick";
    fs::create_directories(folder);
    for (const char* id : {"done", "open"}) {
      engine::Picture picture(8, 8);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) picture.SetPixel(x, y, engine::Color(x / 8.0f, 0.5f, y / 8.0f, 1.0f));
      ASSERT_TRUE(picture.SavePng(folder / (std::string(id) + ".png")));
    }
    std::ofstream(folder / "manifest.json")
        << R"({"catalogue":"quick","groupNames":["Level 1"],"levels":[)"
        << R"({"id":"done","picture":"done.png","requiresRewardedVideo":false},)"
        << R"({"id":"open","picture":"open.png","requiresRewardedVideo":false}]})";
    fs::create_directories(dir_ / "data");
    auto store = engine::PreferenceStore::Open(dir_ / "data" / "preferences.sqlite3");
    ASSERT_TRUE(store);
    facet::DiamondSaveData save;
    facet::DiamondLevelState& done = save.GetStateFor("done");
    done.SetLevelDimensions(1, 1, 8, 8);
    for (int p = 63; p >= 0; --p) done.AddPixelToOrder({p});
    done.SetCompleted(true);
    save.GetStateFor("open").AddPixelToOrder({0});
    store->SetString(facet::DiamondData::kLevelSaveKey, save.ToSaveString());
    ASSERT_TRUE(store->Flush());
  }
  int Export(const std::string& level, const fs::path& out) {
    const std::string cmd = "ALSOFT_DRIVERS=null FACET_ASSET_DIR='" + (dir_ / "assets").string() + "' '" + FACET_BINARY +
                            "' --data-dir '" + (dir_ / "data").string() + "' --export-timelapse " + level + " --out '" +
                            out.string() + "' > '" + (dir_ / "stdout.txt").string() + "' 2> '" +
                            (dir_ / "stderr.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Read(const char* name) const { return facet::e2e::ReadText(dir_ / name); }
};

TEST_F(TimelapseCommand, WritesAFinishedLevelsVideoAndRefusesAnOpenOne) {
  const fs::path out = dir_ / "done.mp4";
  ASSERT_EQ(Export("done", out), 0) << Read("stderr.txt");
  EXPECT_NE(Read("stdout.txt").find("Writing the time-lapse of done: 100%"), std::string::npos) << Read("stdout.txt");
  const facet::testing::DecodedVideo v = facet::testing::DecodeVideo(out.string());
  ASSERT_TRUE(v.ok) << v.error;
  EXPECT_EQ(v.codec, "h264");
  EXPECT_EQ(v.width, 720);
  EXPECT_EQ(v.frames, 180);

  // By index as well as by id; an open level gives status 2, a message and no file.
  EXPECT_EQ(Export("0", dir_ / "by_index.mp4"), 0) << Read("stderr.txt");
  EXPECT_TRUE(fs::exists(dir_ / "by_index.mp4"));
  EXPECT_EQ(Export("1", dir_ / "open.mp4"), 2);
  EXPECT_NE(Read("stderr.txt").find("The level open is not finished"), std::string::npos) << Read("stderr.txt");
  EXPECT_FALSE(fs::exists(dir_ / "open.mp4"));
  EXPECT_EQ(Export("missing", dir_ / "missing.mp4"), 2);
}

}  // namespace
