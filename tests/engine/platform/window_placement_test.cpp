// Where the window opens: the first size from a display's usable area, a remembered placement
// fitted to the displays present now, and the placement kept in the preference store.
#include <gtest/gtest.h>

#include "engine/platform/window_placement.h"
#include "engine/storage/preference_store.h"

namespace {

using engine::ScreenRect;
using engine::WindowPlacement;

void ExpectPlacement(const WindowPlacement& got, int w, int h, int x, int y) {
  EXPECT_EQ(got.width, w);
  EXPECT_EQ(got.height, h);
  EXPECT_EQ(got.x, x);
  EXPECT_EQ(got.y, y);
  EXPECT_TRUE(got.hasPosition);
}

TEST(WindowPlacement, FirstWindowIsPortraitAndAtMostNineTenthsOfTheUsableArea) {
  struct Case {
    ScreenRect usable;
    int w, h, x, y;
  };
  // Worked by hand: height = floor(0.9 * area height), width = floor(height * 9 / 16); a narrow
  // area takes width = floor(0.9 * area width) and height = floor(width * 16 / 9) instead.
  const Case cases[] = {
      {{0, 0, 1920, 1050}, 531, 945, 694, 52},      // a wide screen less its task bar
      {{0, 0, 1366, 728}, 368, 655, 499, 36},       // a laptop: 768 lines less a panel
      {{0, 0, 800, 1280}, 648, 1152, 76, 64},       // a screen turned upright
      {{0, 0, 400, 1000}, 360, 640, 20, 180},       // narrower than the portrait shape
      {{1920, 0, 1280, 1024}, 518, 921, 2301, 51},  // a display right of the main one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.usable.width << "x" << c.usable.height);
    const WindowPlacement p = engine::FirstWindowPlacement(c.usable);
    ExpectPlacement(p, c.w, c.h, c.x, c.y);
    EXPECT_FALSE(p.fullscreen);
  }
}

TEST(WindowPlacement, RememberedPlacementIsFittedToTheDisplaysPresent) {
  const ScreenRect main{0, 0, 1920, 1050};
  const ScreenRect right{1920, 0, 1280, 1024};
  struct Case {
    const char* what;
    WindowPlacement remembered;
    std::vector<ScreenRect> displays;
    int w, h, x, y;
  };
  const Case cases[] = {
      {"kept on the main display", {600, 900, 100, 50, true}, {main, right}, 600, 900, 100, 50},
      {"kept on the second display", {600, 900, 2000, 100, true}, {main, right}, 600, 900, 2000, 100},
      {"its display is gone: centred on the main one", {600, 900, 2000, 100, true}, {main}, 600, 900, 660, 75},
      {"hanging off the right edge: moved in", {600, 900, 1500, 300, true}, {main}, 600, 900, 1320, 150},
      {"taller than the display: cut to it", {1000, 1400, 10, 10, true}, {{0, 0, 1366, 728}}, 1000, 728, 10, 0},
      {"no position: centred", {540, 960, 0, 0, false}, {main}, 540, 960, 690, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectPlacement(engine::FitWindowPlacement(c.remembered, c.displays), c.w, c.h, c.x, c.y);
  }
}

TEST(WindowPlacement, StoreKeepsSizePositionAndFullScreen) {
  auto store = engine::PreferenceStore::OpenInMemory();
  WindowPlacement loaded;
  EXPECT_FALSE(engine::LoadWindowPlacement(*store, &loaded)) << "nothing kept yet";

  engine::SaveWindowPlacement(*store, {700, 1000, -20, 35, true, true});
  ASSERT_TRUE(engine::LoadWindowPlacement(*store, &loaded));
  EXPECT_EQ(loaded.width, 700);
  EXPECT_EQ(loaded.height, 1000);
  EXPECT_EQ(loaded.x, -20);
  EXPECT_EQ(loaded.y, 35);
  EXPECT_TRUE(loaded.hasPosition);
  EXPECT_TRUE(loaded.fullscreen);

  // A placement without a position forgets the old one.
  engine::SaveWindowPlacement(*store, {500, 800, 0, 0, false, false});
  ASSERT_TRUE(engine::LoadWindowPlacement(*store, &loaded));
  EXPECT_FALSE(loaded.hasPosition);
  EXPECT_FALSE(loaded.fullscreen);

  // A size too small to play in is not used.
  engine::SaveWindowPlacement(*store, {30, 800, 0, 0, false, false});
  loaded = {};
  EXPECT_FALSE(engine::LoadWindowPlacement(*store, &loaded));
  EXPECT_EQ(loaded.width, 0);
}

}  // namespace
