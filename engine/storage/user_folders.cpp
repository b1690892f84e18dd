/*
 * Resolves per-user folders from the environment and the desktop's own settings file.
 * DesktopUserFolder and StateFolder both start from an XDG variable and fall back to the home
 * folder, with an empty path when neither is absolute. StateFolder then uses a folder under the
 * current directory, while DesktopUserFolder passes the empty path on.
 */
#include "engine/storage/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

fs::path Home() {
  // A relative or empty HOME is passed over for the password database entry.
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

// An XDG base folder: the variable when it is absolute, else `fallback` below the home folder.
fs::path BaseFolder(const char* variable, const char* fallback) {
  if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
  const fs::path home = Home();
  return home.empty() ? fs::path() : home / fallback;
}

// The value of a line `XDG_<NAME>_DIR="..."`: "$HOME/rest" or an absolute path, with backslash
// escapes; empty for any other form.
fs::path ReadValue(const std::string& quoted, const fs::path& home) {
  if (quoted.size() < 2 || quoted.front() != '"') return {};
  std::string value;
  bool closed = false;
  for (size_t i = 1; i < quoted.size(); ++i) {
    // The backslash is dropped and the next character taken as it is, so an escaped quote does not
    // close the value.
    if (quoted[i] == '\\' && i + 1 < quoted.size()) {
      value += quoted[++i];
    } else if (quoted[i] == '"') {
      closed = true;
      break;
    } else {
      value += quoted[i];
    }
  }
  if (!closed) return {};
  if (value == "$HOME") return home;
  if (value.rfind("$HOME/", 0) == 0) return home.empty() ? fs::path() : home / value.substr(6);
  if (!value.empty() && value[0] == '/') return value;
  return {};
}

}  // namespace

fs::path DesktopUserFolder(const std::string& name) {
  const fs::path config = BaseFolder("XDG_CONFIG_HOME", ".config");
  if (config.empty()) return {};
  std::ifstream in(config / "user-dirs.dirs");
  const fs::path home = Home();
  const std::string key = "XDG_" + name + "_DIR=";
  fs::path found;
  std::string line;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    found = ReadValue(line.substr(start + key.size()), home);  // the last line for a name counts
  }
  if (found.empty()) return {};
  found = found.lexically_normal();
  // Both spellings are compared because normalising keeps a trailing slash: "$HOME/" becomes
  // "/home/u/", which differs from "/home/u".
  if (!home.empty() && (found == home.lexically_normal() || found == (home / "").lexically_normal())) return {};
  return found;
}

fs::path StateFolder() {
  const fs::path state = BaseFolder("XDG_STATE_HOME", ".local/state");
  return state.empty() ? fs::current_path() / "facet-state" : state / "facet";
}

std::string PathForPlayer(const fs::path& path) {
  const std::string home = Home().string();
  const std::string text = path.string();
  // The prefix must be followed by a slash or the end: with home "/home/u", "/home/u/x" becomes
  // "~/x" but "/home/u2/x" stays. A home of "/" or none shortens nothing.
  if (home.size() > 1 && text.rfind(home, 0) == 0 && (text.size() == home.size() || text[home.size()] == '/'))
    return "~" + text.substr(home.size());
  return text;
}

}  // namespace engine
