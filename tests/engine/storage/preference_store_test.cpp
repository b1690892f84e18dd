#include "engine/storage/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A test starts with an empty folder and a path_ that does not exist yet, so its first open there
// creates the store.
class PreferenceStoreFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "facet_prefs_XXXXXX").string();
    // mkdtemp creates the folder and replaces the six X characters in place, so it needs the
    // string's own writable buffer; the final name is then read from pattern. A failure here keeps
    // the test body from running.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = dir_ / "prefs.db";
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing out of
    // TearDown.
    fs::remove_all(dir_, ec);
  }
  // Opens a new store on path_ at each call, which lets a test hold a writer and a reader at once.
  // EXPECT does not stop the test, so a failed open reports the store's message and still returns
  // null.
  std::unique_ptr<PreferenceStore> OpenStore() {
    std::string error;
    auto store = PreferenceStore::Open(path_, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
  }
  void WriteFile(const fs::path& p, const std::string& bytes) {
    // Opening with trunc drops earlier content, and the stream closes on return, so the bytes are
    // in the file before a store opens it.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  fs::path dir_;
  fs::path path_;
};

TEST(PreferenceStoreTest, IntsTextsAndFallbacks) {
  auto store = PreferenceStore::OpenInMemory();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("missing", 7), 7);
  EXPECT_EQ(store->GetString("missing", "none"), "none");
  EXPECT_FALSE(store->HasKey("missing"));

  store->SetInt("HAPTICS", 1);
  store->SetInt("neg", -42);
  store->SetString("LS", "{\"levelStates\":[]}");
  EXPECT_EQ(store->GetInt("HAPTICS", 0), 1);
  EXPECT_EQ(store->GetInt("neg"), -42);
  EXPECT_EQ(store->GetString("LS"), "{\"levelStates\":[]}");
  EXPECT_EQ(store->GetStringView("LS"), "{\"levelStates\":[]}");
  EXPECT_TRUE(store->HasKey("LS"));

  // A key holds one kind of value: read as the other kind it gives the fallback.
  EXPECT_EQ(store->GetInt("LS", 5), 5);
  EXPECT_EQ(store->GetString("HAPTICS", "fb"), "fb");
  EXPECT_EQ(store->GetStringView("HAPTICS", "fb"), "fb");
  EXPECT_EQ(store->GetStringView("missing", "none"), "none");

  // Writing the other kind replaces the value and its kind.
  store->SetString("HAPTICS", "on");
  // The fallback -1 differs from the 1 stored earlier, so an integer left behind by the change of
  // kind would show.
  EXPECT_EQ(store->GetInt("HAPTICS", -1), -1);
  EXPECT_EQ(store->GetString("HAPTICS"), "on");
  store->SetInt("LS", 3);
  EXPECT_EQ(store->GetInt("LS"), 3);
  EXPECT_EQ(store->GetString("LS", "fb"), "fb");

  store->DeleteKey("LS");
  EXPECT_FALSE(store->HasKey("LS"));
  EXPECT_EQ(store->GetInt("LS", 9), 9);
  // An in-memory store has no file to write, yet Flush still reports success.
  EXPECT_TRUE(store->Flush());
}

TEST_F(PreferenceStoreFileTest, ValuesSurviveAReopen) {
  // The length is given because a constructor from a plain C string would stop at the NUL and hold
  // just "a".
  const std::string withNul("a\0b", 3);
  {
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    // The two ends of the int range show that neither sign nor high bits are lost on the way
    // through the file.
    store->SetInt("max", INT_MAX);
    store->SetInt("min", INT_MIN);
    store->SetInt("zero", 0);
    store->SetString("empty", "");
    store->SetString("utf8", "caf\xc3\xa9 \xe2\x9c\x93");
    // The NUL sits in both key and value: a value cut there comes back as "a", and a key cut on
    // one side only is not found.
    store->SetString(withNul, withNul);
    ASSERT_TRUE(store->Flush());
  }
  auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("max"), INT_MAX);
  EXPECT_EQ(store->GetInt("min"), INT_MIN);
  EXPECT_TRUE(store->HasKey("zero"));
  // A stored 0 is a value, not an absence, so the fallback 5 must not appear.
  EXPECT_EQ(store->GetInt("zero", 5), 0);
  EXPECT_TRUE(store->HasKey("empty"));
  // An empty text counts as stored: the key exists and "fb" is not used. Read as an integer it is
  // still the wrong kind, so the next line expects the fallback 5.
  EXPECT_EQ(store->GetString("empty", "fb"), "");
  EXPECT_EQ(store->GetInt("empty", 5), 5);
  EXPECT_EQ(store->GetString("utf8"), "caf\xc3\xa9 \xe2\x9c\x93");
  EXPECT_EQ(store->GetString(withNul), withNul);
  EXPECT_EQ(store->Path(), path_);
}

