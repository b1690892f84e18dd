// One data folder, several runs: a second game on a folder that a game holds is refused with a
// message before it touches the store, while the one-shot commands (--import, --export-timelapse)
// work beside the game; one-shot commands killed or stopped at set moments leave no partial
// file behind (a stopped one at once, a killed one by the next run); and outputs that are not
// regular files are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/image/picture.h"
#include "engine/storage/preference_store.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "tests/support/e2e_run.h"
#include "tests/support/game_process.h"
#include "tests/support/two_level_catalogue.h"
#include "tests/support/decoded_video.h"

namespace {

namespace fs = std::filesystem;
// The start line of a game in the log ("Facet <version> started; the whole log is in ...").
constexpr const char* kStarted = " started; the whole log is in ";
using facet::e2e::GameProcess;
using facet::e2e::GameProcessOptions;
using facet::e2e::ReadText;

class BesideAGame : public facet::e2e::FolderTest {
 protected:
  BesideAGame() : FolderTest("facet_beside", true) {}
  void SetUp() override {
    FolderTest::SetUp();
    facet::e2e::MakeTwoLevelCatalogue(dir_);
    // A photo to import.
    engine::Picture photo(96, 96);
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) photo.SetPixel(x, y, engine::Color(x / 96.0f, y / 96.0f, 0.3f, 1.0f));
    ASSERT_TRUE(photo.SavePng(dir_ / "photo.png"));
  }
  fs::path Data() const { return dir_ / "data"; }
  GameProcessOptions Options(std::vector<std::string> extra, const std::string& output = "output.txt") const {
    GameProcessOptions o;
    o.args = {"--headless", "--ads", "never", "--data-dir", Data().string()};
    o.args.insert(o.args.end(), extra.begin(), extra.end());
    o.output = dir_ / output;
    o.environment = {{"FACET_ASSET_DIR", (dir_ / "assets").string()}};
    return o;
  }
  /// Runs to the end; the exit status (-1 when it ended by a signal).
  int Run(std::vector<std::string> extra, const std::string& output = "command.txt") {
    GameProcess run(Options(std::move(extra), output));
    const int status = run.Wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::vector<std::string> FilesIn(const fs::path& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(BesideAGame, ASecondGameIsRefusedAndTheOneShotCommandsWorkBesideTheFirst) {
  GameProcess first(Options({"--scene", "1", "--frames", "100000000"}, "first.txt"));
  ASSERT_TRUE(first.WaitForText(Data() / "facet.log", kStarted, std::chrono::minutes(2)))
      << ReadText(dir_ / "first.txt");

  // A second game, headless and in a window: refused at once, status 1, before the store.
  for (const bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "windowed");
    std::vector<std::string> args = {"--scene", "1", "--frames", "5"};
    GameProcessOptions o = Options(args, "second.txt");
    if (!headless) o.args.erase(o.args.begin());  // a window, when a display can be had
    GameProcess second(o);
    const int status = second.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string said = ReadText(dir_ / "second.txt");
    EXPECT_NE(said.find("Another Facet game is running on the data folder \"" + Data().string() + "\""),
              std::string::npos)
        << said;
  }
  const std::string log = ReadText(Data() / "facet.log");
  EXPECT_EQ(log.find(kStarted), log.rfind(kStarted)) << "the second game never started";

  // The one-shot commands run beside it: an import stores its picture, the time-lapse is written.
  EXPECT_EQ(Run({"--import", (dir_ / "photo.png").string()}), 0) << ReadText(dir_ / "command.txt");
  EXPECT_EQ(FilesIn(Data() / "DiamondPhotos").size(), 1u);
  EXPECT_EQ(Run({"--export-timelapse", "done", "--out", (dir_ / "done.mp4").string()}), 0)
      << ReadText(dir_ / "command.txt");
  EXPECT_TRUE(facet::testing::DecodeVideo((dir_ / "done.mp4").string()).ok);

  first.Signal(SIGTERM);
  const int status = first.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  // The finished level is still finished: nothing was written over the first game's record.
  std::string error;
  auto store = engine::PreferenceStore::Open(Data() / "preferences.sqlite3", &error);
  ASSERT_NE(store, nullptr) << error;
  auto record = facet::DiamondSaveData::FromSaveString(store->GetString(facet::DiamondData::kLevelSaveKey));
  ASSERT_TRUE(record.has_value());
  EXPECT_TRUE(record->GetStateFor("done").previouslyCompleted);
  // And a game may start again once the first has ended.
  EXPECT_EQ(Run({"--scene", "1", "--frames", "5"}), 0) << ReadText(dir_ / "command.txt");
}

TEST_F(BesideAGame, OneShotCommandsStoppedOrKilledLeaveNoPartialFile) {
  // Each round stops (SIGTERM) or kills (SIGKILL) one command at a set moment: at once, after a
  // set wait, or while an export writes (once its own temporary file stands beside the target).
  constexpr int kWhileWriting = -1;
  struct Round {
    bool exporting;
    int signal;
    int afterMs;
  };
  const Round rounds[] = {
      {true, SIGKILL, kWhileWriting}, {true, SIGTERM, kWhileWriting}, {true, SIGTERM, 0},    {true, SIGKILL, 0},
      {true, SIGTERM, 400},           {false, SIGTERM, 0},            {false, SIGKILL, 0},   {false, SIGTERM, 150},
      {false, SIGKILL, 150},          {false, SIGTERM, 600},          {false, SIGKILL, 600}, {true, SIGKILL, kWhileWriting},
  };
  const fs::path video = dir_ / "out" / "done.mp4";
  fs::create_directories(video.parent_path());
  // The temporary file of run `pid` in `folder`, if one stands there (".<name>.<pid>.<random>.part").
  const auto temporaryOf = [&](const fs::path& folder, pid_t pid) {
    const std::string own = "." + std::to_string(pid) + ".";
    for (const std::string& name : FilesIn(folder))
      if (name.find(own) != std::string::npos && name.ends_with(".part")) return name;
    return std::string();
  };
  std::string killedWhileWriting;  // what the last export killed while writing left behind
  for (const Round& r : rounds) {
    SCOPED_TRACE(std::string(r.exporting ? "export" : "import") + (r.signal == SIGTERM ? " stopped" : " killed") +
                 (r.afterMs == kWhileWriting ? " while writing" : " after " + std::to_string(r.afterMs) + " ms"));
    GameProcess run(Options(r.exporting ? std::vector<std::string>{"--export-timelapse", "done", "--out", video.string()}
                                        : std::vector<std::string>{"--import", (dir_ / "photo.png").string()},
                            "command.txt"));
    std::string own;
    if (r.afterMs == kWhileWriting) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
      while ((own = temporaryOf(video.parent_path(), run.pid())).empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ASSERT_FALSE(own.empty()) << "the export never wrote: " << ReadText(dir_ / "command.txt");
      // Before it writes, a run clears what an earlier killed one left.
      if (!killedWhileWriting.empty()) {
        EXPECT_FALSE(fs::exists(video.parent_path() / killedWhileWriting));
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(r.afterMs));
    }
    run.Signal(r.signal);
    const int status = run.Wait();
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), r.signal);
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0) << "ended before the signal";
    }
    // What is under a final name is whole.
    if (fs::exists(video)) {
      EXPECT_EQ(facet::testing::DecodeVideo(video.string()).frames, 180);
    }
    for (const std::string& name : FilesIn(Data() / "DiamondPhotos")) {
      if (name.front() != '.') {
        EXPECT_NE(engine::Picture::LoadPng(Data() / "DiamondPhotos" / name), nullptr) << name;
      }
    }
    if (r.afterMs == kWhileWriting) {
      // Stopped while writing, the export keeps neither a video nor its temporary file; killed, it
      // has no say: its temporary file stays until a later run clears it.
      EXPECT_FALSE(fs::exists(video));
      EXPECT_EQ(fs::exists(video.parent_path() / own), r.signal == SIGKILL);
      killedWhileWriting = r.signal == SIGKILL ? own : "";
    }
    // A stopped run keeps no temporary file of its own, whenever it was stopped.
    if (r.signal == SIGTERM) {
      for (const fs::path& folder : {video.parent_path(), Data() / "DiamondPhotos"}) {
        EXPECT_EQ(temporaryOf(folder, run.pid()), "");
      }
    }
  }
  // The next runs clear what killed ones left.
  fs::remove(video);
  ASSERT_EQ(Run({"--export-timelapse", "done", "--out", video.string()}), 0) << ReadText(dir_ / "command.txt");
  ASSERT_EQ(Run({"--import", (dir_ / "photo.png").string()}), 0) << ReadText(dir_ / "command.txt");
  EXPECT_EQ(FilesIn(video.parent_path()), std::vector<std::string>{"done.mp4"});
  for (const std::string& name : FilesIn(Data() / "DiamondPhotos")) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
}

