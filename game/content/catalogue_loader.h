#pragma once
// Loads a level catalogue from its folder: assets/levels/<catalogue>/ holds the pictures (PNG) and
// manifest.json, which lists the levels in order:
//   {"catalogue":"quick","groupNames":["Level 1",...],
//    "levels":[{"id":"cat","picture":"cat.png","requiresRewardedVideo":false,"theme":"Animals"},...]}
// "theme" is optional.
// A level's id must be its picture's file name without extension, and unique in the catalogue.
#include <filesystem>
#include <string>
#include <string_view>

#include "game/level/diamond_level_definitions.h"

namespace facet {

/// Catalogue names: the quick one (small pictures) and the slow one (larger pictures).
inline constexpr std::string_view kQuickCatalogue = "quick";
inline constexpr std::string_view kSlowCatalogue = "slow";

/// The largest level picture, in pixels across and down: every pixel is a tile of the canvas,
/// which is built and measured to play smoothly up to this size. Larger pictures are refused.
inline constexpr int kMaxLevelPictureSide = 256;
inline constexpr engine::DecodeLimits kLevelPictureLimits{kMaxLevelPictureSide, kMaxLevelPictureSide,
                                                          size_t{kMaxLevelPictureSide} * kMaxLevelPictureSide * 4};

struct CatalogueLoadResult {
  /// The levels in manifest order; empty when loading failed.
  DiamondLevelDefinitions definitions;
  /// The catalogue's name as its manifest gives it.
  std::string name;
  /// Empty on success; otherwise what is wrong, naming the file.
  std::string error;

  bool ok() const { return error.empty(); }
};

/// Loads and checks the catalogue in `folder`. A level whose entry or picture is bad (a missing,
/// undecodable or too large picture, an id that does not match its picture's file name, a
/// duplicate id, a picture path outside the folder) keeps its place as an unavailable level
/// (DiamondLevel::Available() false) with one error logged that names the file and the reason.
/// A missing or malformed manifest, or one whose levels are all unavailable, gives a result with
/// no levels and an error, which is also logged. Never throws.
CatalogueLoadResult LoadCatalogue(const std::filesystem::path& folder);

/// The folder of the catalogue `name`: AssetDir()/levels/<name>.
std::filesystem::path CatalogueFolder(std::string_view name);

/// LoadCatalogue(CatalogueFolder(name)).
CatalogueLoadResult LoadCatalogueNamed(std::string_view name);

}  // namespace facet
