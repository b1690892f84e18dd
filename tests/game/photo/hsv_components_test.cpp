// GetHsvComponents: the same three numbers as ColorExtension for every colour, eight at a time or
// one at a time (counts that are not a multiple of eight).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/photo/color_extension.h"
#include "game/photo/hsv_components.h"
#include "game/photo/palette_quantizer.h"

namespace {

TEST(HsvComponents, AgreeWithColorExtension) {
  // Every red and green byte against a spread of blue bytes (greys, ties between the largest
  // channels and black included), then random colours with any alpha.
  std::vector<uint32_t> keys;
  for (uint32_t r = 0; r < 256; ++r) {
    for (uint32_t g = 0; g < 256; ++g) {
      for (uint32_t b : {0u, 1u, 77u, 128u, 200u, 254u, 255u}) keys.push_back(r << 24 | g << 16 | b << 8 | 0xffu);
      keys.push_back(r << 24 | g << 16 | r << 8 | 0x10u);
      keys.push_back(r << 24 | g << 16 | g << 8 | 0u);
    }
  }
  std::mt19937 rng(6);
  for (int n = 0; n < 100003; ++n) keys.push_back(static_cast<uint32_t>(rng()));
  std::vector<facet::HsvComponents> out(keys.size());
  facet::GetHsvComponents(keys.data(), keys.size(), out.data());
  for (size_t k = 0; k < keys.size(); ++k) {
    const engine::Color c = facet::PaletteQuantizer::FromArgb(keys[k]);
    ASSERT_EQ(out[k].h, facet::ColorExtension::GetHue(c)) << std::hex << keys[k];
    ASSERT_EQ(out[k].s, facet::ColorExtension::GetSaturation(c)) << std::hex << keys[k];
    ASSERT_EQ(out[k].v, facet::ColorExtension::GetBrightness(c)) << std::hex << keys[k];
  }
}

}  // namespace
