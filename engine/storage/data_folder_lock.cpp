/*
 * Opens or creates the lock file, tries a non-blocking flock on it, and hands the descriptor to
 * the returned object, whose destructor closes it and so drops the lock.
 */
#include "engine/storage/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::unique_ptr<DataFolderLock> DataFolderLock::TryAcquire(const std::filesystem::path& folder, std::string* error,
                                                          bool* heldElsewhere) {
  if (heldElsewhere) *heldElsewhere = false;
  const std::filesystem::path path = folder / kFileName;
  // Never through a link: the lock file is ours, and is only ever opened, never written.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    const int err = errno;
    if (error) *error = "Cannot open the lock file \"" + path.string() + "\": " + std::strerror(err);
    return nullptr;
  }
  // The lock belongs to this open of the file, so a second call within the same process is refused
  // too.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may overwrite errno.
    const int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) {
      if (heldElsewhere) *heldElsewhere = true;
      if (error) *error = "Another Facet game is running on the data folder \"" + folder.string() + "\"";
    } else if (error) {
      *error = "Cannot lock \"" + path.string() + "\": " + std::strerror(err);
    }
    return nullptr;
  }
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

// The file stays on disk; unlinking it could let two games lock different files under one name.
DataFolderLock::~DataFolderLock() { close(fd_); }

}  // namespace engine
