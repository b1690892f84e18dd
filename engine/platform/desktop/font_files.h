#pragma once
// Where the font files are: below fonts/ of the XDG data folders, as the desktop keeps them.
#include <filesystem>
#include <string>

namespace engine {

/// The first regular file named `file` below the fonts/ folder of $XDG_DATA_HOME (by default
/// ~/.local/share), then of each folder of $XDG_DATA_DIRS (by default /usr/local/share:/usr/share),
/// searched through at any depth; empty when there is none.
std::filesystem::path FindFontFile(const std::string& file);

}  // namespace engine
