/*
 * Looks a font up by file name in the XDG data folders, walking the disk anew on each call; the
 * user's own folder comes first and so wins over the system ones.
 */
#include "engine/platform/desktop/font_files.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// The fonts/ folders of the XDG data folders: $XDG_DATA_HOME (by default ~/.local/share), then
// each of $XDG_DATA_DIRS (by default /usr/local/share and /usr/share).
std::vector<std::filesystem::path> FontFolders() {
  std::vector<std::filesystem::path> folders;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // Relative paths are ignored, as the XDG base directory rules ask.
  if (dataHome && dataHome[0] == '/') folders.emplace_back(std::filesystem::path(dataHome) / "fonts");
  else if (home && home[0] == '/') folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
  for (size_t start = 0; start <= dirs.size();) {
    // Without a further colon, find returns npos and min cuts it to the length, so start then
    // passes the end and the loop stops.
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && dir[0] == '/') folders.emplace_back(std::filesystem::path(dir) / "fonts");
    start = end + 1;
  }
  return folders;
}

}  // namespace

std::filesystem::path FindFontFile(const std::string& file) {
  for (const std::filesystem::path& folder : FontFolders()) {
    // With an error code, a missing or unreadable folder ends its own search without throwing, and
    // the next folder is tried.
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      std::error_code typeError;
      if (it->path().filename() == file && it->is_regular_file(typeError)) return it->path();
    }
  }
  return {};
}

}  // namespace engine
