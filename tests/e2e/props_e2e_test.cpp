// The props scene as a player meets it: the facet binary started on scene 5, headless with the
// autoplay (which shapes the nail to its finish, inserts a picture into the frame and quits), and
// in a window under a virtual display, whose frame is sampled for the finger and its nail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/image/picture.h"
#include "tests/support/e2e_run.h"

#ifdef FACET_HAVE_DESKTOP
#include "tests/engine/platform/test_display.h"
#endif

namespace {

namespace fs = std::filesystem;

using facet::e2e::CountOf;

class PropsRun : public facet::e2e::FolderTest {
 protected:
  PropsRun() : FolderTest("facet_props", true) {}
  std::string Log() const { return facet::e2e::ReadText(dir_ / "facet.log"); }
  int Run(const std::string& args, const std::string& env = "") {
    return facet::e2e::RunFacet("--ads never --data-dir " + facet::e2e::Quoted(dir_.string()) + " " + args,
                                dir_ / "stdout.txt", env);
  }
};

TEST_F(PropsRun, AutoplayShapesTheNailToItsFinishInsertsAPictureAndQuits) {
  // Far more frames than the play needs: the run must end by the autoplay's quit.
  ASSERT_EQ(Run("--headless --scene 5 --autoplay --frames 4000"), 0);
  const std::string log = Log();
  EXPECT_NE(log.find("Loading scene 5 (Props)"), std::string::npos) << log;
  EXPECT_EQ(CountOf(log, "Props: the nail is finished"), 1) << log;
  EXPECT_NE(log.find("it finishes by itself"), std::string::npos);
  EXPECT_GT(CountOf(log, "Moving points"), 50);
  const size_t finished = log.find("Props: the nail is finished");
  const size_t insert = log.find("Autoplay: tapping Insert");
  const size_t started = log.find("Coroutine started");
  ASSERT_NE(insert, std::string::npos);
  ASSERT_NE(started, std::string::npos);
  EXPECT_LT(finished, insert);
  EXPECT_LT(insert, started);
  EXPECT_NE(log.find("Props: inserting Picture "), std::string::npos);
  EXPECT_NE(log.find("Autoplay: done, quitting"), std::string::npos);
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

TEST_F(PropsRun, TheWindowShowsTheFingerWithItsPolishedNail) {
#ifdef FACET_HAVE_DESKTOP
  REQUIRE_DISPLAY();
#else
  GTEST_SKIP() << "built without the desktop front end: nothing can draw the game";
#endif
  // The GL driver that the window loads leaves blocks the leak checker cannot attribute.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string env = "ASAN_OPTIONS='" + std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0'";
  const fs::path shot = dir_ / "shot.png";
  ASSERT_EQ(Run("--size 540x960 --scene 5 --frames 40 --screenshot '" + shot.string() + "'", env), 0) << Log();
  std::string error;
  const engine::PicturePtr picture = engine::Picture::LoadPng(shot, &error);
  ASSERT_TRUE(picture) << error;
  // The middle column, from the top: the progress ring, then skin and the polished nail.
  int polish = 0, skin = 0;
  for (int y = picture->Height() / 4; y < picture->Height() * 3 / 4; y += 4) {
    const engine::Color c = picture->GetPixel(picture->Width() / 2, y);
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    if (c.r > 0.7f && c.g < 0.5f && c.b > 0.25f && hi - lo > 0.35f) ++polish;  // pink polish
    if (c.r > 0.8f && c.g > 0.6f && c.b < 0.85f && c.r - c.b > 0.15f && c.g > c.b) ++skin;
  }
  EXPECT_GT(polish, 10) << "no nail polish in the middle of the screen";
  EXPECT_GT(skin, 5) << "no finger around the nail";
  // The left and right quarters at mid height show the finger's sides or the backdrop, no polish.
  for (int x : {10, picture->Width() - 10}) {
    const engine::Color c = picture->GetPixel(x, picture->Height() / 2);
    EXPECT_FALSE(c.r > 0.7f && c.g < 0.5f) << x;
  }
}

}  // namespace
