#pragma once
// Copies a write-ahead SQLite store's committed log back into its file on a thread of its own, on
// a connection of its own. The copy syncs the log to the disk first and the file after it, so the
// disk's sync time (tens to hundreds of milliseconds on a busy disk) is spent off the thread that
// commits; that thread's commits only write the log, which a killed process already keeps.
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace engine {

class WalCheckpointWorker {
 public:
  /// Opens a second connection to the store at `path` (already in write-ahead mode) and starts the
  /// thread. Null when the connection cannot be opened or the thread cannot start.
  static std::unique_ptr<WalCheckpointWorker> Start(const std::filesystem::path& path);
  /// Finishes the copy asked for last, then closes the connection.
  ~WalCheckpointWorker();
  WalCheckpointWorker(const WalCheckpointWorker&) = delete;
  WalCheckpointWorker& operator=(const WalCheckpointWorker&) = delete;

  /// Asks for a copy of everything committed so far; returns at once.
  void Request();
  /// Waits until every copy asked for so far has been made.
  void WaitUntilDone();
  /// Whether a copy asked for is still to be made.
  bool Busy();

 private:
  explicit WalCheckpointWorker(sqlite3* db);
  void Run();

  sqlite3* db_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  unsigned long long asked_ = 0;
  unsigned long long made_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace engine