TEST_F(PreferenceStoreFileTest, FileUsesWalAndTheDocumentedSchema) {
  {
    // The block closes the store before the raw connection looks at the file.
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    store->SetInt("AUDIO", 1);
    store->SetString("LS", "{}");
    ASSERT_TRUE(store->Flush());
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // Returns the first column of the first row as text, or an empty string when there is no row.
  // SQLite owns the column text and frees it in sqlite3_finalize, so it is copied into out first.
  auto one = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK) << sql;
    std::string out;
    if (s && sqlite3_step(s) == SQLITE_ROW) {
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
    return out;
  };
  EXPECT_EQ(one("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(one("PRAGMA user_version"), "1");
  // typeof tells a real integer from the text '1': AUDIO holds 1, so the query gives "integer:1".
  EXPECT_EQ(one("SELECT typeof(int_value) || ':' || int_value FROM prefs WHERE key = 'AUDIO'"), "integer:1");
  // A text row leaves int_value NULL. Joining a NULL with || makes the whole result NULL, so this
  // query joins typeof(int_value) with text_value and gives "null:{}".
  EXPECT_EQ(one("SELECT typeof(int_value) || ':' || text_value FROM prefs WHERE key = 'LS'"), "null:{}");
  sqlite3_close(db);
}

TEST_F(PreferenceStoreFileTest, OnlyFlushedChangesReachTheFile) {
  auto writer = OpenStore();
  ASSERT_NE(writer, nullptr);
  writer->SetInt("a", 1);
  ASSERT_TRUE(writer->Flush());
  writer->SetInt("a", 5);
  writer->SetString("b", "later");
  EXPECT_EQ(writer->GetInt("a"), 5);  // answered from memory before any flush

  {
    // Opened while the writer still holds a=5 and b in memory, so it sees the file as of the first
    // flush. The block closes it before the writer flushes again.
    auto reader = OpenStore();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetInt("a"), 1);
    EXPECT_FALSE(reader->HasKey("b"));
  }
  ASSERT_TRUE(writer->Flush());
  auto reader = OpenStore();
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->GetInt("a"), 5);
  EXPECT_EQ(reader->GetString("b"), "later");
}

// Keys rewritten after a flush reach the file as their latest value and kind: a text changed to
// an integer and back, a long text replaced by a shorter one, a key deleted and written again.
TEST_F(PreferenceStoreFileTest, RewrittenKeysReachTheFileAsTheirLatestValue) {
  {
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    store->SetString("kind", "text");
    store->SetInt("back", 1);
    // 100,000 bytes exceed even SQLite's largest page of 65,536, so the value spills over several
    // pages; the later "short" must come back without any of the old tail.
    store->SetString("long", std::string(100000, 'x'));
    store->SetString("again", "first");
    ASSERT_TRUE(store->Flush());
    store->SetInt("kind", 7);
    store->SetString("back", "text again");
    store->SetString("long", "short");
    // Delete and write of one key fall into the same flush. Applying the delete last would lose
    // "second".
    store->DeleteKey("again");
    store->SetString("again", "second");
    ASSERT_TRUE(store->Flush());
  }
  auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("kind", -1), 7);
  EXPECT_EQ(store->GetString("back"), "text again");
  EXPECT_EQ(store->GetString("long"), "short");
  EXPECT_EQ(store->GetString("again"), "second");
}

