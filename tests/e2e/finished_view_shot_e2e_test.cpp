// The finished painting view as a player sees it: the facet binary opens a finished level's
// diamond mosaic (as the gallery's View pill does) in a window on a virtual display, lets it grow,
// and writes its frame, whose pixels must show the level's picture upright, made of diamonds.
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
const Color kTopLeft(0.90f, 0.12f, 0.08f, 1.0f);      // red
const Color kTopRight(0.10f, 0.75f, 0.15f, 1.0f);     // green
const Color kBottomRight(0.55f, 0.15f, 0.90f, 1.0f);  // violet
const Color kBottomLeft(0.95f, 0.80f, 0.10f, 1.0f);   // yellow

struct Spot {
  float x = 0.0f, y = 0.0f;  ///< median screen position, y up
  int count = 0;
};

/// Looks between the view's top buttons and its share card, whose colours may match a quarter's.
Spot Find(const engine::Picture& shot, const Color& want) {
  std::vector<float> xs, ys;
  for (int y = shot.Height() * 16 / 100; y < shot.Height() * 88 / 100; ++y)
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

class FinishedViewShot : public facet::e2e::FolderTest {
 protected:
  FinishedViewShot() : FolderTest("facet_view_shot", true) {}

  /// One level, "quarters", one colour per quarter, saved as finished.
  void WriteLevel() {
    const fs::path folder = dir_ / "assets" / "levels" / "quick";
    fs::create_directories(folder);
    engine::Picture picture(kSize, kSize);
    for (int top = 0; top < kSize; ++top)
      for (int x = 0; x < kSize; ++x) {
        const bool left = x < kSection, upper = top < kSection;
        picture.SetPixel(x, kSize - 1 - top, upper ? (left ? kTopLeft : kTopRight) : (left ? kBottomLeft : kBottomRight));
      }
    std::string error;
    ASSERT_TRUE(picture.SavePng(folder / "quarters.png", &error)) << error;
    std::ofstream(folder / "manifest.json")
        << R"({"catalogue":"quick","groupNames":["Level 1"],)"
        << R"("levels":[{"id":"quarters","picture":"quarters.png","requiresRewardedVideo":false}]})";

    fs::create_directories(dir_ / "data");
    auto store = engine::PreferenceStore::Open(dir_ / "data" / "preferences.sqlite3");
    ASSERT_TRUE(store);
    facet::DiamondSaveData save;
    facet::DiamondLevelState& state = save.GetStateFor("quarters");
    state.SetLevelDimensions(kSize / kSection, kSize / kSection, kSection, kSection);
    for (int id : {0, kSection, kSection * kSize, kSection + kSection * kSize}) state.SetSectionCompleted(id);
    for (int p = 0; p < kSize * kSize; ++p) state.AddPixelToOrder({p});
    state.SetCompleted(true);
    store->SetString(facet::DiamondData::kLevelSaveKey, save.ToSaveString());
    ASSERT_TRUE(store->Flush());
  }

  engine::PicturePtr Shoot(int frames) {
    return facet::e2e::WindowShot(
        "--view-painting 0 --ads never --data-dir " + facet::e2e::Quoted((dir_ / "data").string()), dir_, frames,
        "FACET_ASSET_DIR=" + facet::e2e::Quoted((dir_ / "assets").string()));
  }
  std::string Log() const { return facet::e2e::ReadText(dir_ / "data" / "facet.log"); }
};

TEST_F(FinishedViewShot, MosaicShowsThePictureUpright) {
#ifdef FACET_HAVE_DESKTOP
  REQUIRE_DISPLAY();
#else
  GTEST_SKIP() << "built without the desktop front end: nothing can draw the game";
#endif
  WriteLevel();
  if (HasFatalFailure()) return;
  // 256 diamonds, one per frame, after the start-up's frames.
  const engine::PicturePtr shot = Shoot(330);
  ASSERT_TRUE(shot);
  const std::string log = Log();
  ASSERT_NE(log.find("Showing the finished painting of quarters"), std::string::npos) << log;
  EXPECT_EQ(log.find("Begin state:"), std::string::npos) << "the level was started instead of shown";

  const Spot topLeft = Find(*shot, kTopLeft), topRight = Find(*shot, kTopRight);
  const Spot bottomLeft = Find(*shot, kBottomLeft), bottomRight = Find(*shot, kBottomRight);
  for (const Spot* s : {&topLeft, &topRight, &bottomLeft, &bottomRight}) ASSERT_GT(s->count, 1500) << "a quarter is missing";
  const float across = topRight.x - topLeft.x;
  EXPECT_GT(across, 80.0f) << "top-left x " << topLeft.x << ", top-right x " << topRight.x;
  EXPECT_GT(bottomRight.x - bottomLeft.x, 80.0f);
  EXPECT_GT(topLeft.y - bottomLeft.y, 80.0f) << "top-left y " << topLeft.y << ", bottom-left y " << bottomLeft.y;
  EXPECT_GT(topRight.y - bottomRight.y, 80.0f);
  // Diamonds, not a flat picture: between the gems the dark backdrop shows through.
  int dark = 0, total = 0;
  for (int y = static_cast<int>(bottomLeft.y); y <= static_cast<int>(topLeft.y); y += 2)
    for (int x = static_cast<int>(topLeft.x); x <= static_cast<int>(topRight.x); x += 2, ++total) {
      const Color c = shot->GetPixel(x, y);
      if (std::max({c.r, c.g, c.b}) < 0.3f) ++dark;
    }
  EXPECT_GT(dark, total / 20) << dark << " of " << total;
  if (HasFailure()) ADD_FAILURE() << "frame and log kept in " << dir_;
}

}  // namespace
