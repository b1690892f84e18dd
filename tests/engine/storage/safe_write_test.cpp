// Writes that only ever replace a regular file: devices, folders, links and pipes at the target
// are refused and left as they are; the temporary file is new each time, so a link planted
// beside the target is never followed; leftovers of a killed writer go at the next write in the
// folder. And
// the one-game-per-folder lock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/storage/data_folder_lock.h"
#include "engine/storage/safe_write.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own that starts empty, so planted names cannot clash and the
// exact entry counts below hold. The helpers use plain streams and filesystem calls, not the code
// under test.
class SafeWriteTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so it needs a writable string that ends in them. If
    // it fails, the test body is skipped and dir_ stays empty.
    std::string pattern = (fs::temp_directory_path() / "facet_write_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // With an error_code a failed removal does not throw out of the tear-down. Links are removed
    // as links, so what they point to is not touched through them.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Follows links, and gives an empty string for a file that cannot be opened.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  // Counts hidden names too, and a folder or link as one entry, so a temporary file left behind
  // raises the number.
  size_t Entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  /// A process id that is sure not to run: a child that has ended and been waited for.
  static pid_t GonePid() {
    // The child leaves through _exit so that it runs none of the test program's exit handlers and
    // flushes no copied output. Without the waitpid it would stay a zombie, whose id still counts
    // as existing.
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
  }
  fs::path dir_;
};

