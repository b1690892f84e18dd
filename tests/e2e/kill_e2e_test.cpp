// The game killed at random moments, round after round, over one data folder: every round starts
// it playing by itself (resuming the last round's progress) and ends it with SIGKILL at a random
// moment. After each kill the store must pass SQLite's integrity check, open as a store of ours
// (nothing set aside), hold a saved progress that reads, and no level's progress may go back.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/storage/preference_store.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "tests/support/game_process.h"

namespace {

namespace fs = std::filesystem;
using facet::DiamondData;
using facet::DiamondLevelState;
using facet::DiamondSaveData;
using facet::e2e::GameProcess;
using facet::e2e::GameProcessOptions;
using facet::e2e::ReadText;

constexpr int kRounds = 200;

std::string IntegrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open";
  }
  std::string result;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
    while (sqlite3_step(s) == SQLITE_ROW) result += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  } else {
    result = sqlite3_errmsg(db);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return result;
}

struct Progress {
  bool finished = false;  // previouslyCompleted: never cleared
  size_t placed = 0;      // pixels placed in the current run
};

Progress ProgressOf(const DiamondLevelState& s) {
  Progress p{s.previouslyCompleted, 0};
  for (const auto& e : s.pixelOrder) p.placed += e.entries.size();
  return p;
}

class KilledAtRandom : public facet::e2e::FolderTest {
 protected:
  KilledAtRandom() : FolderTest("facet_kill", true) {}
};

TEST_F(KilledAtRandom, StoreStaysWholeAndProgressNeverGoesBack) {
  const fs::path dir = dir_;
  const fs::path store = dir / "preferences.sqlite3";

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // Most kills land early (at start-up, while the store is made, in the first strokes); one
  // round in ten plays on until a colour is painted, so that saves and finished sections and
  // levels are killed around too.
  std::uniform_int_distribution<int> shortMs(10, 900);
  std::uniform_int_distribution<int> longMs(0, 2000);

  std::map<std::string, Progress> best;
  size_t groups = 0;
  int checked = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    GameProcessOptions options;
    options.args = {"--headless", "--ads", "never", "--scene", "2", "--data-dir", dir.string(), "--autoplay",
                    "--autoplay-levels", "1000", "--seed", std::to_string(round)};
    options.output = dir / "output.txt";
    {
      std::error_code ec;
      const uintmax_t logStart = fs::exists(dir / "facet.log", ec) ? fs::file_size(dir / "facet.log", ec) : 0;
      GameProcess game(options);
      if (round % 10 == 9) {
        // A long round plays until it has painted a colour (whatever the machine's speed), then
        // a little more.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
          const std::string log = ReadText(dir / "facet.log");
          const std::string fresh = log.size() >= logStart ? log.substr(static_cast<size_t>(logStart)) : log;
          size_t at = fresh.find("Autoplay: choosing colour");
          if (at != std::string::npos && fresh.find("Autoplay: choosing colour", at + 1) != std::string::npos) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(longMs(rng)));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(shortMs(rng)));
      }
      game.Signal(SIGKILL);
      const int status = game.Wait();
      ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself with status " << WEXITSTATUS(status) << ": "
                                       << ReadText(dir / "output.txt");
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
      ASSERT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos) << entry.path();
    }
    if (!fs::exists(store)) continue;
    ASSERT_EQ(IntegrityCheck(store), "ok");

    std::string error;
    auto prefs = engine::PreferenceStore::Open(store, &error);
    ASSERT_NE(prefs, nullptr) << error;
    const std::string text = prefs->GetString(DiamondData::kLevelSaveKey);
    prefs.reset();
    if (text.empty()) continue;
    std::optional<DiamondSaveData> save = DiamondSaveData::FromSaveString(text, &error);
    ASSERT_TRUE(save.has_value()) << error;
    ++checked;
    EXPECT_GE(save->unlockedGroups.size(), groups);
    groups = save->unlockedGroups.size();
    for (const DiamondLevelState& state : save->levelStates) {
      const Progress now = ProgressOf(state);
      Progress& before = best[state.levelID];
      if (before.finished) {
        ASSERT_TRUE(now.finished) << state.levelID << " lost its completion";
      } else if (!now.finished) {
        ASSERT_GE(now.placed, before.placed) << state.levelID << " lost placed diamonds";
      }
      before = now;
    }
    for (const auto& [id, progress] : best) {
      ASSERT_TRUE(std::any_of(save->levelStates.begin(), save->levelStates.end(),
                              [&](const DiamondLevelState& s) { return s.levelID == id; }))
          << id << " lost its state";
    }
  }
  // The rounds did play: progress was stored and grew.
  EXPECT_GT(checked, kRounds / 2);
  EXPECT_TRUE(std::any_of(best.begin(), best.end(),
                          [](const auto& entry) { return entry.second.finished || entry.second.placed > 0; }));
}

}  // namespace
