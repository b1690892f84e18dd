// PaletteSearch: every fast path gives the plain rule's answer (PaletteQuantizer::GetNearestColor),
// ties to the earlier entry included, on palettes that fill the table path's groups partly,
// exactly and past the table's limit.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game/photo/color_palette.h"
#include "game/photo/palette_quantizer.h"
#include "game/photo/palette_search.h"

namespace {

using engine::Color;
using facet::PaletteQuantizer;
using facet::PaletteSearch;

Color Bytes(std::mt19937& rng, int lo, int hi, uint8_t alpha) {
  std::uniform_int_distribution<int> c(lo, hi);
  return Color::FromBytes(static_cast<uint8_t>(c(rng)), static_cast<uint8_t>(c(rng)), static_cast<uint8_t>(c(rng)),
                          alpha);
}

TEST(PaletteSearch, AgreesWithThePlainRuleOnEveryPath) {
  std::mt19937 rng(4);
  for (size_t size : {1u, 2u, 15u, 16u, 17u, 32u, 33u, 63u, 64u, 65u, 200u}) {
    // Dark entries, some repeated far apart (ties between groups of sixteen and of eight), one
    // translucent alpha among them.
    std::vector<Color> palette;
    for (size_t k = 0; k < size; ++k) palette.push_back(Bytes(rng, 0, 120, k % 7 == 3 ? 128 : 255));
    for (size_t k = 19; k < size; k += 19) palette[k] = palette[k - 17];
    PaletteSearch search;
    search.Set(palette);
    EXPECT_EQ(search.FastForBytes(), size <= PaletteSearch::kMaxTableEntries) << size;

    std::vector<Color> colors;
    for (int n = 0; n < 400; ++n) colors.push_back(Bytes(rng, 0, 255, n % 5 == 0 ? 0 : 255));
    for (const Color& p : palette) colors.push_back(p);  // exact matches, repeated entries
    // Between two entries: equal terms on both sides where the channels allow.
    for (size_t k = 1; k < size; ++k) {
      const Color& a = palette[k - 1];
      const Color& b = palette[k];
      colors.push_back(Color::FromBytes(static_cast<uint8_t>((a.R8() + b.R8()) / 2), a.G8(), a.B8(), a.A8()));
    }
    // Far from every entry: the distance passes 65535.
    colors.push_back(Color(1, 1, 1, 0));
    for (const Color& c : colors) {
      const int expected = PaletteQuantizer::GetNearestColor(c, palette);
      uint32_t rgba = 0;
      ASSERT_TRUE(facet::ColorPalette::PackBytes(c, &rgba));
      ASSERT_EQ(search.NearestBytes(c, rgba), expected) << size << " entries";
      ASSERT_EQ(search.Nearest(c), expected) << size << " entries";
    }
    // Colours that are not whole bytes, some outside 0..1, take the other paths.
    std::uniform_real_distribution<float> any(-1.5f, 2.5f);
    for (int n = 0; n < 200; ++n) {
      const Color c(any(rng), any(rng), any(rng), n % 2 ? 1.0f : any(rng));
      ASSERT_EQ(search.Nearest(c), PaletteQuantizer::GetNearestColor(c, palette)) << size << " entries";
    }
  }
}

TEST(PaletteSearch, KeepsTheTablesOffForPalettesOutsideByteRange) {
  // A term of an entry outside 0..1 does not fit the table's 16 bits; such a palette is searched
  // another way, with the same answers.
  const std::vector<Color> palette = {Color(1.5f, 0, 0, 1), Color(0, 0, 0, 1), Color(-0.5f, 1, 1, 1)};
  PaletteSearch search;
  search.Set(palette);
  EXPECT_FALSE(search.FastForBytes());
  for (int v = 0; v < 256; v += 5) {
    const Color c = Color::FromBytes(static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), 40, 255);
    uint32_t rgba = 0;
    ASSERT_TRUE(facet::ColorPalette::PackBytes(c, &rgba));
    EXPECT_EQ(search.NearestBytes(c, rgba), PaletteQuantizer::GetNearestColor(c, palette)) << v;
  }
  PaletteSearch empty;
  empty.Set({});
  uint32_t rgba = 0;
  ASSERT_TRUE(facet::ColorPalette::PackBytes(Color(1, 0, 0, 1), &rgba));
  EXPECT_EQ(empty.NearestBytes(Color(1, 0, 0, 1), rgba), 0);
  EXPECT_EQ(empty.Nearest(Color(0.3f, 0, 0, 1)), 0);
}

}  // namespace
