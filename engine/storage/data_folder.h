#pragma once
// The folder where the game keeps its files (preference store, photo library, log).
#include <filesystem>
#include <string>

namespace engine {

/// Uses `path` as the data folder from now on (the --data-dir option). An empty path goes back to
/// the default folder.
void SetDataFolder(const std::filesystem::path& path);

/// True when a data folder was set with SetDataFolder (the run keeps all its files there).
bool DataFolderChosen();

/// The data folder: the one set with SetDataFolder, else $XDG_DATA_HOME/facet (when that variable
/// holds an absolute path), else $HOME/.local/share/facet. The first use of each folder creates
/// it when missing; a failure is logged as an error and the path is returned all the same.
std::filesystem::path DataFolder();

/// Creates the data folder (and its parents) when missing, the folder itself readable by its
/// owner only (0700). Returns false and sets `error` to a
/// message naming the folder when it cannot be created or is not a folder.
bool EnsureDataFolder(std::string* error = nullptr);

}  // namespace engine