TEST_F(SafeWriteTest, ARegularFileOrANewNameIsWrittenWholeWithItsMode) {
  std::string error;
  ASSERT_TRUE(WriteFileSafely(dir_ / "new.png", "abc", 3, &error, 0600)) << error;
  EXPECT_EQ(Read(dir_ / "new.png"), "abc");
  EXPECT_EQ(fs::status(dir_ / "new.png").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  Write(dir_ / "old.png", "a longer old content");
  // Two bytes replace twenty, so any tail of the old content would show in the comparison.
  ASSERT_TRUE(WriteFileSafely(dir_ / "old.png", "xy", 2, &error)) << error;
  EXPECT_EQ(Read(dir_ / "old.png"), "xy");
  EXPECT_EQ(Entries(), 2u) << "no temporary file is left";
}

TEST_F(SafeWriteTest, WhatIsNotARegularFileIsRefusedAndLeftAsItIs) {
  Write(dir_ / "victim", "precious");
  fs::create_symlink(dir_ / "victim", dir_ / "link.png");
  fs::create_directory(dir_ / "folder.png");
  // Opening a pipe for writing blocks while nobody reads it, so a refusal that came only after
  // such an open would hang here.
  ASSERT_EQ(mkfifo((dir_ / "pipe.png").c_str(), 0600), 0);
  struct Case {
    fs::path target;
    const char* said;
  };
  const Case cases[] = {
      {"/dev/null", "is a device"},
      {dir_ / "link.png", "is a link"},
      {dir_ / "folder.png", "is a folder"},
      {dir_ / "pipe.png", "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.string());
    std::string error;
    // The check alone and the write itself must both refuse. They share one error string, which is
    // examined after the write and must hold both the reason and the target's path.
    EXPECT_FALSE(CheckOutputTarget(c.target, &error));
    EXPECT_FALSE(WriteFileSafely(c.target, "PNG", 3, &error));
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    EXPECT_NE(error.find(c.target.string()), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
  EXPECT_EQ(Read(dir_ / "victim"), "precious");
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.png"));
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.png"));
  // The four are victim, link.png, folder.png and pipe.png; /dev/null lies outside the folder.
  EXPECT_EQ(Entries(), 4u) << "no temporary file is left";
}

TEST_F(SafeWriteTest, TheTemporaryFileIsNewAndLeftoversOfAGoneWriterAreRemoved) {
  const fs::path target = dir_ / "clip.mp4";
  Write(dir_ / "victim", "precious");
  // The planted names carry a process id between the target's name and a random part. One id has
  // ended and the other is this test's own, so the two differ only in whether the writer still
  // runs.
  const std::string dead = std::to_string(GonePid());
  const std::string alive = std::to_string(getpid());
  // The fixed name of a temporary file, planted as a link to another file.
  fs::create_symlink(dir_ / "victim", dir_ / ".clip.mp4.part");
  Write(dir_ / (".clip.mp4." + dead + ".a1b2c3.part"), "half a video");       // a killed writer's
  // The name fits a dead writer's leftover, but a link must survive the clearing, as only regular
  // files are taken away.
  fs::create_symlink(dir_ / "victim", dir_ / (".clip.mp4." + dead + ".zzzzzz.part"));  // not a file
  Write(dir_ / (".clip.mp4." + alive + ".d4e5f6.part"), "being written");      // a running writer's
  Write(dir_ / (".other.mp4." + dead + ".a1b2c3.part"), "another target's");       // gone too
  Write(dir_ / ".notes.1234.part", "not one of ours");                                 // no random part

  TemporaryOutput out(target, 0644, nullptr);
  ASSERT_TRUE(out.Ok());
  const std::string name = out.path().filename().string();
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(name.rfind(".clip.mp4." + alive + ".", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 5), ".part");
  // symlink_status looks at the entry itself, so a link to a regular file would not pass.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out.path())));
  std::string error;
  ASSERT_TRUE(out.Write("video", 5, &error)) << error;
  ASSERT_TRUE(out.Commit(&error)) << error;
  EXPECT_EQ(Read(target), "video");
  EXPECT_EQ(Read(dir_ / "victim"), "precious");

  // Leftovers are looked at only after Commit, so these checks do not say which step clears them.
  EXPECT_FALSE(fs::exists(dir_ / (".clip.mp4." + dead + ".a1b2c3.part")));
  EXPECT_TRUE(fs::is_symlink(dir_ / (".clip.mp4." + dead + ".zzzzzz.part")));
  EXPECT_TRUE(fs::exists(dir_ / (".clip.mp4." + alive + ".d4e5f6.part")));
  EXPECT_FALSE(fs::exists(dir_ / (".other.mp4." + dead + ".a1b2c3.part")));
  EXPECT_TRUE(fs::exists(dir_ / ".notes.1234.part"));
  EXPECT_TRUE(fs::is_symlink(dir_ / ".clip.mp4.part"));

  {
    // Leaves the block without Commit, so the destructor has to delete the temporary file and the
    // target must never appear.
    TemporaryOutput dropped(dir_ / "dropped.png", 0644, nullptr);
    ASSERT_TRUE(dropped.Ok());
    ASSERT_TRUE(fs::exists(dropped.path()));
  }
  EXPECT_FALSE(fs::exists(dir_ / "dropped.png"));
  // Seven entries were planted and two leftovers went, which leaves five; clip.mp4 makes six.
  EXPECT_EQ(Entries(), 6u) << "an uncommitted temporary file is removed";
}

TEST_F(SafeWriteTest, RenamingNeverReplaces) {
  Write(dir_ / "a", "a");
  Write(dir_ / "b", "b");
  std::string error;
  EXPECT_FALSE(RenameWithoutReplacing(dir_ / "a", dir_ / "b", &error));
  EXPECT_EQ(Read(dir_ / "a"), "a");
  EXPECT_EQ(Read(dir_ / "b"), "b");
  fs::create_symlink(dir_ / "b", dir_ / "link");
  // A link occupies its name just as a file does. Both refusals must leave "a" in place, since the
  // last rename still needs it.
  EXPECT_FALSE(RenameWithoutReplacing(dir_ / "a", dir_ / "link", &error));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_TRUE(RenameWithoutReplacing(dir_ / "a", dir_ / "c", &error)) << error;
  EXPECT_FALSE(fs::exists(dir_ / "a"));
  EXPECT_EQ(Read(dir_ / "c"), "a");
}

TEST_F(SafeWriteTest, OneHolderOfADataFolderAtATime) {
  std::string error;
  // Starts as true so that the false expected below must have been written by the call.
  bool elsewhere = true;
  auto first = DataFolderLock::TryAcquire(dir_, &error, &elsewhere);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_FALSE(elsewhere);
  // Another process asks while the first holds it.
  const pid_t child = fork();
  if (child == 0) {
    bool held = false;
    std::string why;
    const bool refused = DataFolderLock::TryAcquire(dir_, &why, &held) == nullptr;
    // A failed expectation in the child would not reach the parent's results, so its three checks
    // are folded into the exit code. _exit also skips destructors, so the child's copy of the
    // first lock is not released there.
    _exit(refused && held && why.find(dir_.string()) != std::string::npos ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // WIFEXITED comes first because a child killed by a signal has no meaningful exit code.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second holder was let in";
  first.reset();
  EXPECT_NE(DataFolderLock::TryAcquire(dir_, &error, &elsewhere), nullptr) << "free again once let go";
  EXPECT_FALSE(elsewhere);
}

}  // namespace
}  // namespace engine
