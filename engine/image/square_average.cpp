/*
 * Shrinks a square region of a picture to a small grid of colours by taking the plain mean of the
 * pixels under each block.
 */
#include "engine/image/square_average.h"

#include <algorithm>

namespace engine {

std::vector<Color> AverageSquare(const Picture& picture, int left, int bottom, int side, int size) {
  std::vector<Color> blocks(static_cast<size_t>(size) * size);
  const std::vector<Color>& px = picture.GetPixels();
  for (int j = 0; j < size; ++j) {
    // The max keeps a block at least one pixel high when size exceeds side: with side 2 and size 4
    // the blocks read rows 0, 0, 1, 1, so n below is never zero.
    const int y0 = bottom + j * side / size, y1 = std::max(y0 + 1, bottom + (j + 1) * side / size);
    for (int i = 0; i < size; ++i) {
      const int x0 = left + i * side / size, x1 = std::max(x0 + 1, left + (i + 1) * side / size);
      double r = 0, g = 0, b = 0;
      for (int y = y0; y < y1; ++y) {
        const Color* row = &px[static_cast<size_t>(y) * picture.Width()];
        for (int x = x0; x < x1; ++x) {
          r += row[x].r;
          g += row[x].g;
          b += row[x].b;
        }
      }
      const double n = static_cast<double>(x1 - x0) * (y1 - y0);
      blocks[static_cast<size_t>(j) * size + i] =
          Color(static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1.0f);
    }
  }
  return blocks;
}

}  // namespace engine
