// The power-ups played from a fresh data folder: the facet binary with --autoplay
// --autoplay-powerups asks for the bomb in the first section and the rainbow diamond in the
// second, watches their videos and uses them, checked through its log and preference store; the
// same with no video to be had; and, in a window on a virtual display, a shot of the blast.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image/picture.h"
#include "engine/storage/preference_store.h"
#include "game/content/catalogue_loader.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "tests/support/e2e_run.h"
#ifdef FACET_HAVE_DESKTOP
#include "engine/platform/test_display.h"
#endif

namespace {

namespace fs = std::filesystem;
using facet::DiamondData;
using facet::DiamondLevelState;
using facet::DiamondSaveData;

using facet::e2e::CountOf;
using facet::e2e::Quoted;
using facet::e2e::ReadText;

const facet::DiamondLevel& FirstLevel() {
  static const facet::CatalogueLoadResult catalogue = facet::LoadCatalogueNamed(facet::kQuickCatalogue);
  return catalogue.definitions.GetLevel(0);
}

class PowerUpsRun : public facet::e2e::FolderTest {
 protected:
  PowerUpsRun() : FolderTest("facet_powerups") {}

  /// Runs the game headless in the game scene (level 0 on a fresh folder); returns the log of all
  /// runs so far in this folder.
  std::string Run(const std::string& extra, int frames, const std::string& ads) {
    const std::string args = "--headless --ads " + ads + " --scene 2 --data-dir " + Quoted(dir_.string()) + " --frames " +
                             std::to_string(frames) + " " + extra;
    EXPECT_EQ(facet::e2e::RunFacet(args, dir_ / "stdout.txt"), 0) << args;
    return ReadText(dir_ / "facet.log");
  }

  DiamondLevelState SavedState() {
    auto store = engine::PreferenceStore::Open(dir_ / "preferences.sqlite3");
    if (!store) return {};
    std::optional<DiamondSaveData> save = DiamondSaveData::FromSaveString(store->GetString(DiamondData::kLevelSaveKey));
    EXPECT_TRUE(save.has_value());
    return save ? save->GetStateFor(FirstLevel().LevelID()) : DiamondLevelState{};
  }

  /// Every pixel of the picture recorded exactly once.
  static void ExpectEveryPixelOnce(const DiamondLevelState& state) {
    const int pixels = FirstLevel().texture->Width() * FirstLevel().texture->Height();
    std::vector<int> seen(static_cast<size_t>(pixels), 0);
    for (const auto& entry : state.pixelOrder)
      for (int p : entry.entries) {
        ASSERT_TRUE(p >= 0 && p < pixels) << p;
        ++seen[static_cast<size_t>(p)];
      }
    for (int p = 0; p < pixels; ++p) EXPECT_EQ(seen[static_cast<size_t>(p)], 1) << "pixel " << p;
  }

