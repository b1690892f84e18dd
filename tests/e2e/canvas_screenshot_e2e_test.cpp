// The game scene as a player sees it: the facet binary draws a crafted level under a virtual
// display and writes its frame as a PNG, whose pixels are sampled. The picture (16 x 16, four
// sections of 8 x 8) has one colour per quarter; three quarters are saved as finished, so their
// tiles hold diamonds of those colours, and the bottom-left quarter lies under its paper cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image/picture.h"
#include "engine/storage/preference_store.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "tests/support/e2e_run.h"
#include "tests/support/screen_hue.h"

#ifdef FACET_HAVE_DESKTOP
#include "tests/engine/platform/test_display.h"
#endif

namespace {

namespace fs = std::filesystem;
using engine::Color;

constexpr int kSize = 16;
constexpr int kSection = 8;
// Quarter colours, picked far apart in hue. The covered quarter is a dark blue, whose grey (as the
// canvas background shows the picture) is dark too, so that neither its colour nor its grey can
// pass for paper.
const Color kTopLeft(0.90f, 0.12f, 0.08f, 1.0f);     // red
const Color kTopRight(0.10f, 0.75f, 0.15f, 1.0f);    // green
const Color kBottomRight(0.55f, 0.15f, 0.90f, 1.0f); // violet
const Color kBottomLeft(0.08f, 0.15f, 0.70f, 1.0f);  // blue, covered

/// Paper: bright and nearly colourless (the pulsing glow of the section to choose tints it a little).
bool IsPaper(const Color& c) {
  return std::min({c.r, c.g, c.b}) > 0.72f && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 0.16f;
}

struct Spot {
  float x = 0.0f, y = 0.0f;  ///< screen pixels, y up
  int count = 0;
};

/// The median position of the pixels that show `want` (medians ignore the few sparkles of the
/// backdrop that happen to share a hue).
Spot Find(const engine::Picture& shot, const Color& want) {
  std::vector<float> xs, ys;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x)
      if (facet::e2e::SameHue(shot.GetPixel(x, y), want)) {
        xs.push_back(static_cast<float>(x));
        ys.push_back(static_cast<float>(y));
      }
  Spot s;
  s.count = static_cast<int>(xs.size());
  if (xs.empty()) return s;
  std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
  std::nth_element(ys.begin(), ys.begin() + ys.size() / 2, ys.end());
  s.x = xs[xs.size() / 2];
  s.y = ys[ys.size() / 2];
  return s;
}

struct Patch {
  int paper = 0;   ///< samples that look like paper
  int colour = 0;  ///< samples that show the colour asked for
  int total = 0;
};

/// Samples every third pixel of the 61 x 61 square around (x, y).
Patch Sample(const engine::Picture& shot, float x, float y, const Color& colour) {
  Patch p;
  for (int dy = -30; dy <= 30; dy += 3) {
    for (int dx = -30; dx <= 30; dx += 3, ++p.total) {
      const Color c = shot.GetPixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
      if (IsPaper(c)) ++p.paper;
      if (facet::e2e::SameHue(c, colour)) ++p.colour;
    }
  }
  return p;
}

class CanvasScreenshot : public facet::e2e::FolderTest {
 protected:
  CanvasScreenshot() : FolderTest("facet_canvas_shot", true) {}

  /// A catalogue of one level, "quarters", in its own asset folder.
  void WriteCatalogue() {
    const fs::path folder = dir_ / "assets" / "levels" / "quick";
    fs::create_directories(folder);
    engine::Picture picture(kSize, kSize);
    for (int top = 0; top < kSize; ++top) {
      for (int x = 0; x < kSize; ++x) {
        const bool left = x < kSection, upper = top < kSection;
        const Color c = upper ? (left ? kTopLeft : kTopRight) : (left ? kBottomLeft : kBottomRight);
        picture.SetPixel(x, kSize - 1 - top, c);  // the picture store counts rows from the bottom
      }
    }
    std::string error;
    ASSERT_TRUE(picture.SavePng(folder / "quarters.png", &error)) << error;
    std::ofstream(folder / "manifest.json")
        << R"({"catalogue":"quick","groupNames":["Level 1"],)"
        << R"("levels":[{"id":"quarters","picture":"quarters.png","requiresRewardedVideo":false}]})";
  }

