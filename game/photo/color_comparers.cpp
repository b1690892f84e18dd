/*
 * Picks the ColorExtension number on which both equality and hash rest, so colours that compare
 * equal also have equal hashes.
 */
#include "game/photo/color_comparers.h"

#include "game/photo/color_extension.h"

namespace facet {

int ColorComparer::Key(const engine::Color& color) const {
  switch (component_) {
    case HsvComponent::Hue: return ColorExtension::GetHue(color);
    case HsvComponent::Saturation: return ColorExtension::GetSaturation(color);
    case HsvComponent::Brightness: break;
  }
  return ColorExtension::GetBrightness(color);
}

}  // namespace facet
