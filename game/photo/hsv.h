#pragma once
// Hue, saturation and value of a colour in the hexcone model, and the way back.
#include "engine/core/color.h"

namespace facet {

struct Hsv {
  float h = 0.0f;  ///< hue in 0..1 (0 is red; greys have hue 0)
  float s = 0.0f;  ///< (max - min) / max; 0 for black
  float v = 0.0f;  ///< the largest of red, green and blue
};

/// Hexcone hue, saturation and value of red, green and blue (alpha is ignored).
Hsv RgbToHsv(const engine::Color& c);
/// Six-sector conversion back to red, green and blue, without limiting anything: a saturation
/// above 1 gives channels below 0. Alpha of the result is 1.
engine::Color HsvToRgb(const Hsv& hsv);

}  // namespace facet
