#pragma once
// How different two colours look: the CIEDE2000 colour difference of two sRGB colours (D65 white,
// CIELAB). About 1 is the smallest difference a person notices side by side; 10 and more reads as
// another shade.
#include "engine/core/color.h"

namespace engine {

/// CIELAB lightness L* (0..100), a*, b* of an sRGB colour (alpha ignored).
struct Lab {
  float L = 0, a = 0, b = 0;
};
Lab ToLab(const Color& srgb);
/// The sRGB colour of a CIELAB colour, each channel limited to 0..1; alpha 1.
Color FromLab(const Lab& lab);

/// The CIEDE2000 difference between two sRGB colours (kL = kC = kH = 1).
float DeltaE2000(const Color& x, const Color& y);
float DeltaE2000(const Lab& x, const Lab& y);

}  // namespace engine