  /// Progress with every quarter but the bottom-left one finished, tutorials already seen.
  void WriteProgress() {
    fs::create_directories(dir_ / "data");
    auto store = engine::PreferenceStore::Open(dir_ / "data" / "preferences.sqlite3");
    ASSERT_TRUE(store);
    facet::DiamondSaveData save;
    facet::DiamondLevelState& state = save.GetStateFor("quarters");
    state.SetLevelDimensions(kSize / kSection, kSize / kSection, kSection, kSection);
    // Section ids are the pixel index of their top-left tile: x + y * 16, y from the top.
    for (int id : {0, kSection, kSection + kSection * kSize}) state.SetSectionCompleted(id);
    store->SetString(facet::DiamondData::kLevelSaveKey, save.ToSaveString());
    store->SetInt(facet::DiamondData::kTutorialKey, 1);
    store->SetInt(facet::DiamondData::kTapTutorialKey, 1);
    ASSERT_TRUE(store->Flush());
  }

  /// Runs the game scene for `frames` frames in a window and returns its last frame.
  engine::PicturePtr Shoot(int frames) {
    engine::PicturePtr picture = facet::e2e::WindowShot(
        "--scene 2 --level 0 --ads never --data-dir " + facet::e2e::Quoted((dir_ / "data").string()), dir_, frames,
        "FACET_ASSET_DIR=" + facet::e2e::Quoted((dir_ / "assets").string()));
    EXPECT_TRUE(picture) << Log();
    return picture;
  }
  std::string Log() const { return facet::e2e::ReadText(dir_ / "data" / "facet.log"); }
};

TEST_F(CanvasScreenshot, PictureStandsUprightAndTheCoverHidesItsTiles) {
#ifdef FACET_HAVE_DESKTOP
  REQUIRE_DISPLAY();
#else
  GTEST_SKIP() << "built without the desktop front end: nothing can draw the game";
#endif
  WriteCatalogue();
  WriteProgress();
  if (HasFatalFailure()) return;
  const engine::PicturePtr shot = Shoot(45);
  ASSERT_TRUE(shot);
  const std::string log = Log();
  ASSERT_NE(log.find("Begin state: Select_Section"), std::string::npos) << log;

  // Each finished quarter shows its diamonds as a patch of its colour (a quarter spans some
  // 200 x 200 pixels at this size; a few hundred pixels is a patch, not a sparkle).
  const Spot topLeft = Find(*shot, kTopLeft);
  const Spot topRight = Find(*shot, kTopRight);
  const Spot bottomRight = Find(*shot, kBottomRight);
  for (const Spot* s : {&topLeft, &topRight, &bottomRight}) ASSERT_GT(s->count, 2000) << "a finished quarter is missing";
  const float across = topRight.x - topLeft.x;
  // Upright: the picture's top-left quarter is on the screen's left, level with the top-right one,
  // and above the bottom-right one (y grows upwards). Mirrored, flipped, turned or transposed
  // pictures break one of these.
  EXPECT_GT(across, 80.0f) << "top-left x " << topLeft.x << ", top-right x " << topRight.x;
  EXPECT_LT(std::abs(topRight.y - topLeft.y), across * 0.25f);
  EXPECT_GT(topRight.y - bottomRight.y, 80.0f) << "top-right y " << topRight.y << ", bottom-right y " << bottomRight.y;
  EXPECT_LT(std::abs(bottomRight.x - topRight.x), across * 0.25f);

  // The covered quarter: where its tiles lie (below the top-left one, left of the bottom-right
  // one) the screen shows paper, neither the tiles' colour nor the picture's grey under it.
  const Patch covered = Sample(*shot, topLeft.x, bottomRight.y, kBottomLeft);
  EXPECT_GT(covered.paper, covered.total * 8 / 10) << covered.paper << " of " << covered.total << " samples are paper";
  EXPECT_EQ(covered.colour, 0);
  // The finished quarters, sampled the same way, show their colour and are not under paper (the
  // samples also fall between gems and on their bright, nearly white top facets).
  const std::pair<const Spot*, Color> finished[] = {{&topLeft, kTopLeft}, {&topRight, kTopRight}, {&bottomRight, kBottomRight}};
  for (const auto& [spot, colour] : finished) {
    const Patch p = Sample(*shot, spot->x, spot->y, colour);
    EXPECT_GT(p.colour, p.total / 10) << p.colour << " of " << p.total << " samples show the quarter's colour";
    EXPECT_LT(p.paper, p.total / 2);
  }
  if (HasFailure()) ADD_FAILURE() << "frame and log kept in " << dir_;
}

}  // namespace
