/*
 * Runs WAL checkpoints on a background thread, driven by two counters under one mutex. Request
 * raises asked_ and wakes Run, which copies with the mutex released and then sets made_ to the
 * count it started from. WaitUntilDone and Busy compare the two.
 */
#include "engine/storage/wal_checkpoint_worker.h"

#include <sqlite3.h>

#include <system_error>

namespace engine {

std::unique_ptr<WalCheckpointWorker> WalCheckpointWorker::Start(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // A failed open can still hand back a connection, which must be closed.
    sqlite3_close_v2(db);
    return nullptr;
  }
  std::unique_ptr<WalCheckpointWorker> worker(new WalCheckpointWorker(db));
  try {
    worker->thread_ = std::thread([w = worker.get()] { w->Run(); });
  } catch (const std::system_error&) {
    // The worker's destructor runs here and, finding no thread to join, just closes the
    // connection.
    return nullptr;
  }
  return worker;
}

WalCheckpointWorker::WalCheckpointWorker(sqlite3* db) : db_(db) {}

WalCheckpointWorker::~WalCheckpointWorker() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  sqlite3_close_v2(db_);
}

void WalCheckpointWorker::Request() {
  {
    std::lock_guard lock(mutex_);
    ++asked_;
  }
  wake_.notify_one();
}

void WalCheckpointWorker::WaitUntilDone() {
  std::unique_lock lock(mutex_);
  const unsigned long long target = asked_;
  done_.wait(lock, [&] { return made_ >= target; });
}

bool WalCheckpointWorker::Busy() {
  std::lock_guard lock(mutex_);
  return made_ < asked_;
}

void WalCheckpointWorker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || made_ < asked_; });
    if (made_ == asked_) return;  // stopping with nothing left to copy
    // Taken before unlocking: if asked_ goes from 3 to 4 during the copy, made_ becomes 3 and the
    // loop goes round again.
    const unsigned long long target = asked_;
    lock.unlock();
    // Passive: a commit in progress is never waited for; what it adds is copied at the next ask.
    sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    lock.lock();
    made_ = target;
    done_.notify_all();
  }
}

}  // namespace engine