  static size_t LongestEntry(const DiamondLevelState& state) {
    size_t n = 0;
    for (const auto& entry : state.pixelOrder) n = std::max(n, entry.entries.size());
    return n;
  }

};

TEST_F(PowerUpsRun, BombAndRainbowFromWatchedVideosAndTheLevelStillCompletesWithEveryPixelOnce) {
  const std::string log = Run("--autoplay --autoplay-powerups", 20000, "always");
  EXPECT_GE(CountOf(log, "Attempting rainbow mode!"), 2) << log;
  EXPECT_NE(log.find("START RAINBOW MODE!"), std::string::npos) << log;
  EXPECT_NE(log.find("Autoplay: detonating the bomb"), std::string::npos) << log;
  EXPECT_NE(log.find("Autoplay: done"), std::string::npos) << log;
  const DiamondLevelState state = SavedState();
  EXPECT_TRUE(state.completed);
  // The blast is one stroke of many tiles; the ordinary strokes place one each.
  int blasts = 0;
  for (const auto& entry : state.pixelOrder) blasts += entry.entries.size() > 4;
  EXPECT_EQ(blasts, 1);
  ExpectEveryPixelOnce(state);
}

TEST_F(PowerUpsRun, StoppedAfterTheBlastRestartsWithExactlyTheSameTiles) {
  // The run is deterministic headless: stop it at the first of a few points where the blast is
  // saved and the level is not yet finished.
  DiamondLevelState stopped;
  for (int frames = 300; frames <= 900; frames += 100) {
    fs::remove(dir_ / "preferences.sqlite3");
    fs::remove(dir_ / "facet.log");
    Run("--autoplay --autoplay-powerups", frames, "always");
    stopped = SavedState();
    if (!stopped.completed && LongestEntry(stopped) > 4) break;
  }
  ASSERT_GT(LongestEntry(stopped), 4u) << "no stopping point after the blast";
  ASSERT_FALSE(stopped.completed);

  // The restart loads what was saved and changes nothing by itself.
  const std::string second = Run("", 150, "always");
  const std::string resumed = second.substr(second.rfind("Loading scene 2 (Game)"));
  EXPECT_NE(resumed.find("Pixel count: " + std::to_string(stopped.pixelOrder.size())), std::string::npos) << resumed;
  const DiamondLevelState reloaded = SavedState();
  ASSERT_EQ(reloaded.pixelOrder.size(), stopped.pixelOrder.size());
  for (size_t i = 0; i < stopped.pixelOrder.size(); ++i) EXPECT_EQ(reloaded.pixelOrder[i].entries, stopped.pixelOrder[i].entries) << i;
  // Played on to the end, no tile restored from the save is painted a second time, and none is
  // missing.
  const std::string third = Run("--autoplay", 20000, "always");
  const DiamondLevelState done = SavedState();
  ASSERT_TRUE(done.completed) << third;
  ExpectEveryPixelOnce(done);
}

TEST_F(PowerUpsRun, WithNoVideoBothRequestsShowTheNoticeTheBackKeyClosesItAndPaintingGoesOn) {
  const std::string log = Run("--autoplay --autoplay-powerups", 20000, "never");
  EXPECT_EQ(CountOf(log, "Attempting rainbow mode!"), 2) << log;
  EXPECT_EQ(CountOf(log, "Autoplay: no video ready; closing the notice with the back key"), 2) << log;
  EXPECT_EQ(log.find("START RAINBOW MODE!"), std::string::npos);
  EXPECT_EQ(log.find("Bomb blast"), std::string::npos);
  // The back key closed the notice, not the level.
  EXPECT_EQ(log.find("Loading scene 1"), std::string::npos) << log;
  EXPECT_NE(log.find("Autoplay: done"), std::string::npos) << log;
  const DiamondLevelState state = SavedState();
  EXPECT_TRUE(state.completed);
  EXPECT_LE(LongestEntry(state), 1u);
  ExpectEveryPixelOnce(state);
}

#ifdef FACET_HAVE_DESKTOP
/// Runs the game in a window for `frames` frames with the power-ups and writes the last frame.
std::string WindowRun(const fs::path& dir, int frames, const fs::path& shot) {
  std::error_code ec;
  fs::remove(dir / "preferences.sqlite3", ec);
  fs::remove(dir / "facet.log", ec);
  const std::string args = "--ads always --size 540x960 --scene 2 --autoplay --autoplay-powerups --data-dir " +
                           Quoted(dir.string()) + " --frames " + std::to_string(frames) + " --screenshot " +
                           Quoted(shot.string());
  EXPECT_EQ(facet::e2e::RunFacet(args, dir / "stdout.txt", "", true), 0) << args << "\n" << ReadText(dir / "stdout.txt");
  return ReadText(dir / "facet.log");
}

float Distance(const engine::Color& a, const engine::Color& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
#endif

TEST_F(PowerUpsRun, ShotDuringTheBlastShowsItsDiamondsAndFireOverTheSection) {
#ifndef FACET_HAVE_DESKTOP
  GTEST_SKIP() << "this build has no desktop front end";
#else
  REQUIRE_DISPLAY();
  // Before the bomb: the first section being painted, seen as the blast will be.
  const fs::path before = dir_ / "before.png";
  const std::string early = WindowRun(dir_, 140, before);
  ASSERT_NE(early.find("Begin state: Paint_Section"), std::string::npos) << early;
  ASSERT_EQ(early.find("Bomb blast"), std::string::npos) << early;

  // The window runs on the real clock, so the frame the blast begins at varies: frames are tried
  // until the shot falls after the blast began and before it finished the section.
  const fs::path during = dir_ / "during.png";
  int frames = 270;
  bool mid = false;
  std::string log;
  for (int attempt = 0; attempt < 8 && !mid; ++attempt) {
    log = WindowRun(dir_, frames, during);
    const bool begun = log.find("Bomb blast over") != std::string::npos;
    const bool over = log.find("Section completed") != std::string::npos;
    mid = begun && !over;
    frames += !begun ? 30 : (over ? -20 : 0);
  }
  ASSERT_TRUE(mid) << "no shot fell inside the blast\n" << log;

  // Against the first shot, the screen above the colour bar has changed over much of the section
  // and around it: diamonds on the blasted tiles, diamonds hopping above them, fire and sparks.
  auto a = engine::Picture::LoadPng(before);
  auto b = engine::Picture::LoadPng(during);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->Width(), b->Width());
  ASSERT_EQ(a->Height(), b->Height());
  // Rows count from the bottom: from under the top bar down to above the detonate button.
  const int top = a->Height() * 85 / 100, bottom = a->Height() * 42 / 100;
  int changed = 0, all = 0;
  for (int y = bottom; y < top; ++y)
    for (int x = 0; x < a->Width(); ++x) {
      ++all;
      if (Distance(a->GetPixel(x, y), b->GetPixel(x, y)) > 0.15f) ++changed;
    }
  EXPECT_GT(changed, all / 40) << "little changed on the canvas during the blast (" << changed << " of " << all << ")";
#endif
}

}  // namespace