TEST_F(PreferenceStoreFileTest, DeletesArePersistedByFlush) {
  {
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    store->SetInt("x", 1);
    store->SetInt("y", 2);
    store->SetString("z", "three");
    ASSERT_TRUE(store->Flush());

    store->DeleteKey("x");
    // The temporary store reads the file and closes within this statement, while the delete is
    // pending in the other store.
    EXPECT_TRUE(OpenStore()->HasKey("x"));  // not flushed yet
    ASSERT_TRUE(store->Flush());
  }
  {
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("x"));
    EXPECT_EQ(store->GetInt("y"), 2);

    // DeleteAll, then writes after it: the flush empties the table before applying them.
    store->DeleteAll();
    // DeleteAll shows in memory at once, although the file keeps its rows until the flush.
    EXPECT_FALSE(store->HasKey("y"));
    store->SetInt("w", 4);
    // Written and deleted again after DeleteAll, so it must never reach the file, while "w" must
    // outlive the emptying of the table.
    store->SetInt("gone", 5);
    store->DeleteKey("gone");
    EXPECT_EQ(OpenStore()->GetString("z"), "three");  // not flushed yet
    ASSERT_TRUE(store->Flush());
  }
  auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(store->HasKey("y"));
  EXPECT_FALSE(store->HasKey("z"));
  EXPECT_FALSE(store->HasKey("gone"));
  EXPECT_EQ(store->GetInt("w"), 4);
}

TEST_F(PreferenceStoreFileTest, ClosingFlushesPendingChanges) {
  // No Flush call: the temporary store is destroyed at the end of the statement, and closing it
  // writes the change.
  OpenStore()->SetInt("k", 11);
  EXPECT_EQ(OpenStore()->GetInt("k"), 11);
}

TEST_F(PreferenceStoreFileTest, FailedFlushKeepsChangesForTheNextFlush) {
  auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  store->SetInt("k", 1);

  // Another connection holds the write lock past the busy timeout.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, not at the first write, so the flush below
  // cannot get it.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture capture;
  EXPECT_FALSE(store->Flush());
  EXPECT_TRUE(capture.ContainsFragment("flush failed"));
  EXPECT_TRUE(capture.ContainsFragment(path_.string()));
  // Releases the write lock, so that the next flush can go through.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // Nothing is set again before this flush. Reading k as 1 afterwards shows that the failed one
  // kept the change pending.
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(OpenStore()->GetInt("k"), 1);
}

// A writer killed at a random moment, mid-transaction or not, leaves the state of its last
// completed flush: every key of that flush agrees on the round number.
TEST_F(PreferenceStoreFileTest, KilledWriterLeavesTheLastFlush) {
  // With 300 bytes of padding a round writes at least 64 * 300 = 19,200 bytes, more than one
  // 4096-byte page, so a half-written flush would leave keys of different rounds.
  constexpr int kKeys = 64;
  const std::string padding(300, 'p');
  // The value names its round and key: round 3, key 5 gives "3:5" followed by the padding.
  auto expected = [&](int round, int k) { return std::to_string(round) + ":" + std::to_string(k) + padding; };

  const unsigned seed = std::random_device{}();
  // The trace prints the seed with a failure, so the same delays can be drawn again.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 40000);

  int last = 0;
  for (int attempt = 0; attempt < 6; ++attempt) {
    // The child reports its first completed flush through this pipe.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child loops until it is killed. It leaves by _exit on failure, so the test program's
    // exit handlers and destructors do not run a second time in the copy.
    if (pid == 0) {
      close(ready[0]);
      auto store = PreferenceStore::Open(path_);
      if (!store) _exit(2);
      int round = store->GetInt("round");
      for (bool first = true;; first = false) {
        ++round;
        for (int k = 0; k < kKeys; ++k) store->SetString("key" + std::to_string(k), expected(round, k));
        // The round number goes into the same flush as the keys it describes, so the two must
        // agree after a crash.
        store->SetInt("round", round);
        if (!store->Flush()) _exit(3);
        if (first && write(ready[1], "r", 1) != 1) _exit(4);
      }
    }
    // The parent gives up its write end, so if the child dies before reporting, read returns 0
    // instead of blocking for ever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "writer did not flush";
    close(ready[0]);
    // Waits between 0 and 40 ms, so the kill can land while values are being set, during a flush
    // or between two.
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Death by signal is the expected end. An exit code tells what broke instead: 2 the open, 3
    // the flush, 4 the write to the pipe.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);

    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    const int round = store->GetInt("round");
    // The writer completed at least one flush before the kill, so the round must grow: after a
    // last round of 5 it is 6 or more.
    EXPECT_GT(round, last);
    for (int k = 0; k < kKeys; ++k) {
      ASSERT_EQ(store->GetString("key" + std::to_string(k)), expected(round, k)) << "key " << k;
    }
    last = round;
  }
}

