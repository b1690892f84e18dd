// The frame figures: the runtime measures every frame, F3 shows them over the game, and --stats
// writes one line per frame.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/frame_stats.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/frame_stats_overlay.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

TEST(FrameStats, FrameRateCountsTheFramesOfTheLastSecond) {
  FrameStats stats;
  for (int i = 0; i < 90; ++i) stats.Record(FrameFigures{i + 1, 2.0, 3, 4}, 10.0 + i / 30.0);
  EXPECT_EQ(stats.framesPerSecond(), 30);
  EXPECT_EQ(stats.last().frame, 90);
  stats.Record(FrameFigures{91, 50.0, 1, 1}, 10.0 + 89 / 30.0 + 0.5);
  EXPECT_EQ(stats.framesPerSecond(), 16);  // half a second's gap leaves half the frames and this one
}

class FrameStatsOverlayTest : public ::testing::Test {
 protected:
  void PressF3() {
    rt_.input().InjectKey(Key::F3, true);
    rt_.Step();
    rt_.input().InjectKey(Key::F3, false);
    rt_.Step();
  }
  Runtime rt_;
};

TEST_F(FrameStatsOverlayTest, F3TogglesTheFiguresAndTapsPassThrough) {
  FrameStatsOverlay* overlay = FrameStatsOverlay::Create();
  EXPECT_EQ(FrameStatsOverlay::Create(), overlay);
  rt_.Step();
  EXPECT_FALSE(overlay->Showing());
  EXPECT_EQ(overlay->shownText(), "");

  PressF3();
  ASSERT_TRUE(overlay->Showing());
  const std::string text = overlay->shownText();
  EXPECT_NE(text.find(" fps  "), std::string::npos) << text;
  EXPECT_NE(text.find(" ms  "), std::string::npos) << text;
  EXPECT_NE(text.find(" draws  "), std::string::npos) << text;
  EXPECT_NE(text.find(" tris"), std::string::npos) << text;
  // The figures are refreshed four times a second (of the game clock), not every frame.
  const std::string before = overlay->shownText();
  rt_.Step();
  EXPECT_EQ(overlay->shownText(), before);
  for (int i = 0; i < 9; ++i) rt_.Step();
  // Headless frames take far less than a second, so every frame so far counts in the rate.
  EXPECT_GT(std::stoi(overlay->shownText()), std::stoi(before));
  const Vec2 corner(20.0f, rt_.input().screenSize().y - 20.0f);
  for (const RaycastResult& hit : Ui().RaycastAll(corner)) {
    EXPECT_FALSE(hit.gameObject && hit.gameObject->transform().IsChildOf(&overlay->transform()));
  }

  PressF3();
  EXPECT_FALSE(overlay->Showing());
  EXPECT_EQ(overlay->shownText(), "");
}

TEST(FrameStatsFileTest, OneLinePerFrameWithFrameWorkAndDrawCalls) {
  std::string pattern = (std::filesystem::temp_directory_path() / "facet_stats_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path file = std::filesystem::path(pattern) / "frames.txt";
  {
    Runtime rt;
    std::string error;
    ASSERT_TRUE(rt.WriteFrameStatsTo(file, &error)) << error;
    for (int i = 0; i < 5; ++i) rt.Step();
    EXPECT_EQ(rt.frameStats().last().frame, 5);
    EXPECT_GE(rt.frameStats().last().workMs, 0.0);
  }
  std::ifstream in(file);
  long long frame = 0;
  double ms = -1.0;
  int draws = -1;
  int lines = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    ASSERT_TRUE(fields >> frame >> ms >> draws) << line;
    EXPECT_EQ(frame, ++lines);
    EXPECT_GE(ms, 0.0);
    EXPECT_EQ(draws, 0);  // the null driver draws nothing
  }
  EXPECT_EQ(lines, 5);

  Runtime rt;
  std::string error;
  EXPECT_FALSE(rt.WriteFrameStatsTo(std::filesystem::path(pattern) / "no" / "such" / "folder.txt", &error));
  EXPECT_NE(error.find("folder.txt"), std::string::npos);
  std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace engine
