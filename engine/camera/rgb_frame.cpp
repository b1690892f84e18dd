/*
 * Repacks RGB bytes into words while turning the image upside down.
 */
#include "engine/camera/rgb_frame.h"

#include <cstddef>

namespace engine {

void RgbFrameToWords(const uint8_t* rgb, int width, int height, int bytesPerLine, std::vector<uint32_t>& out) {
  out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row) {
    // Stepping by bytesPerLine skips any padding after a row's pixels.
    const uint8_t* src = rgb + static_cast<size_t>(row) * static_cast<size_t>(bytesPerLine);
    // At height 480, source row 0 lands in output row 479.
    uint32_t* dst = out.data() + static_cast<size_t>(height - 1 - row) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      dst[x] = uint32_t{src[3 * x]} | uint32_t{src[3 * x + 1]} << 8 | uint32_t{src[3 * x + 2]} << 16 | 0xff000000u;
    }
  }
}

}  // namespace engine
