// The share picture as the renderer draws it: the game scene in a hidden window of the desktop
// front end on a virtual display, a finished level's mosaic in the view, and its 1080 x 1080 PNG,
// which must show the picture upright, edge to edge but for a thin margin of the backdrop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/image/picture.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preference_store.h"
#include "game/gallery/diamond_finished_view.h"
#include "game/level/diamond_level_definitions.h"
#include "game/level/diamond_tile.h"
#include "game/scenes/game_scene.h"
#include "game/services/quillo_remote_config.h"
#include "tests/support/e2e_run.h"

#ifdef FACET_HAVE_DESKTOP
#include "engine/platform/desktop/desktop_driver.h"
#include "tests/engine/platform/test_display.h"
#endif

namespace {

namespace fs = std::filesystem;
using engine::Color;

const Color kQuarter[4] = {Color(0.9f, 0.12f, 0.08f, 1), Color(0.1f, 0.75f, 0.15f, 1), Color(0.95f, 0.8f, 0.1f, 1),
                           Color(0.55f, 0.15f, 0.9f, 1)};  // top-left, top-right, bottom-left, bottom-right

float Hue(const Color& c, float* sat) {
  const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  *sat = mx - mn;
  if (*sat <= 0.0f) return 0.0f;
  if (mx == c.r) return 60.0f * std::fmod((c.g - c.b) / *sat + 6.0f, 6.0f);
  if (mx == c.g) return 60.0f * ((c.b - c.r) / *sat + 2.0f);
  return 60.0f * ((c.r - c.g) / *sat + 4.0f);
}

/// Median position (x, y up) of the pixels of the colour's hue.
engine::Vec2 Where(const engine::Picture& p, const Color& want, int* count) {
  float ws;
  const float wh = Hue(want, &ws);
  std::vector<float> xs, ys;
  for (int y = 0; y < p.Height(); y += 2)
    for (int x = 0; x < p.Width(); x += 2) {
      float s;
      const float h = Hue(p.GetPixel(x, y), &s);
      const float d = std::abs(h - wh);
      if (s > 0.25f && std::min(d, 360.0f - d) < 20.0f) xs.push_back(x), ys.push_back(y);
    }
  *count = static_cast<int>(xs.size());
  if (xs.empty()) return engine::Vec2(0.0f);
  std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
  std::nth_element(ys.begin(), ys.begin() + ys.size() / 2, ys.end());
  return engine::Vec2(xs[xs.size() / 2], ys[ys.size() / 2]);
}

class SharePicture : public facet::e2e::FolderTest {
 protected:
  SharePicture() : FolderTest("facet_share_shot", true) {}
};

TEST_F(SharePicture, RendersTheWholeMosaicUprightWithAThinMargin) {
#ifndef FACET_HAVE_DESKTOP
  GTEST_SKIP() << "built without the desktop front end: nothing can render the mosaic";
#else
  REQUIRE_DISPLAY();
  const fs::path dir = dir_;
  engine::SetDataFolder(dir);
  engine::log::SetConsole(false);
  engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
  facet::QuilloRemoteConfig::ResetForNewRun();
  engine::DesktopOptions o;
  o.width = 540;
  o.height = 960;
  o.hidden = true;
  o.realClock = false;
  o.audio = false;
  engine::RuntimeOptions ro;
  ro.driver = engine::CreateDesktopDriver(o);
  auto rt = std::make_unique<engine::Runtime>(std::move(ro));
  std::string error;
  ASSERT_TRUE(rt->Open(&error)) << error;

  auto picture = std::make_shared<engine::Picture>(16, 12);  // wider than high
  for (int top = 0; top < 12; ++top)
    for (int x = 0; x < 16; ++x) picture->SetPixel(x, 11 - top, kQuarter[(top < 6 ? 0 : 2) + (x < 8 ? 0 : 1)]);
  picture->name = "quarters";
  facet::DiamondLevelDefinitions levels;
  levels.diamondLevels.push_back(facet::DiamondLevel(picture));
  facet::BuildGameObjects(&levels);
  rt->Step();
  facet::DiamondFinishedView* view = facet::DiamondFinishedView::Instance();
  ASSERT_NE(view, nullptr);
  view->Open(false);
  view->SharePicture();
  for (int i = 0; i < 30; ++i) rt->Step();
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir / "Pictures")) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  const engine::PicturePtr shot = engine::Picture::LoadPng(files[0], &error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->Width(), 1080);
  EXPECT_EQ(shot->Height(), 1080);

  int n[4];
  engine::Vec2 at[4];
  for (int i = 0; i < 4; ++i) {
    at[i] = Where(*shot, kQuarter[i], &n[i]);
    EXPECT_GT(n[i], 5000) << "quarter " << i << " is missing";
  }
  EXPECT_GT(at[1].x - at[0].x, 300.0f);  // top-right right of top-left
  EXPECT_GT(at[3].x - at[2].x, 300.0f);
  EXPECT_GT(at[0].y - at[2].y, 200.0f);  // top above bottom (y up)
  EXPECT_GT(at[1].y - at[3].y, 200.0f);
  // The grid fills the width but for the margin: gems reach near both sides, and the corners are
  // the backdrop.
  float s;
  int leftmost = 1080, rightmost = 0;
  for (int x = 0; x < 1080; ++x)
    for (int y = 400; y < 680; y += 20)
      if (Hue(shot->GetPixel(x, y), &s), s > 0.25f) leftmost = std::min(leftmost, x), rightmost = std::max(rightmost, x);
  EXPECT_LT(leftmost, 1080 * 0.08f);
  EXPECT_GT(rightmost, 1080 * 0.92f);
  const Color corner = shot->GetPixel(4, 4);
  EXPECT_LT(std::max({corner.r, corner.g, corner.b}), 0.3f);
  rt.reset();
  facet::DiamondTile::ClearMaterials();
  engine::SetDataFolder({});
#endif
}

}  // namespace
