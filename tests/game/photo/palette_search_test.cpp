// PaletteSearch: every path (the byte tables, the eight-at-a-time search, each with and without
// the vector units, and the plain rule) gives the answer of a plain nearest search written here,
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

// The first palette entry with the smallest sum of squared, truncated channel differences.
long PlainDistance(const Color& c, const Color& p) {
  const long d[4] = {static_cast<long>((c.r - p.r) * 255), static_cast<long>((c.g - p.g) * 255),
                     static_cast<long>((c.b - p.b) * 255), static_cast<long>((c.a - p.a) * 255)};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3];
}
int PlainNearest(const Color& c, const std::vector<Color>& palette) {
  long best = -1;
  int index = 0;
  for (size_t k = 0; k < palette.size(); ++k) {
    const long sum = PlainDistance(c, palette[k]);
    if (best < 0 || sum < best) {
      best = sum;
      index = static_cast<int>(k);
    }
  }
  return index;
}

// Runs the body once with the vector units and once without; restores them after.
class BothUnits : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { PaletteSearch::UseVectorUnits(GetParam()); }
  void TearDown() override { PaletteSearch::UseVectorUnits(true); }
};
INSTANTIATE_TEST_SUITE_P(PaletteSearch, BothUnits, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "VectorUnits" : "ScalarLoops"; });

TEST_P(BothUnits, TiesGoToTheEarlierEntryWhereverTheEntriesSit) {
  // A colour as far from two entries (the same colour twice), at positions inside one group of
  // eight or sixteen, across groups and at the last place of a padded group; every other entry is
  // far away.
  const Color entry = Color::FromBytes(100, 50, 50, 255);
  const Color between = Color::FromBytes(120, 50, 50, 255);
  const Color offBytes(120.0f / 255.0f, 50.0f / 255.0f, 50.5f / 255.0f, 1.0f);  // not whole bytes
  ASSERT_LT(PlainDistance(between, entry), PlainDistance(between, Color(1, 1, 1, 0)));
  struct Case {
    size_t size, first, second;
  };
  const std::vector<Case> cases = {{2, 0, 1}, {8, 6, 7}, {9, 7, 8}, {17, 15, 16}, {17, 16, 3}, {40, 33, 2}, {64, 63, 62}, {100, 99, 70}};
  for (const Case& c : cases) {
    std::vector<Color> palette(c.size, Color(1, 1, 1, 0));
    palette[c.first] = entry;
    palette[c.second] = entry;
    const int expected = static_cast<int>(std::min(c.first, c.second));
    PaletteSearch search;
    search.Set(palette);
    uint32_t rgba = 0;
    ASSERT_TRUE(facet::ColorPalette::PackBytes(between, &rgba));
    EXPECT_EQ(search.NearestBytes(between, rgba), expected) << c.size << " entries at " << c.first << ", " << c.second;
    EXPECT_EQ(search.Nearest(between), expected) << c.size << " entries at " << c.first << ", " << c.second;
    EXPECT_EQ(search.Nearest(offBytes), expected) << c.size << " entries at " << c.first << ", " << c.second;
  }
}

TEST_P(BothUnits, AgreesWithAPlainSearchOnEveryPath) {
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
      const int expected = PlainNearest(c, palette);
      uint32_t rgba = 0;
      ASSERT_TRUE(facet::ColorPalette::PackBytes(c, &rgba));
      ASSERT_EQ(search.NearestBytes(c, rgba), expected) << size << " entries";
      ASSERT_EQ(search.Nearest(c), expected) << size << " entries";
    }
    // Colours that are not whole bytes, some outside 0..1, take the other paths.
    std::uniform_real_distribution<float> any(-1.5f, 2.5f);
    for (int n = 0; n < 200; ++n) {
      const Color c(any(rng), any(rng), any(rng), n % 2 ? 1.0f : any(rng));
      ASSERT_EQ(search.Nearest(c), PlainNearest(c, palette)) << size << " entries";
      ASSERT_EQ(PaletteQuantizer::GetNearestColor(c, palette), PlainNearest(c, palette)) << size << " entries";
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
    EXPECT_EQ(search.NearestBytes(c, rgba), PlainNearest(c, palette)) << v;
  }
  PaletteSearch empty;
  empty.Set({});
  uint32_t rgba = 0;
  ASSERT_TRUE(facet::ColorPalette::PackBytes(Color(1, 0, 0, 1), &rgba));
  EXPECT_EQ(empty.NearestBytes(Color(1, 0, 0, 1), rgba), 0);
  EXPECT_EQ(empty.Nearest(Color(0.3f, 0, 0, 1)), 0);
}

}  // namespace
