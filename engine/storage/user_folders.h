#pragma once
// The folders a Linux desktop keeps for the user: the pictures and videos folders it names, and
// the folder for a program's state (its logs).
#include <filesystem>
#include <string>

namespace engine {

/// The folder the user's desktop names `name` ("PICTURES", "VIDEOS", ...) in
/// $XDG_CONFIG_HOME/user-dirs.dirs (by default ~/.config/user-dirs.dirs), the file `xdg-user-dir`
/// reads. Empty when the file is missing, names none, or names the home folder itself (which the
/// desktop uses for "no such folder").
std::filesystem::path DesktopUserFolder(const std::string& name);

/// $XDG_STATE_HOME/facet when that variable holds an absolute path, else ~/.local/state/facet.
std::filesystem::path StateFolder();

/// `path` as a player reads it: the home folder written as "~".
std::string PathForPlayer(const std::filesystem::path& path);

}  // namespace engine
