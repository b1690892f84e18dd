#pragma once
// ColorExtension: a colour's hexcone hue, saturation and brightness (value) as whole numbers
// 0..255: the component times 255, truncated.
#include "engine/core/color.h"

namespace facet {

class ColorExtension {
 public:
  static int GetHue(const engine::Color& color);
  static int GetSaturation(const engine::Color& color);
  static int GetBrightness(const engine::Color& color);
  /// A component in 0..1 as those numbers: times 255, truncated toward zero (values far outside
  /// 0..1, or not numbers, give the ends of a wide range instead of overflowing).
  static int Scaled(float component);
};

}  // namespace facet
