#pragma once
// The player's pictures folder, where the photo picker looks: the one set with SetPicturesFolder,
// else what `xdg-user-dir PICTURES` prints (the desktop's own setting), else $HOME/Pictures.
#include <filesystem>

namespace engine {

/// Uses `path` as the pictures folder from now on (tests); an empty path goes back to asking the
/// desktop.
void SetPicturesFolder(const std::filesystem::path& path);

/// The pictures folder; the desktop is asked once per run. It may not exist.
std::filesystem::path PicturesFolder();

}  // namespace engine
