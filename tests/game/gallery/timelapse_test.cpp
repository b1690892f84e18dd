// The time-lapse of a finished painting: its script (order, length, peels) from the saved state,
// the refusals of unfinished or damaged levels, and the MP4 it writes, decoded with FFmpeg: its
// size, rate and length, a first frame under paper and a last frame with every pixel's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/image/picture.h"
#include "game/gallery/gem_sprites.h"
#include "game/gallery/timelapse_export.h"
#include "game/gallery/timelapse_raster.h"
#include "game/gallery/timelapse_script.h"
#include "game/level/diamond_save_data.h"
#include "tests/support/decoded_video.h"

namespace facet::testing {
namespace {

namespace fs = std::filesystem;
using engine::Color;

const Color kQuarter[4] = {Color(0.9f, 0.1f, 0.1f, 1), Color(0.1f, 0.8f, 0.2f, 1), Color(0.1f, 0.2f, 0.9f, 1),
                           Color(0.95f, 0.85f, 0.1f, 1)};

/// w x h, one colour per quarter (top-left, top-right, bottom-left, bottom-right).
engine::Picture Quarters(int w, int h) {
  engine::Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetPixel(x, h - 1 - y, kQuarter[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)]);
  return p;
}

/// Finished, laid out in 8 x 8 sections, every pixel placed once in index order.
DiamondLevelState Finished(int w, int h) {
  DiamondLevelState s("quarters");
  s.SetLevelDimensions(w / 8, h / 8, 8, 8);
  for (int p = 0; p < w * h; ++p) s.AddPixelToOrder({p});
  s.SetCompleted(true);
  return s;
}

TEST(TimelapseScript, RefusesLevelsWithoutAWholeOrder) {
  const engine::Picture picture = Quarters(16, 8);
  TimelapseScript script;
  std::string error;
  DiamondLevelState open("quarters");
  open.AddPixelToOrder({0});
  EXPECT_FALSE(BuildTimelapseScript(picture, open, &script, &error));
  EXPECT_EQ(error, "The level quarters is not finished");
  DiamondLevelState empty("quarters");
  empty.SetCompleted(true);
  EXPECT_FALSE(BuildTimelapseScript(picture, empty, &script, &error));
  EXPECT_EQ(error, "The level quarters has no saved order of placements");
  DiamondLevelState damaged = Finished(16, 8);
  damaged.AddPixelToOrder({5, 128});
  EXPECT_FALSE(BuildTimelapseScript(picture, damaged, &script, &error));
  EXPECT_EQ(error, "The saved order of quarters is damaged: pixel 128 lies outside the 16 x 8 picture");
}

TEST(TimelapseScript, FollowsThePlayersOrderAndFillsInWhatItMissed) {
  const engine::Picture picture = Quarters(16, 8);
  DiamondLevelState state("quarters");
  state.SetLevelDimensions(2, 1, 8, 8);
  state.AddPixelToOrder({9, 10, 11});  // the right-hand section first
  state.AddPixelToOrder({10, 3});      // 10 again: it counts where it came first
  state.SetCompleted(true);
  TimelapseScript script;
  std::string error;
  ASSERT_TRUE(BuildTimelapseScript(picture, state, &script, &error)) << error;
  ASSERT_EQ(script.order.size(), 128u);
  EXPECT_EQ(std::vector<int>(script.order.begin(), script.order.begin() + 4), (std::vector<int>{9, 10, 11, 3}));
  // The rest follows section by section (left first), each column from the top.
  EXPECT_EQ(script.order[4], 0);
  EXPECT_EQ(script.order[5], 16);
  ASSERT_EQ(script.sections.size(), 2u);
  EXPECT_EQ(script.colors[9], kQuarter[1]);
  // The right section's cover peels first, and is gone when its first diamond appears.
  EXPECT_LT(script.sections[1].peelStartFrame, script.sections[0].peelStartFrame);
  EXPECT_EQ(script.sections[1].peelStartFrame + script.peelFrames, script.appearFrame[0]);
  EXPECT_TRUE(std::is_sorted(script.appearFrame.begin(), script.appearFrame.end()));
  EXPECT_LT(script.appearFrame.back(), script.frameCount - TimelapseScript::kOutroSeconds * 30 + 1);
}

TEST(TimelapseScript, LastsSixToFifteenSecondsWhateverTheSize) {
  const struct {
    int side;
    int frames;
  } cases[] = {{8, 180}, {16, 180}, {40, 229}, {64, 450}, {128, 450}};
  for (const auto& c : cases) {
    TimelapseScript script;
    std::string error;
    ASSERT_TRUE(BuildTimelapseScript(Quarters(c.side, c.side), Finished(c.side, c.side), &script, &error)) << error;
    EXPECT_EQ(script.frameCount, c.frames) << c.side;
  }
}

// A placed diamond is its colour's sprite averaged down to the cell, top row first, edge to edge;
// a colour without a sprite keeps the frame's own flat gem.
TEST(TimelapseRaster, PlacedDiamondsAreTheirSpritesAveragedDownToTheCell) {
  TimelapseScript script;
  const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
  script.width = 2, script.height = 1;
  script.colors = {red, blue};
  script.order = {0, 1};
  script.appearFrame = {0, 0};
  script.frameCount = 1;
  // 4 x 4: the top two rows black and white columns in turn, the bottom two rows green.
  auto gems = std::make_shared<GemSprites>();
  gems->size = 4;
  gems->colors = {red};
  std::vector<uint8_t> sprite;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const uint8_t v = y < 2 && x % 2 ? 255 : 0;
      sprite.insert(sprite.end(), {v, y < 2 ? v : uint8_t(255), v, 255});
    }
  gems->rgba = {sprite};
  script.gems = gems;
  // 100 pixels: a margin of 4 around two cells of 46 (x 4..49 and 50..95, y 27..72); each sprite
  // pixel covers 11.5 x 11.5 frame pixels.
  TimelapseRaster raster(script, 100);
  std::vector<uint8_t> frame;
  raster.DrawFrame(0, &frame);
  const auto at = [&](int x, int y) {
    const uint8_t* p = &frame[(static_cast<size_t>(y) * 100 + x) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(4, 27), (std::vector<int>{0, 0, 0}));          // the cell's top-left: black
  EXPECT_EQ(at(4 + 12, 27), (std::vector<int>{255, 255, 255}));  // second column: white
  // Half over each: their mean, 127.5 (either way rounded).
  for (const std::vector<int>& mean : {at(4 + 11, 27), at(4 + 11, 27 + 11)})
    for (int v : mean) EXPECT_TRUE(v == 127 || v == 128) << v;
  EXPECT_EQ(at(4 + 11, 27 + 23), (std::vector<int>{0, 255, 0}));  // the bottom half: green
  EXPECT_EQ(at(49, 72), (std::vector<int>{0, 255, 0}));  // the cell's last pixel
  EXPECT_EQ(at(3, 40), at(0, 0)) << "the sprite stays inside its cell";
  const std::vector<int> flat = at(73, 50);  // the blue cell's centre: the flat gem's blue table
  EXPECT_GT(flat[2], 200);
  EXPECT_LT(flat[0], 60);
}

class TimelapseExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "facet_timelapse_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

TEST_F(TimelapseExportTest, VideoDecodesToTheSizeRateAndLengthFromPaperToEveryColour) {
  const engine::Picture picture = Quarters(16, 8);
  TimelapseScript script;
  std::string error;
  ASSERT_TRUE(BuildTimelapseScript(picture, Finished(16, 8), &script, &error)) << error;
  TimelapseExport exporter;
  const fs::path file = dir_ / "quarters.mp4";
  ASSERT_TRUE(exporter.Start(script, file, &error)) << error;
  exporter.Wait();
  ASSERT_TRUE(exporter.Succeeded()) << exporter.Error();
  EXPECT_FLOAT_EQ(exporter.Progress(), 1.0f);
  EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"quarters.mp4"}) << "no temporary file left";

  const DecodedVideo v = DecodeVideo(file.string());
  ASSERT_TRUE(v.ok) << v.error;
  EXPECT_EQ(v.codec, "h264");
  EXPECT_EQ(v.width, 720);
  EXPECT_EQ(v.height, 720);
  EXPECT_NEAR(v.framesPerSecond, 30.0, 0.01);
  EXPECT_EQ(v.frames, 180);  // 6 s, the shortest
  const TimelapseRaster layout(script, 720);
  const auto distance = [](Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); };
  int paper = 0, right = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      int px, py;
      layout.CellCentre(x, y, &px, &py);
      // Pictures count rows from the bottom.
      const Color first = v.first->GetPixel(px, 719 - py);
      if (distance(first, TimelapseRaster::kPaper) < 0.15f) ++paper;
      // The last frame: the gem's table shows the pixel's own colour, nearer to it than to any other.
      const Color last = v.last->GetPixel(px, 719 - py);
      const Color want = script.colors[static_cast<size_t>(x + y * 16)];
      bool nearest = true;
      for (const Color& other : kQuarter)
        if (other != want && distance(last, other) <= distance(last, want)) nearest = false;
      right += nearest;
    }
  EXPECT_EQ(paper, 128) << "the first frame shows the covers, no diamonds";
  EXPECT_EQ(right, 128) << "the last frame shows every pixel's colour in place";
}

