#pragma once
// Writing a file so that nothing but a regular file (or a new name) is ever replaced: the data
// goes into a temporary file made beside the target, exclusively and never through a link, and
// is renamed over the target only once it is whole. A device, a folder or a link at the target is
// refused, and a link planted where the temporary file would be is never followed (its name is
// new each time). Temporary files are named ".<target name>.<process id>.<random>.part"; those
// left by a process that is gone (killed mid-write) are removed by the next write in that folder.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

/// True when `target` is missing or a regular file (not a link); else false and `error` says what
/// is in the way.
bool CheckOutputTarget(const std::filesystem::path& target, std::string* error);

/// A temporary file for one write of `target`. Removed when destroyed unless committed.
class TemporaryOutput {
 public:
  /// Checks the target (CheckOutputTarget), removes stale temporary files of it and creates the
  /// temporary file with `mode` (less the umask). On failure `Ok()` is false and `error` set.
  TemporaryOutput(const std::filesystem::path& target, mode_t mode, std::string* error);
  ~TemporaryOutput();
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  bool Ok() const { return fd_ >= 0 || committed_; }
  /// The open file (write with ::write) and its name, for writers that open it by name.
  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }
  /// Writes all of `data`; false with the reason.
  bool Write(const void* data, size_t size, std::string* error);
  /// Syncs the file to disk, closes it and renames it over the target (checked again first).
  bool Commit(std::string* error);

 private:
  std::filesystem::path target_;
  std::filesystem::path path_;
  int fd_ = -1;
  bool committed_ = false;
};

/// Writes `size` bytes to `target` through a TemporaryOutput. False with the reason (naming the
/// file) when the target is refused or the write fails; the target is then as it was.
bool WriteFileSafely(const std::filesystem::path& target, const void* data, size_t size, std::string* error,
                     mode_t mode = 0644);

/// Removes the temporary files in the folder of `target` (of any target there) whose process is
/// gone.
void RemoveStaleTemporaries(const std::filesystem::path& target);

/// Renames `from` to `to` unless something is at `to` already (never replacing it). False with
/// the reason otherwise.
bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);

}  // namespace engine