TEST_F(PreferenceStoreFileTest, UnusableFilesGiveAClearError) {
  // A real store with several pages whose b-tree pages are then overwritten.
  const fs::path corrupt = dir_ / "corrupt.db";
  {
    auto store = PreferenceStore::Open(corrupt);
    ASSERT_NE(store, nullptr);
    // 400 values of 100 bytes make 40,000 bytes, enough to fill pages well past the range
    // overwritten below.
    for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
    ASSERT_TRUE(store->Flush());
  }
  {
    std::fstream f(corrupt, std::ios::in | std::ios::out | std::ios::binary);
    // Overwrites bytes 4096 to 12287, which are pages 2 and 3 at a page size of 4096. The header
    // in page 1 survives, so the file still looks like a database and the damage lies in its
    // content.
    f.seekp(4096);
    const std::string junk(8192, '\xA5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  const fs::path newer = dir_ / "newer.db";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(newer.c_str(), &db), SQLITE_OK);
    // The store writes user_version 1, so 99 stands for a schema from a later build.
    sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const fs::path garbage = dir_ / "garbage.db";
  WriteFile(garbage, std::string(3000, 'g'));
  const fs::path folder = dir_ / "folder.db";
  fs::create_directory(folder);
  // A regular file used as a folder in the last case, so no database can be created below it.
  const fs::path plainFile = dir_ / "plain";
  WriteFile(plainFile, "x");

  struct Case {
    const char* name;
    fs::path path;
    // A fragment the error must contain, next to the full path of the file.
    const char* reason;
  };
  const Case cases[] = {
      {"garbage", garbage, "not a database"},
      {"corrupt", corrupt, "damaged"},
      {"directory", folder, "directory"},
      {"newer schema", newer, "newer version"},
      {"inside a file", plainFile / "prefs.db", "unable to open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(PreferenceStore::Open(c.path, &error), nullptr);
    EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }

  // Without an error string the message goes to the log.
  LogCapture capture;
  EXPECT_EQ(PreferenceStore::Open(garbage), nullptr);
  // Exactly one line: the failure is logged once, at error level, with the path in it.
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
  EXPECT_NE(capture.Lines()[0].text.find(garbage.string()), std::string::npos);
}

namespace {
// Gives the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// ASSERT macros need a function that returns void. A failure here leaves this helper, but the
// calling test goes on.
void Sql(const fs::path& p, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}
}  // namespace

// Files that are not a store of ours are moved aside whole (never deleted, never written) and a
// fresh store opens in their place.
TEST_F(PreferenceStoreFileTest, UnusableStoresAreSetAsideForAFreshOne) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"garbage", [&](const fs::path& p) { WriteFile(p, std::string(3000, 'g')); }, "not a database"},
      {"damaged",
       [&](const fs::path& p) {
         {
           // The rows are written when the store closes at the end of this block, which has to
           // happen before the bytes are overwritten.
           auto store = PreferenceStore::Open(p);
           for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
         }
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096);
         const std::string junk(8192, '\xA5');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       },
       "damaged"},
      {"another program's database", [](const fs::path& p) { Sql(p, "CREATE TABLE notes (t TEXT)"); },
       "another kind"},
      {"other columns",
       [](const fs::path& p) { Sql(p, "CREATE TABLE prefs (key TEXT, value BLOB); PRAGMA user_version=1"); },
       "other columns"},
      {"no table", [](const fs::path& p) { Sql(p, "PRAGMA user_version=1"); }, "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case in an empty folder, so files set aside by the previous case cannot mix with
    // this one.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(path_);
    const std::string before = ReadBytes(path_);

    LogCapture capture;
    std::string error;
    std::string aside;
    auto store = PreferenceStore::OpenOrSetAside(path_, &error, &aside);
    ASSERT_NE(store, nullptr) << error;
    // The fallback shows that the new store is empty; the write and flush after it show that it is
    // usable.
    EXPECT_EQ(store->GetInt("round", -1), -1);
    store->SetInt("round", 1);
    EXPECT_TRUE(store->Flush());

    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(fs::path(aside).parent_path(), dir_);
    // rfind with position 0 tests for a prefix: the file keeps its name and gains a suffix, in the
    // same folder.
    EXPECT_EQ(fs::path(aside).filename().string().rfind("prefs.db.unreadable-", 0), 0u) << aside;
    EXPECT_EQ(ReadBytes(aside), before);
    EXPECT_TRUE(capture.ContainsFragment(c.reason));
    EXPECT_TRUE(capture.ContainsFragment(aside));
    for (const LogLine& line : capture.Lines()) EXPECT_EQ(line.level, LogLevel::Error) << line.text;
  }

  // A second bad file set aside in the same second does not replace the first one.
  WriteFile(path_, "first bad file, and then some more bytes to make it look like something");
  std::string first, second, error;
  // The returned store is a temporary and closes at once, so path_ can be overwritten with the
  // second bad file.
  PreferenceStore::OpenOrSetAside(path_, &error, &first);
  WriteFile(path_, "second bad file, and then some more bytes to make it look like something");
  PreferenceStore::OpenOrSetAside(path_, &error, &second);
  ASSERT_FALSE(first.empty());
  ASSERT_NE(first, second);
  EXPECT_EQ(ReadBytes(first).substr(0, 5), "first");
  EXPECT_EQ(ReadBytes(second).substr(0, 6), "second");
}

