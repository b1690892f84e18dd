#pragma once
// A camera's RGB frame (3 bytes a pixel, rows from the top, `bytesPerLine` apart) as the 8-bit words
// a Picture holds (Picture::SwapBytes): red in bits 0..7, then green, blue and an opaque alpha, rows
// from the bottom.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// Fills `out` (resized to width x height) from `rgb`.
void RgbFrameToWords(const uint8_t* rgb, int width, int height, int bytesPerLine, std::vector<uint32_t>& out);

}  // namespace engine
