/*
 * Appends text to a log-like file and keeps one older generation beside it.
 */
#include "engine/storage/rotating_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace engine {

std::filesystem::path RotatedName(const std::filesystem::path& path) {
  return path.parent_path() / (path.stem().string() + ".1" + path.extension().string());
}

bool AppendRotating(const std::filesystem::path& path, std::string_view text, size_t maxBytes) {
  struct stat st {};
  // An empty file is never moved. With maxBytes 100, 90 bytes plus 10 stay in place, while 90 plus
  // 20 move the file aside first.
  if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
      static_cast<size_t>(st.st_size) + text.size() > maxBytes) {
    std::rename(path.c_str(), RotatedName(path).c_str());
  }
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ok = true;
  // One write may take only part of the text, so what remains is tried again.
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return close(fd) == 0 && ok;
}

}  // namespace engine
