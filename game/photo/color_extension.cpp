/*
 * Reads one component from RgbToHsv and scales it to a whole number, so 0.5 gives 127.
 */
#include "game/photo/color_extension.h"

#include <cmath>

#include "game/photo/hsv.h"

namespace facet {

int ColorExtension::Scaled(float v) {
  const float t = v * 255.0f;
  // Written as a negation so that NaN, which fails every comparison, is caught too; casting it to
  // int would be undefined.
  if (!(t > -1e9f)) return -1000000000;
  if (t > 1e9f) return 1000000000;
  return static_cast<int>(t);
}

int ColorExtension::GetHue(const engine::Color& color) { return Scaled(RgbToHsv(color).h); }
int ColorExtension::GetSaturation(const engine::Color& color) { return Scaled(RgbToHsv(color).s); }
int ColorExtension::GetBrightness(const engine::Color& color) { return Scaled(RgbToHsv(color).v); }

}  // namespace facet
