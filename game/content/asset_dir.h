#pragma once
#include <filesystem>

namespace facet {

/// The folder the game's assets are read from, the first of: the environment variable
/// FACET_ASSET_DIR when set and not empty; `share/facet` of the installed game, found from the
/// program's own folder (`bin/../share/facet` when installed to the usual folders); the source tree's `assets/` the build was
/// configured in, for a developer's build run from its build folder.
std::filesystem::path AssetDir();

/// Where AssetDir() comes from, for the start log: "FACET_ASSET_DIR", "installed" or "source tree".
const char* AssetDirOrigin();

/// The folder of the translation catalogues (`<code>/LC_MESSAGES/facet.mo`): `locale/` of
/// AssetDir() where it has one (the installed game), else the one the build compiled them into.
std::filesystem::path LocaleDir();

}  // namespace facet
