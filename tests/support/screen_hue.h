#pragma once
// Telling a surface on the screen by its hue: light and shading change its brightness, not its hue.
#include <algorithm>
#include <cmath>

#include "engine/core/color.h"

namespace facet::e2e {

/// Hue in degrees and saturation (max - min) of a colour.
inline void HueSat(const engine::Color& c, float& hue, float& sat) {
  const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  sat = mx - mn;
  hue = 0.0f;
  if (sat <= 0.0f) return;
  if (mx == c.r) hue = 60.0f * std::fmod((c.g - c.b) / sat + 6.0f, 6.0f);
  else if (mx == c.g) hue = 60.0f * ((c.b - c.r) / sat + 2.0f);
  else hue = 60.0f * ((c.r - c.g) / sat + 4.0f);
}

/// A saturated screen pixel (max - min above 0.25) within `degrees` of the hue of `want`.
inline bool SameHue(const engine::Color& got, const engine::Color& want, float degrees = 25.0f) {
  float h, s, wh, ws;
  HueSat(got, h, s);
  HueSat(want, wh, ws);
  const float d = std::abs(h - wh);
  return s > 0.25f && std::min(d, 360.0f - d) < degrees;
}

}  // namespace facet::e2e
