/*
 * Replaces files by writing a temporary neighbour and renaming it over the target. WriteFileSafely
 * takes a TemporaryOutput through its steps: the constructor checks the target, clears leftovers
 * and creates the file, Write fills it, and Commit syncs, closes, checks again and renames. After
 * a failed Write or Commit the destructor removes the temporary. RenameWithoutReplacing stands
 * apart and moves an existing file to a name that must be free.
 */
#include "engine/storage/safe_write.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Reason(int err) { return std::strerror(err); }

/// ".<name>.<pid>." — the part of a temporary name before its random letters.
std::string TemporaryPrefix(const fs::path& target, pid_t pid) {
  return "." + target.filename().string() + "." + std::to_string(pid) + ".";
}

}  // namespace

bool CheckOutputTarget(const fs::path& target, std::string* error) {
  struct stat st {};
  // lstat looks at the name itself, so a link is refused even when it leads to a regular file or
  // nowhere.
  if (lstat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    if (error) *error = "\"" + target.string() + "\" cannot be checked: " + Reason(errno);
    return false;
  }
  if (S_ISREG(st.st_mode)) return true;
  if (error) {
    const char* what = S_ISDIR(st.st_mode)   ? "a folder"
                       : S_ISLNK(st.st_mode) ? "a link"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                    : "not a regular file";
    *error = "\"" + target.string() + "\" is " + what + "; only a regular file or a new name can be written";
  }
  return false;
}

void RemoveStaleTemporaries(const fs::path& target) {
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // ".<name>.<pid>.<6 random>.part", of any target in the folder (a photo library's pictures each
  // have a name of their own): only the files of a process that no longer runs.
  constexpr size_t kTail = 1 + 6 + 5;  // ".XXXXXX.part"
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length test comes first so that the indexes after it stay in range; the shortest name
    // let through has 1 + 12 + 2 = 15 characters.
    if (name.size() < 1 + kTail + 2 || name[0] != '.' || name.compare(name.size() - 5, 5, ".part") != 0 ||
        name[name.size() - kTail] != '.') {
      continue;
    }
    const size_t pidEnd = name.size() - kTail;
    // For ".a.png.123.AbCdEf.part" (22 characters) pidEnd is 10 and pidStart 6, which leaves
    // "123"; searching backwards passes over the dots in the target's own name.
    const size_t pidStart = name.rfind('.', pidEnd - 1);
    if (pidStart == std::string::npos || pidStart == 0 || pidStart + 1 >= pidEnd) continue;
    const std::string digits = name.substr(pidStart + 1, pidEnd - pidStart - 1);
    // Nine digits at most keep the number within a 32-bit pid_t.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    if (pid <= 0) continue;
    // Signal 0 sends nothing and only tests for the process. ESRCH alone proves it gone; EPERM
    // means it runs under another user, so its file stays.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) fs::remove(it->path(), ignored);
  }
}

TemporaryOutput::TemporaryOutput(const fs::path& target, mode_t mode, std::string* error) : target_(target) {
  if (!CheckOutputTarget(target, error)) return;
  RemoveStaleTemporaries(target);
  std::string name = (target.parent_path() / (TemporaryPrefix(target, getpid()) + "XXXXXX.part")).string();
  // mkstemp creates the file with O_EXCL: a name that exists, a planted link included, is never
  // opened; it picks another.
  const int fd = mkostemps(name.data(), 5, O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (error) *error = "cannot create a file in \"" + target.parent_path().string() + "\": " + Reason(err);
    return;
  }
  // umask can be read only by setting it, hence the clear and restore. mkostemps creates with
  // 0600, so fchmod applies the asked mode: 0644 under a umask of 027 becomes 0640.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, mode & ~mask);
  fd_ = fd;
  path_ = name;
}

TemporaryOutput::~TemporaryOutput() {
  if (fd_ >= 0) close(fd_);
  if (!committed_ && !path_.empty()) unlink(path_.c_str());
}

bool TemporaryOutput::Write(const void* data, size_t size, std::string* error) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing would repeat forever, so 0 is reported as a full disk.
    if (n <= 0) {
      if (error) *error = "cannot write \"" + target_.string() + "\": " + Reason(n < 0 ? errno : ENOSPC);
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool TemporaryOutput::Commit(std::string* error) {
  if (fd_ < 0) {
    // A reason the constructor has already put there is kept.
    if (error && error->empty()) *error = "no file to write \"" + target_.string() + "\" into";
    return false;
  }
  // The sync must precede the rename, or a crash could leave the target's name on data that never
  // reached the disk. Each errno is saved before the next call can overwrite it.
  const bool synced = fsync(fd_) == 0;
  const int syncErr = errno;
  const bool closed = close(fd_) == 0;
  const int closeErr = errno;
  // The descriptor is released even when close reports an error, so the destructor must not close
  // that number again.
  fd_ = -1;
  if (!synced || !closed) {
    if (error) *error = "cannot write \"" + target_.string() + "\": " + Reason(synced ? closeErr : syncErr);
    return false;
  }
  // Checked again: something may have been put at the target while the data was written.
  if (!CheckOutputTarget(target_, error)) return false;
  if (rename(path_.c_str(), target_.c_str()) != 0) {
    if (error) *error = "cannot write \"" + target_.string() + "\": " + Reason(errno);
    return false;
  }
  committed_ = true;
  return true;
}

bool WriteFileSafely(const fs::path& target, const void* data, size_t size, std::string* error, mode_t mode) {
  TemporaryOutput out(target, mode, error);
  return out.Ok() && out.Write(data, size, error) && out.Commit(error);
}

bool RenameWithoutReplacing(const fs::path& from, const fs::path& to, std::string* error) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  int err = errno;
  if (err == EINVAL || err == ENOSYS) {
    // A file system without the exclusive rename: a hard link refuses an existing name too.
    if (link(from.c_str(), to.c_str()) == 0) {
      // Both names now lead to the file; if the old one cannot go, the new one is withdrawn.
      if (unlink(from.c_str()) == 0) return true;
      err = errno;
      unlink(to.c_str());
    } else {
      err = errno;
    }
  }
  if (error) *error = "cannot rename \"" + from.string() + "\" to \"" + to.string() + "\": " + Reason(err);
  return false;
}

}  // namespace engine