TEST_F(TimelapseExportTest, AFolderThatCannotBeWrittenFailsWithAMessageAndLeavesNoFile) {
  std::ofstream(dir_ / "file") << "x";
  TimelapseScript script;
  std::string error;
  ASSERT_TRUE(BuildTimelapseScript(Quarters(8, 8), Finished(8, 8), &script, &error)) << error;
  TimelapseExport exporter;
  const fs::path file = dir_ / "file" / "quarters.mp4";
  ASSERT_TRUE(exporter.Start(script, file, &error));
  exporter.Wait();
  EXPECT_FALSE(exporter.Succeeded());
  EXPECT_NE(exporter.Error().find("cannot be written into " + (dir_ / "file").string()), std::string::npos)
      << exporter.Error();
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(TimelapseExportTest, StoppedExportLeavesNeitherTheVideoNorItsTemporaryFile) {
  TimelapseScript script;
  std::string error;
  ASSERT_TRUE(BuildTimelapseScript(Quarters(64, 64), Finished(64, 64), &script, &error)) << error;
  const fs::path file = dir_ / "big.mp4";
  {
    TimelapseExport exporter;
    ASSERT_TRUE(exporter.Start(script, file, &error));
    EXPECT_FALSE(exporter.Start(script, file, &error));
    EXPECT_EQ(error, "A time-lapse is being written already");
  }  // destroyed while it runs
  EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{}) << "neither the video nor a temporary file";
}

}  // namespace
}  // namespace facet::testing
