#include "game/photo/frame_reduction.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "game/photo/color_palette.h"
#include "game/photo/diamond_color_utility.h"
#include "game/photo/median_cut.h"

namespace facet {

bool UpdateTexture(const engine::Picture& from, engine::Picture& to) {
  const int size = to.Width();
  if (size <= 0 || to.Height() != size) {
    engine::log::Warningf("UpdateTexture needs a square target picture, not {}x{}", to.Width(), to.Height());
    return false;
  }
  const int width = from.Width();
  const int height = from.Height();
  const int side = std::min(width, height);
  const int left = width > height ? (width - height) / 2 : 0;
  const int bottom = height > width ? (height - width) / 2 : 0;
  const int step = side / size;
  if (step == 0) return false;

  // Called on every camera frame: the buffers keep their memory from one frame to the next (up to
  // 256 x 256 pixels; a larger target gets buffers of its own).
  struct Buffers {
    std::vector<engine::Color> samples;
    std::vector<uint32_t> entryOfSample;
    ColorPalette palette;
  };
  thread_local Buffers kept;
  const size_t count = static_cast<size_t>(size) * static_cast<size_t>(size);
  Buffers own;
  Buffers& buffers = count <= ColorPalette::kKeptScratch ? kept : own;
  std::vector<engine::Color>& samples = buffers.samples;
  std::vector<uint32_t>& entryOfSample = buffers.entryOfSample;
  ColorPalette& palette = buffers.palette;

  samples.resize(count);
  // A camera frame holds 8-bit words: only the samples become colours.
  const uint32_t* words = from.Bytes();
  const engine::Color* frame = words ? nullptr : from.GetPixels().data();
  for (int j = 0; j < size; ++j) {
    const size_t row = static_cast<size_t>(bottom + j * step) * static_cast<size_t>(width) + static_cast<size_t>(left);
    engine::Color* out = samples.data() + static_cast<size_t>(j) * static_cast<size_t>(size);
    for (int i = 0; i < size; ++i) {
      const size_t at = row + static_cast<size_t>(i) * static_cast<size_t>(step);
      if (words) {
        const uint32_t w = words[at];
        out[i] = engine::Color::FromBytes(w & 0xffu, (w >> 8) & 0xffu, (w >> 16) & 0xffu, w >> 24);
      } else {
        out[i] = frame[at];
      }
    }
  }

  // GetPalette, keeping for every sample the position of its colour so that writing back needs
  // no second lookup.
  median_cut::CollectDistinct(samples, palette, &entryOfSample);
  if (count > DiamondColorUtility::MAX_UNREDUCED_PIXELS) {
    median_cut::CutEntries(palette, DiamondColorUtility::MEDIAN_CUT_GENERATIONS);
  }
  const auto& entries = palette.Entries();
  for (size_t k = 0; k < count; ++k) samples[k] = entries[entryOfSample[k]].value;
  to.SetPixels(samples);
  return true;
}

}  // namespace facet
