/*
 * Resolves the asset folder afresh on each call.
 */
#include "game/content/asset_dir.h"

#include <cstdlib>

namespace facet {

std::filesystem::path AssetDir() {
  if (const char* fromEnv = std::getenv("FACET_ASSET_DIR"); fromEnv && *fromEnv) return fromEnv;
#ifdef FACET_ASSET_DIR
  return FACET_ASSET_DIR;
#else
  // Relative, so it depends on the working directory.
  return "assets";
#endif
}

}  // namespace facet
