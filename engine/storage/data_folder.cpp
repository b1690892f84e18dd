#include "engine/storage/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct FolderState {
  fs::path chosen;   // set with SetDataFolder
  fs::path ensured;  // the last folder that was created or found
};

FolderState& State() {
  static FolderState state;
  return state;
}

const char* NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

fs::path Resolve() {
  if (!State().chosen.empty()) return State().chosen;
  // XDG base directories must be absolute; a relative value is ignored.
  if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / "facet";
  }
  const char* home = NonEmptyEnv("HOME");
  if (!home) {
    // Without HOME, the home directory comes from the password entry of the real user id.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) home = pw->pw_dir;
  }
  if (home) return fs::path(home) / ".local" / "share" / "facet";
  return fs::current_path() / "facet-data";
}

}  // namespace

void SetDataFolder(const fs::path& path) { State().chosen = path; }

bool DataFolderChosen() { return !State().chosen.empty(); }

fs::path DataFolder() {
  fs::path folder = Resolve();
  // A failed attempt leaves the remembered folder unchanged, so the next call tries and logs
  // again.
  if (State().ensured != folder) {
    std::string error;
    if (!EnsureDataFolder(&error)) log::Error(error);
  }
  return folder;
}

bool EnsureDataFolder(std::string* error) {
  const fs::path folder = Resolve();
  std::error_code ec;
  // A new folder is the player's own (it holds their photos): 0700. An existing one is left as
  // it is, for a folder given with --data-dir may be shared on purpose.
  const bool existed = fs::exists(folder, ec);
  fs::create_directories(folder, ec);
  if (!ec && !existed) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (!ec && fs::is_directory(folder, ec)) {
    State().ensured = folder;
    return true;
  }
  if (error) {
    *error = "Cannot create the data folder \"" + folder.string() + "\": " +
             (ec ? ec.message() : std::string("a file of that name is in the way"));
  }
  return false;
}

}  // namespace engine
