#include "engine/storage/pictures_folder.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

namespace engine {
namespace {

std::mutex mutex;
std::optional<std::filesystem::path> chosen;

/// What `xdg-user-dir PICTURES` prints, without its line end; empty when it cannot run. The
/// command line is fixed: nothing from outside goes into it.
std::filesystem::path AskDesktop() {
  FILE* pipe = popen("xdg-user-dir PICTURES 2>/dev/null", "r");
  if (!pipe) return {};
  std::string out;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  if (status != 0 || out.empty() || out.front() != '/') return {};
  return out;
}

}  // namespace

void SetPicturesFolder(const std::filesystem::path& path) {
  std::lock_guard lock(mutex);
  if (path.empty())
    chosen.reset();
  else
    chosen = path;
}

std::filesystem::path PicturesFolder() {
  std::lock_guard lock(mutex);
  if (!chosen) {
    std::filesystem::path asked = AskDesktop();
    if (asked.empty()) {
      const char* home = std::getenv("HOME");
      asked = std::filesystem::path(home && *home ? home : "/") / "Pictures";
    }
    chosen = asked;
  }
  return *chosen;
}

}  // namespace engine
