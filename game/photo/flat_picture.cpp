/*
 * Finds the lowest and highest 8-bit value of each colour channel over the picture and compares
 * each gap with the spread.
 */
#include "game/photo/flat_picture.h"

#include <algorithm>

namespace facet {

bool IsFlatPicture(const engine::Picture& picture, int spread) {
  // With no pixels the bounds stay inverted, a gap of -255.
  int lo[3] = {255, 255, 255};
  int hi[3] = {0, 0, 0};
  for (const engine::Color& c : picture.GetPixels()) {
    const int v[3] = {c.R8(), c.G8(), c.B8()};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], v[k]);
      hi[k] = std::max(hi[k], v[k]);
    }
  }
  for (int k = 0; k < 3; ++k) {
    if (hi[k] - lo[k] > spread) return false;
  }
  return true;
}

}  // namespace facet