// The data folder holds the player's photos: a new one is the player's own (0700) and every file
// the game makes in it is readable by the player only.
TEST_F(BesideAGame, ANewDataFolderAndItsFilesArePrivate) {
  fs::remove_all(Data());
  ASSERT_EQ(Run({"--scene", "1", "--frames", "60"}), 0) << ReadText(dir_ / "command.txt");
  ASSERT_EQ(Run({"--import", (dir_ / "photo.png").string()}), 0) << ReadText(dir_ / "command.txt");
  EXPECT_EQ(fs::status(Data()).permissions() & fs::perms::all, fs::perms::owner_all);
  const auto owner = fs::perms::owner_read | fs::perms::owner_write;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(Data())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    EXPECT_EQ(entry.status().permissions() & fs::perms::all, owner) << entry.path();
  }
  EXPECT_GE(files, 4) << "the log, the store, the lock and the imported picture at least";
}

TEST_F(BesideAGame, OutputsThatAreNotRegularFilesAreRefused) {
  fs::create_directory(dir_ / "folder.png");
  fs::create_symlink(dir_ / "photo.png", dir_ / "link.mp4");
  struct Case {
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {{"--export-timelapse", "done", "--out", "/dev/null"}},
      {{"--export-timelapse", "done", "--out", (dir_ / "link.mp4").string()}},
      {{"--reduce", (dir_ / "photo.png").string(), "--size", "16", "--out", "/dev/null"}},
      {{"--reduce", (dir_ / "photo.png").string(), "--size", "16", "--out", (dir_ / "folder.png").string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(Run(c.args), 2) << ReadText(dir_ / "command.txt");
    EXPECT_NE(ReadText(dir_ / "command.txt").find("only a regular file or a new name can be written"), std::string::npos)
        << ReadText(dir_ / "command.txt");
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.mp4"));
  EXPECT_NE(engine::Picture::LoadPng(dir_ / "photo.png"), nullptr) << "the linked file is untouched";
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.png"));
}

}  // namespace
