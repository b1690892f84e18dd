/*
 * Converts float colour channels to bytes, blends two colours and folds a colour into one hash.
 */
#include "engine/core/color.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {
// Rounds first and clamps after: 0.5 gives 127.5 and then 128, while 1.2 gives 306 and then 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }
uint32_t Bits(float v) {
  if (v == 0.0f) v = 0.0f;  // fold -0
  uint32_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}
}  // namespace

uint8_t Color::R8() const { return ToByte(r); }
uint8_t Color::G8() const { return ToByte(g); }
uint8_t Color::B8() const { return ToByte(b); }
uint8_t Color::A8() const { return ToByte(a); }

// t is not clamped, so values outside 0..1 extrapolate past x or y.
Color Color::Lerp(const Color& x, const Color& y, float t) {
  return Color(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t);
}

size_t ColorHash::operator()(const Color& c) const {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t v : {Bits(c.r), Bits(c.g), Bits(c.b), Bits(c.a)}) {
    h ^= v;
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h);
}

}  // namespace engine
