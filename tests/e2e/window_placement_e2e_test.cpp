// The window between runs: the first run opens a portrait window sized for the display, the next
// ones open as the last closed (its size, and full screen), and --size / --fullscreen override.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/image/picture.h"
#include "engine/storage/preference_store.h"
#include "tests/support/e2e_run.h"

#ifdef FACET_HAVE_DESKTOP
#include <SDL.h>

#include "tests/engine/platform/test_display.h"
#endif

namespace {

namespace fs = std::filesystem;

class WindowRuns : public facet::e2e::FolderTest {
 protected:
  WindowRuns() : FolderTest("facet_window", true) {}
  /// Runs the gallery in a window for a few frames; returns its last frame's size.
  std::pair<int, int> Shoot(const std::string& args) {
    std::error_code ec;
    fs::remove(dir_ / "shot.png", ec);
    engine::PicturePtr picture = facet::e2e::WindowShot(
        "--ads never --scene 1 --data-dir " + facet::e2e::Quoted(dir_.string()) + " " + args, dir_, 12);
    if (!picture) return {0, 0};
    return {picture->Width(), picture->Height()};
  }
  std::unique_ptr<engine::PreferenceStore> Store() {
    std::string error;
    auto store = engine::PreferenceStore::Open(dir_ / "preferences.sqlite3", &error);
    EXPECT_TRUE(store) << error;
    return store;
  }

};

TEST_F(WindowRuns, FirstWindowFitsTheDisplayAndLaterRunsOpenAsTheLastClosed) {
#ifdef FACET_HAVE_DESKTOP
  REQUIRE_DISPLAY();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Rect usable{}, whole{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
  ASSERT_EQ(SDL_GetDisplayBounds(0, &whole), 0) << SDL_GetError();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
#else
  GTEST_SKIP() << "built without the desktop front end: there is no window";
#endif
#ifdef FACET_HAVE_DESKTOP
  // A portrait window nine tenths of the usable height (or width when that is narrower).
  int wantH = static_cast<int>(std::floor(usable.h * 0.9));
  int wantW = static_cast<int>(std::floor(wantH * 9.0 / 16.0));
  if (wantW > std::floor(usable.w * 0.9)) {
    wantW = static_cast<int>(std::floor(usable.w * 0.9));
    wantH = static_cast<int>(std::floor(wantW * 16.0 / 9.0));
  }
  EXPECT_EQ(Shoot(""), std::make_pair(wantW, wantH));
  {
    auto store = Store();
    EXPECT_EQ(store->GetInt("window.width"), wantW);
    EXPECT_EQ(store->GetInt("window.height"), wantH);
    EXPECT_EQ(store->GetInt("window.fullscreen", -1), 0);
    // As if the player had made it smaller and put it in the corner.
    store->SetInt("window.width", 500);
    store->SetInt("window.height", 700);
    store->SetInt("window.x", 0);
    store->SetInt("window.y", 0);
    ASSERT_TRUE(store->Flush());
  }
  EXPECT_EQ(Shoot(""), std::make_pair(500, 700));
  EXPECT_EQ(Shoot("--size 400x300"), std::make_pair(400, 300)) << "--size wins over the remembered size";
  // Full screen fills the display and is remembered, with the size to come back to.
  EXPECT_EQ(Shoot("--size 500x700 --fullscreen"), std::make_pair(whole.w, whole.h));
  {
    auto store = Store();
    EXPECT_EQ(store->GetInt("window.fullscreen"), 1);
    EXPECT_EQ(store->GetInt("window.width"), 500);
  }
  EXPECT_EQ(Shoot(""), std::make_pair(whole.w, whole.h));
#endif
}

}  // namespace
