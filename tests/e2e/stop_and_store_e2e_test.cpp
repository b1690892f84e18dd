// The game's ends and its store's troubles, seen from outside: stop signals save as a quit does
// and end with the signal's status; a disk that refuses writes is reported in the game and by a
// non-zero exit; a store that is not ours is set aside for a fresh one, a newer one is left alone.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <filesystem>
#include <string>

#include "engine/storage/preference_store.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "tests/support/game_process.h"

namespace {

namespace fs = std::filesystem;
using facet::DiamondData;
using facet::DiamondSaveData;
using facet::e2e::GameProcess;
using facet::e2e::GameProcessOptions;
using facet::e2e::ReadText;

class StopAndStore : public facet::e2e::FolderTest {
 protected:
  StopAndStore() : FolderTest("facet_stop") {}
  void TearDown() override {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    FolderTest::TearDown();
  }
  bool mounted_ = false;
  GameProcessOptions Options(std::vector<std::string> extra) const {
    GameProcessOptions o;
    o.args = {"--headless", "--ads", "never", "--data-dir", dir_.string()};
    o.args.insert(o.args.end(), extra.begin(), extra.end());
    o.output = dir_ / "output.txt";
    return o;
  }
  fs::path Log() const { return dir_ / "facet.log"; }
  fs::path Store() const { return dir_ / "preferences.sqlite3"; }
  std::string StoredRecord() const {
    std::string error;
    auto store = engine::PreferenceStore::Open(Store(), &error);
    EXPECT_NE(store, nullptr) << error;
    return store ? store->GetString(DiamondData::kLevelSaveKey) : "";
  }
};

using facet::e2e::CountOf;

// The text of the last "Saving: " line of a log.
std::string LastSave(const std::string& log) {
  const size_t at = log.rfind("Saving: ");
  if (at == std::string::npos) return "";
  const size_t start = at + 8;
  return log.substr(start, log.find('\n', start) - start);
}

TEST_F(StopAndStore, StopSignalsSaveAsOnQuitAndEndWithTheSignal) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    GameProcess game(Options({"--scene", "2", "--autoplay", "--autoplay-levels", "5"}));
    // The signal comes once a tile is in place, so the quit-time save has progress to store. A
    // loaded sanitizer build can take long to get there.
    ASSERT_TRUE(game.WaitForText(Log(), "Autoplay: first tile placed", std::chrono::minutes(4)))
        << ReadText(dir_ / "output.txt");
    const size_t savesBefore = ReadText(Log()).size();
    game.Signal(signal);
    const int status = game.Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);

    const std::string log = ReadText(Log());
    const size_t stopped = log.rfind("Facet stopped");
    ASSERT_NE(stopped, std::string::npos) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    // The quit-time save came after the signal (the log was shorter then) and is what is stored.
    const size_t quitSave = log.rfind("Saving: ");
    EXPECT_GT(quitSave, savesBefore - std::min(savesBefore, size_t{200}));
    EXPECT_LT(quitSave, stopped);
    const std::string stored = StoredRecord();
    EXPECT_EQ(stored, LastSave(log));
    auto record = DiamondSaveData::FromSaveString(stored);
    ASSERT_TRUE(record.has_value());
    ASSERT_FALSE(record->levelStates.empty());
    EXPECT_FALSE(record->levelStates[0].pixelOrder.empty());
  }
}

TEST_F(StopAndStore, RefusedWritesAreShownInTheGameAndEndWithAFailure) {
  // The data folder on a small disk that the game's own log fills while it plays (needs root in a
  // mount namespace that allows a tmpfs). The output is kept off that disk.
  if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=160k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  mounted_ = true;
  GameProcessOptions options = Options({"--scene", "2", "--autoplay", "--autoplay-levels", "3", "--frames", "6000"});
  options.consoleLog = true;
  const fs::path outputFile = dir_.string() + ".output.txt";
  options.output = outputFile;
  GameProcess game(options);
  const int status = game.Wait();
  const std::string output = ReadText(outputFile);
  fs::remove(outputFile);
  ASSERT_TRUE(WIFEXITED(status)) << output.substr(0, 4000);
  EXPECT_EQ(WEXITSTATUS(status), 1) << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
  EXPECT_NE(output.find("Progress can't be saved"), std::string::npos);
  // Printed once, although the log's console is on: the line is the program's own.
  EXPECT_EQ(CountOf(output, "Progress could not be saved to \"" + Store().string() + "\""), 1)
      << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
  EXPECT_NE(output.find("facet: Progress could not be saved to \"" + Store().string() + "\""), std::string::npos);

  // What reached the store before the disk refused stays readable.
  std::string error;
  auto store = engine::PreferenceStore::Open(Store(), &error);
  ASSERT_NE(store, nullptr) << error;
  EXPECT_TRUE(DiamondSaveData::FromSaveString(store->GetString(DiamondData::kLevelSaveKey)).has_value());
}

TEST_F(StopAndStore, AStoreThatIsNotOursIsSetAsideAndANewerOneStopsTheStart) {
  {
    std::ofstream bad(Store(), std::ios::binary);
    bad << std::string(5000, 'x');
  }
  GameProcess first(Options({"--frames", "30"}));
  int status = first.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(dir_ / "output.txt");
  fs::path aside;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (entry.path().filename().string().rfind("preferences.sqlite3.unreadable-", 0) == 0) aside = entry.path();
  }
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(ReadText(aside), std::string(5000, 'x'));
  const std::string log = ReadText(Log());
  EXPECT_NE(log.find("[error] Cannot open the preference store"), std::string::npos) << log;
  EXPECT_NE(log.find("not a database"), std::string::npos);
  EXPECT_NE(log.find(aside.string()), std::string::npos);
  EXPECT_NE(log.find("Facet stopped"), std::string::npos);
  EXPECT_NE(engine::PreferenceStore::Open(Store()), nullptr);

  // A store stamped by a newer version: left as it is; the start fails and says why.
  {
    auto store = engine::PreferenceStore::Open(Store());
    store->SetInt("keep", 7);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Store().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=2", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  const std::string before = ReadText(Store());
  GameProcessOptions newer = Options({"--frames", "30"});
  newer.consoleLog = true;
  GameProcess second(newer);
  status = second.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string output = ReadText(dir_ / "output.txt");
  EXPECT_EQ(CountOf(output, "newer version"), 1) << output;
  EXPECT_NE(output.find("facet: "), std::string::npos) << output;
  EXPECT_EQ(ReadText(Store()), before);
  EXPECT_NE(ReadText(Log()).find("newer version"), std::string::npos);
}

}  // namespace
