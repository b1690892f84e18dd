/*
 * Picks the asset and translation folders by trying candidate places in a fixed order. Nothing is
 * cached: AssetDir() and AssetDirOrigin() each search afresh, so they agree only while the
 * environment and the disk stay unchanged.
 */
#include "game/content/asset_dir.h"

#include <cstdlib>
#include <system_error>

#include "engine/storage/program_folder.h"

namespace facet {
namespace {

// The origin points to string literals, so callers may keep it and must not free it.
struct Found {
  std::filesystem::path path;
  const char* origin;
};

Found FindAssets() {
  // Taken without checking that the folder exists, so a mistyped path does not fall through to the
  // next candidate.
  if (const char* fromEnv = std::getenv("FACET_ASSET_DIR"); fromEnv && *fromEnv) return {fromEnv, "FACET_ASSET_DIR"};
#ifdef FACET_INSTALLED_ASSETS
  // An installed game: the catalogues lie in share/facet beside bin/.
  if (const std::filesystem::path program = engine::ProgramFolder(); !program.empty()) {
    const std::filesystem::path installed = (program / FACET_INSTALLED_ASSETS).lexically_normal();
    std::error_code ec;
    // The error_code overload turns a failed lookup into false instead of an exception, and the
    // search goes on.
    if (std::filesystem::is_directory(installed / "levels", ec)) return {installed, "installed"};
  }
#endif
#ifdef FACET_ASSET_DIR
  return {FACET_ASSET_DIR, "source tree"};
#else
  return {"assets", "source tree"};
#endif
}

}  // namespace

std::filesystem::path AssetDir() { return FindAssets().path; }

const char* AssetDirOrigin() { return FindAssets().origin; }

std::filesystem::path LocaleDir() {
  const std::filesystem::path beside = AssetDir() / "locale";
  std::error_code ec;
  if (std::filesystem::is_directory(beside, ec)) return beside;
#ifdef FACET_BUILD_LOCALE_DIR
  return FACET_BUILD_LOCALE_DIR;
#else
  return beside;
#endif
}

}  // namespace facet
