/*
 * Converts colours between red, green, blue and hue, saturation, value by plain arithmetic,
 * without shared state; hue is a position among six sectors, scaled to 0..1.
 */
#include "game/photo/hsv.h"

#include <algorithm>
#include <cmath>

namespace facet {

Hsv RgbToHsv(const engine::Color& c) {
  const float max = std::max({c.r, c.g, c.b});
  const float min = std::min({c.r, c.g, c.b});
  const float delta = max - min;
  Hsv out;
  out.v = max;
  out.s = max != 0.0f ? delta / max : 0.0f;
  // Greys leave here with hue 0, before the divisions by delta.
  if (delta == 0.0f) return out;
  float sector;
  if (max == c.r) {
    sector = (c.g - c.b) / delta;
    // Reds leaning to blue start negative: (1, 0, 0.5) gives -0.5, then 5.5, a hue of about 0.917.
    if (sector < 0.0f) sector += 6.0f;
  } else if (max == c.g) {
    sector = 2.0f + (c.b - c.r) / delta;
  } else {
    sector = 4.0f + (c.r - c.g) / delta;
  }
  out.h = sector / 6.0f;
  return out;
}

engine::Color HsvToRgb(const Hsv& hsv) {
  const float h6 = hsv.h * 6.0f;
  const float whole = std::floor(h6);
  const float f = h6 - whole;
  const float v = hsv.v;
  const float p = v * (1.0f - hsv.s);
  const float q = v * (1.0f - hsv.s * f);
  const float t = v * (1.0f - hsv.s * (1.0f - f));
  // Hues outside 0..1 wrap around; one that is not a number falls into the red sector.
  const float wrapped = whole - 6.0f * std::floor(whole / 6.0f);
  const int sector = std::isfinite(wrapped) ? std::clamp(static_cast<int>(wrapped), 0, 5) : 0;
  switch (sector) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

}  // namespace facet
