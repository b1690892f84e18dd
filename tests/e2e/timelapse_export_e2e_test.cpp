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
#include "tests/support/two_level_catalogue.h"
#include "tests/support/decoded_video.h"
#include "tests/support/e2e_run.h"

namespace {

namespace fs = std::filesystem;

class TimelapseCommand : public facet::e2e::FolderTest {
 protected:
  TimelapseCommand() : FolderTest("facet_timelapse_cli", true) {}
  void SetUp() override {
    FolderTest::SetUp();
    facet::e2e::MakeTwoLevelCatalogue(dir_);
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
  // Index 1 is the second manifest entry, and the message checked next names it by its id, open.
  EXPECT_EQ(Export("1", dir_ / "open.mp4"), 2);
  EXPECT_NE(Read("stderr.txt").find("The level open is not finished"), std::string::npos) << Read("stderr.txt");
  EXPECT_FALSE(fs::exists(dir_ / "open.mp4"));
  EXPECT_EQ(Export("missing", dir_ / "missing.mp4"), 2);
}

}  // namespace
