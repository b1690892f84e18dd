#pragma once
// One game per data folder: the game keeps its whole record in memory and writes it whole, so two
// games on one folder would erase each other's progress. The lock is an advisory lock on a file
// in the folder, held for as long as the lock object lives (and let go by the system when the
// process ends, however it ends).
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
 public:
  /// The name of the lock file in the data folder.
  static constexpr const char* kFileName = "facet.lock";

  /// Takes the lock on `folder` without waiting. Null when another process holds it (`heldElsewhere`
  /// set) or the lock file cannot be opened (`error` says why).
  static std::unique_ptr<DataFolderLock> TryAcquire(const std::filesystem::path& folder, std::string* error,
                                                    bool* heldElsewhere = nullptr);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
