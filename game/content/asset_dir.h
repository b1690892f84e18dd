#pragma once
#include <filesystem>

namespace facet {

/// The folder the game's assets are read from: the environment variable FACET_ASSET_DIR when set
/// and not empty, else the folder the build was configured with.
std::filesystem::path AssetDir();

}  // namespace facet
