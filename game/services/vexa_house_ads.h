#pragma once
// The house ads the desktop layer shows in its ad overlays: a few cards of our own that promote
// the game's features, each with a title, a line of text, an accent colour and pixel artwork
// drawn in code (shown with point filtering, so every pixel reads as a diamond).
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/image/picture.h"

namespace facet {

struct VexaHouseAd {
  std::string title;
  std::string body;
  engine::Color accent;
  /// Pixel artwork of the card (made once and shared).
  engine::PicturePtr artwork;
  /// What a tap on the card leads to (VexaManager::onHouseAdChosen): kFeatureWax, kFeaturePhoto
  /// or kFeaturePowerUps.
  std::string feature;
};

inline constexpr const char* kFeatureWax = "wax";
inline constexpr const char* kFeaturePhoto = "photo";
inline constexpr const char* kFeaturePowerUps = "powerups";

/// The cards, in the order they take turns.
const std::vector<VexaHouseAd>& VexaHouseAds();

}  // namespace facet