// A newer store may hold progress that a newer build reads, and a locked store belongs to a
// running game: both stay where they are, untouched, and the open fails with the reason.
TEST_F(PreferenceStoreFileTest, NewerAndLockedStoresAreLeftAlone) {
  // Version 2 is just one above the store's own 1, the smallest step that must count as newer.
  Sql(path_, "CREATE TABLE prefs (key TEXT PRIMARY KEY, v); PRAGMA user_version=2");
  const std::string newer = ReadBytes(path_);
  std::string error;
  std::string aside;
  StoreProblem problem = StoreProblem::None;
  EXPECT_EQ(PreferenceStore::Open(path_, &error, &problem), nullptr);
  EXPECT_EQ(problem, StoreProblem::Newer);
  EXPECT_EQ(PreferenceStore::OpenOrSetAside(path_, &error, &aside), nullptr);
  EXPECT_NE(error.find("newer version"), std::string::npos) << error;
  EXPECT_TRUE(aside.empty());
  // Byte equality shows that neither open wrote to the file.
  EXPECT_EQ(ReadBytes(path_), newer);

  fs::remove(path_);
  OpenStore()->SetInt("k", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  // In WAL mode BEGIN EXCLUSIVE still lets readers in. The exclusive locking mode shuts them out
  // too, so the open itself meets the lock.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(PreferenceStore::OpenOrSetAside(path_, &error, &aside), nullptr);
  EXPECT_NE(error.find("locked"), std::string::npos) << error;
  EXPECT_TRUE(aside.empty());
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  // In exclusive locking mode the COMMIT alone does not give up the file locks; closing the
  // connection does.
  sqlite3_close(other);
  EXPECT_EQ(OpenStore()->GetInt("k"), 1);
}

// A write that the disk refuses (here: past the process's file size limit, as a full disk would)
// fails the flush, marks the store as failing and keeps the changes; what was stored before stays
// readable, and the next flush that succeeds clears the mark.
TEST_F(PreferenceStoreFileTest, RefusedWritesMarkTheStoreUntilAFlushSucceeds) {
  auto store = OpenStore();
  store->SetString("kept", "stored before the disk filled");
  ASSERT_TRUE(store->Flush());
  EXPECT_FALSE(store->FlushFailing());

  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the oversized write return an error that
  // the store can handle.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  // The limit applies to each file the process writes. It leaves 64 KiB above the present size,
  // far too little for the 512 KiB value.
  limited.rlim_cur = static_cast<rlim_t>(fs::file_size(path_) + 64 * 1024);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  store->SetString("big", std::string(512 * 1024, 'b'));
  LogCapture capture;
  // The result is kept and checked later, so that the limit and the signal are restored before a
  // failed check can end the test.
  const bool flushed = store->Flush();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  signal(SIGXFSZ, SIG_DFL);

  EXPECT_FALSE(flushed);
  EXPECT_TRUE(store->FlushFailing());
  EXPECT_FALSE(store->FlushError().empty());
  EXPECT_TRUE(capture.ContainsFragment("flush failed"));
  {
    std::string error;
    // A second store opened while the first is failing sees the last good flush: "kept" is there,
    // "big" is not.
    auto reader = PreferenceStore::Open(path_, &error);
    ASSERT_NE(reader, nullptr) << error;
    EXPECT_EQ(reader->GetString("kept"), "stored before the disk filled");
    EXPECT_FALSE(reader->HasKey("big"));
  }
  // "big" is not set again, so this flush can only write the change kept from the failed one.
  EXPECT_TRUE(store->Flush());
  EXPECT_FALSE(store->FlushFailing());
  EXPECT_TRUE(store->FlushError().empty());
  store.reset();
  EXPECT_EQ(OpenStore()->GetString("big").size(), 512u * 1024u);
}

// A folder that is full or read-only: the open fails with a message that names the folder and
// the cause (needs a small tmpfs: root in a mount namespace that allows it).
TEST_F(PreferenceStoreFileTest, FullOrReadOnlyFolderIsNamedWithTheCause) {
  const fs::path mount = dir_ / "disk";
  fs::create_directory(mount);
  if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  // A store made before the disk filled: opening it again needs room for its log.
  {
    std::string error;
    auto store = PreferenceStore::Open(mount / "old.db", &error);
    ASSERT_NE(store, nullptr) << error;
    store->SetString("LD", "progress");
  }
  {
    std::ofstream fill(mount / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  std::string error;
  EXPECT_EQ(PreferenceStore::OpenOrSetAside(mount / "prefs.db", &error), nullptr);
  EXPECT_NE(error.find("\"" + mount.string() + "\" is full"), std::string::npos) << error;
  auto old = PreferenceStore::OpenOrSetAside(mount / "old.db", &error);
  if (!old) {
    EXPECT_NE(error.find("\"" + mount.string() + "\" is full"), std::string::npos) << error;
  }

  fs::remove(mount / "filler");
  fs::remove(mount / "old.db");
  fs::remove(mount / "prefs.db");
  ASSERT_EQ(::mount("tmpfs", mount.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
  EXPECT_EQ(PreferenceStore::OpenOrSetAside(mount / "prefs.db", &error), nullptr);
  EXPECT_NE(error.find("\"" + mount.string() + "\" cannot be written"), std::string::npos) << error;
  umount2(mount.c_str(), MNT_DETACH);
}

// Saves of a large record, again and again: the write-ahead log stays near one save's size
// instead of growing towards SQLite's default of 4 MB before it is copied back.
TEST_F(PreferenceStoreFileTest, TheWriteAheadLogStaysSmallAcrossFlushes) {
  auto store = OpenStore();
  const fs::path wal = path_.string() + "-wal";
  uintmax_t largest = 0;
  for (int i = 0; i < 60; ++i) {
    store->SetString("LD", std::string(20 * 1024, static_cast<char>('a' + i % 26)));
    ASSERT_TRUE(store->Flush());
    std::error_code ec;
    largest = std::max(largest, fs::file_size(wal, ec));
  }
  // A 20 KB text takes six 4 KB pages; 60 flushes without the copy-back would leave 1.4 MB.
  EXPECT_LT(largest, 160u * 1024u);
  EXPECT_EQ(OpenStore()->GetString("LD"), std::string(20 * 1024, static_cast<char>('a' + 59 % 26)));
}

// A game that quits right after a flush leaves it in the store's file itself, with no log left
// over: the copy still being made off the game's thread is finished before the store closes.
TEST_F(PreferenceStoreFileTest, AFlushRightBeforeTheStoreClosesIsInTheFileItself) {
  const std::string big(30 * 1024, 'k');
  for (int round = 0; round < 3; ++round) {
    {
      auto store = OpenStore();
      store->SetInt("NXL", round);
      ASSERT_TRUE(store->Flush());
      store->SetString("LS", big + std::to_string(round));
      ASSERT_TRUE(store->Flush());
    }
    EXPECT_FALSE(fs::exists(path_.string() + "-wal")) << "round " << round;
    // Opened as it stands, without a log: what the file alone holds.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(("file:" + path_.string() + "?immutable=1").c_str(), &raw,
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr),
              SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT length(text_value) FROM prefs WHERE key = 'LS'", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(q, 0), static_cast<int>(big.size() + 1)) << "round " << round;
    sqlite3_finalize(q);
    sqlite3_close_v2(raw);
    EXPECT_EQ(OpenStore()->GetInt("NXL"), round);
  }
}

// A new store and its companions are readable by the player only.
TEST_F(PreferenceStoreFileTest, ANewStoreIsPrivate) {
  auto store = OpenStore();
  store->SetInt("NXL", 1);
  ASSERT_TRUE(store->Flush());
  for (const fs::path& file : {path_, fs::path(path_.string() + "-wal")}) {
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << file;
  }
}

// Reading only: beside a game that holds the store open and writes on, and from a folder that
// cannot be written (needs a small tmpfs: root in a mount namespace that allows it).
TEST_F(PreferenceStoreFileTest, AReadOnlyStoreReadsBesideAWriterAndFromAReadOnlyFolder) {
  std::string error;
  EXPECT_NE(PreferenceStore::OpenReadOnly(dir_ / "none.db", &error), nullptr) << "nothing saved reads empty";
  EXPECT_FALSE(fs::exists(dir_ / "none.db"));

  auto writer = OpenStore();
  writer->SetString("LD", "first");
  ASSERT_TRUE(writer->Flush());
  {
    auto reader = PreferenceStore::OpenReadOnly(path_, &error);
    ASSERT_NE(reader, nullptr) << error;
    EXPECT_EQ(reader->GetString("LD"), "first");
    reader->SetString("LD", "from the reader");
    EXPECT_FALSE(reader->Flush());
    writer->SetString("LD", "second");
    EXPECT_TRUE(writer->Flush()) << "the reader never blocks the game";
  }
  EXPECT_EQ(PreferenceStore::OpenReadOnly(path_, &error)->GetString("LD"), "second");
  writer.reset();
  EXPECT_EQ(OpenStore()->GetString("LD"), "second") << "the reader wrote nothing";

  const fs::path mount = dir_ / "disk";
  fs::create_directory(mount);
  if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  {
    auto store = PreferenceStore::Open(mount / "prefs.db", &error);
    ASSERT_NE(store, nullptr) << error;
    store->SetString("LD", "kept");
  }
  ASSERT_EQ(::mount("tmpfs", mount.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"), 0);
  auto reader = PreferenceStore::OpenReadOnly(mount / "prefs.db", &error);
  EXPECT_NE(reader, nullptr) << error;
  if (reader) {
    EXPECT_EQ(reader->GetString("LD"), "kept");
  }
  reader.reset();
  umount2(mount.c_str(), MNT_DETACH);
}

TEST_F(PreferenceStoreFileTest, GlobalAccessorFallsBackToMemory) {
  // With nothing installed, Prefs() still gives a working store, kept in memory and named
  // ":memory:".
  InstallPrefs(nullptr);
  Prefs().SetInt("NXL", 3);
  EXPECT_EQ(Prefs().GetInt("NXL"), 3);
  EXPECT_EQ(Prefs().Path(), fs::path(":memory:"));

  InstallPrefs(OpenStore());
  EXPECT_EQ(Prefs().Path(), path_);
  // Values set in the memory store are not carried over into the installed one.
  EXPECT_FALSE(Prefs().HasKey("NXL"));
  Prefs().SetInt("NXL", 8);
  InstallPrefs(nullptr);  // closing the installed store flushes it
  EXPECT_EQ(OpenStore()->GetInt("NXL"), 8);
}

}  // namespace
}  // namespace engine
