// The photo capture scene as a player meets it: the facet binary with a picture file as its
// camera, pressing the shutter and the library button by itself; headless for the stored file and
// the log, and in its window on a virtual display for what the screen shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "engine/image/picture.h"
#include "tests/support/e2e_run.h"
#ifdef FACET_HAVE_DESKTOP
#include "engine/platform/test_display.h"
#endif

namespace {

namespace fs = std::filesystem;

using facet::e2e::Quoted;
using facet::e2e::ReadText;

class CaptureRun : public facet::e2e::FolderTest {
 protected:
  CaptureRun() : FolderTest("facet_capture_e2e") {}
  void SetUp() override {
    FolderTest::SetUp();
    // A landscape camera picture: a warm sky with a sun above green stripes of many shades.
    engine::Picture frame(640, 480);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        engine::Color c(0.95f - y / 1600.0f, 0.5f + y / 1600.0f, 0.3f, 1.0f);
        if (y < 200) c = engine::Color(0.15f, 0.3f + 0.4f * ((x * 13 + y * 7) % 17) / 17.0f, 0.2f, 1.0f);
        if ((x - 400) * (x - 400) + (y - 330) * (y - 330) < 50 * 50) c = engine::Color(1.0f, 0.9f, 0.3f, 1.0f);
        frame.SetPixel(x, y, c);
      }
    }
    ASSERT_TRUE(frame.SavePng(dir_ / "camera.png"));
  }
  std::vector<fs::path> Photos() const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_ / "data" / "DiamondPhotos", ec)) files.push_back(e.path());
    return files;
  }
};

TEST_F(CaptureRun, AutoplayStoresOneReducedPhotoAndReadsTheLibraryBack) {
  const std::string args = "--headless --ads never --data-dir " + Quoted((dir_ / "data").string()) +
                           " --scene 4 --camera-file " + Quoted((dir_ / "camera.png").string()) + " --autoplay --frames 900";
  ASSERT_EQ(facet::e2e::RunFacet(args, dir_ / "stdout.txt"), 0) << args << "\n" << ReadText(dir_ / "stdout.txt");
  const std::string log = ReadText(dir_ / "data" / "facet.log");
  EXPECT_NE(log.find("Loading scene 4 (Capture)"), std::string::npos) << log;
  EXPECT_NE(log.find("0) camera.png, front facing: False"), std::string::npos) << log;
  EXPECT_NE(log.find("Kb was saved as: " + (dir_ / "data" / "DiamondPhotos").string()), std::string::npos) << log;
  EXPECT_NE(log.find("Returned: 1 files"), std::string::npos) << log;
  EXPECT_NE(log.find("Added texture. Readable? True"), std::string::npos) << log;
  EXPECT_NE(log.find("Autoplay: the capture scene is done"), std::string::npos) << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

  const std::vector<fs::path> photos = Photos();
  ASSERT_EQ(photos.size(), 1u);
  const engine::PicturePtr photo = engine::Picture::LoadPng(photos[0]);
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->Width(), 48);
  EXPECT_EQ(photo->Height(), 48);
  std::set<std::tuple<int, int, int, int>> colours;
  for (const engine::Color& c : photo->GetPixels()) colours.insert({c.R8(), c.G8(), c.B8(), c.A8()});
  EXPECT_LE(colours.size(), 32u);
  EXPECT_GE(colours.size(), 3u) << "the sky, the sun and the grass";
}

TEST_F(CaptureRun, AutoplayWithoutACameraStoresNothingAndSaysWhy) {
  const std::string args =
      "--headless --ads never --data-dir " + Quoted((dir_ / "data").string()) + " --scene 4 --autoplay --frames 900";
  ASSERT_EQ(facet::e2e::RunFacet(args, dir_ / "stdout.txt"), 0) << args << "\n" << ReadText(dir_ / "stdout.txt");
  const std::string log = ReadText(dir_ / "data" / "facet.log");
  EXPECT_NE(log.find("No camera found. Connect one, or add a picture from your photos."), std::string::npos) << log;
  EXPECT_NE(log.find("tapping the shutter, which is off"), std::string::npos) << log;
  EXPECT_NE(log.find("Autoplay: the capture scene is done"), std::string::npos) << log;
  EXPECT_EQ(log.find("Kb was saved as"), std::string::npos) << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  EXPECT_TRUE(Photos().empty());
}

TEST_F(CaptureRun, WindowShowsTheLivePictureAndItsDiamondPreview) {
#ifndef FACET_HAVE_DESKTOP
  GTEST_SKIP() << "this build has no desktop front end";
#else
  REQUIRE_DISPLAY();
  const engine::PicturePtr picture = facet::e2e::WindowShot(
      "--ads never --size 540x960 --scene 4 --camera-file " + Quoted((dir_ / "camera.png").string()) + " --data-dir " +
          Quoted((dir_ / "data").string()),
      dir_, 90);
  ASSERT_NE(picture, nullptr);
  // Rows from the bottom: the live picture fills the top third, the diamond board the middle right.
  const auto count = [&](int x0, int x1, int y0, int y1, auto&& match) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += match(picture->GetPixel(x, y)) ? 1 : 0;
    return n;
  };
  const auto sun = [](const engine::Color& c) { return c.r > 0.85f && c.g > 0.75f && c.b < 0.5f; };
  const auto grass = [](const engine::Color& c) { return c.g > c.r + 0.1f && c.g > c.b + 0.1f; };
  const auto sky = [](const engine::Color& c) { return c.r > 0.7f && c.g > 0.45f && c.g < 0.75f && c.b < 0.45f; };
  // The live picture: sun, sky and grass all show in its frame (top 40 % of the window).
  EXPECT_GT(count(40, 500, 576, 900, sun), 400);
  EXPECT_GT(count(40, 500, 576, 900, sky), 2000);
  EXPECT_GT(count(40, 500, 576, 900, grass), 2000);
  // The board of drills on the right of the middle row holds the reduced sky and grass too.
  EXPECT_GT(count(200, 530, 230, 540, sky), 1000);
  EXPECT_GT(count(200, 530, 230, 540, grass), 1000);
#endif
}

}  // namespace
