// The import palette: colours no closer than a player can tell apart, well separated colours kept,
// every pixel given the palette colour that looks nearest, and never more colours than asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/image/color_difference.h"
#include "game/photo/perceptual_palette.h"

namespace {

using engine::Color;

std::vector<Color> Repeat(const std::vector<Color>& colours, int times) {
  std::vector<Color> out;
  for (int t = 0; t < times; ++t) out.insert(out.end(), colours.begin(), colours.end());
  return out;
}

/// A brown photo: wood-like shades of brown with fine grain, the kind that came out as chips of
/// one brown.
std::vector<Color> Browns() {
  std::vector<Color> out;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const float t = 0.5f + 0.5f * std::sin(x * 0.3f + y * 0.05f), grain = ((x * 7 + y * 11) % 9) / 255.0f;
      out.push_back(Color::FromBytes(static_cast<uint8_t>(90 + 70 * t + grain * 255), static_cast<uint8_t>(55 + 45 * t),
                                     static_cast<uint8_t>(25 + 25 * t)));
    }
  return out;
}

float SmallestPair(const std::vector<Color>& palette) {
  float smallest = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < palette.size(); ++i)
    for (size_t j = i + 1; j < palette.size(); ++j) smallest = std::min(smallest, engine::DeltaE2000(palette[i], palette[j]));
  return smallest;
}

TEST(PerceptualPalette, ColoursStayApartAndEveryPixelTakesTheNearest) {
  struct Case {
    const char* name;
    std::vector<Color> pixels;
    int maxColours;
    size_t fewestColours;
  };
  const Case cases[] = {
      // Two reds a player cannot tell apart (about 1 apart) become one chip; blue stays.
      {"near reds", Repeat({Color::FromBytes(200, 40, 40), Color::FromBytes(202, 41, 40), Color::FromBytes(30, 60, 200)}, 40),
       8, 2},
      {"browns", Browns(), 16, 2},
      {"browns, few colours", Browns(), 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    facet::PerceptualPaletteOptions options;
    options.maxColours = c.maxColours;
    const facet::PerceptualPalette p = facet::ReducePerceptually(c.pixels, options);
    EXPECT_LE(p.colours.size(), static_cast<size_t>(c.maxColours));
    EXPECT_GE(p.colours.size(), c.fewestColours);
    if (std::string(c.name) == "near reds") {
      EXPECT_EQ(p.colours.size(), 2u);
    }
    EXPECT_GE(SmallestPair(p.colours), 8.0f);
    ASSERT_EQ(p.indexOfPixel.size(), c.pixels.size());
    for (size_t i = 0; i < c.pixels.size(); ++i) {
      const float mine = engine::DeltaE2000(c.pixels[i], p.colours[p.indexOfPixel[i]]);
      for (const Color& other : p.colours) ASSERT_LE(mine, engine::DeltaE2000(c.pixels[i], other) + 1e-3f) << i;
    }
  }
}

TEST(PerceptualPalette, WellSeparatedColoursAreKeptAsTheyAre) {
  const std::vector<Color> six = {Color::FromBytes(230, 30, 30),  Color::FromBytes(30, 160, 40), Color::FromBytes(30, 60, 220),
                                  Color::FromBytes(250, 220, 40), Color::FromBytes(20, 20, 20),  Color::FromBytes(240, 240, 240)};
  facet::PerceptualPaletteOptions options;
  options.maxColours = 8;
  const facet::PerceptualPalette p = facet::ReducePerceptually(Repeat(six, 25), options);
  ASSERT_EQ(p.colours.size(), 6u);
  for (size_t i = 0; i < six.size(); ++i) {
    const Color got = p.colours[p.indexOfPixel[i]];
    EXPECT_NEAR(got.R8(), six[i].R8(), 1) << i;
    EXPECT_NEAR(got.G8(), six[i].G8(), 1) << i;
    EXPECT_NEAR(got.B8(), six[i].B8(), 1) << i;
  }
  // Asked for fewer colours than there are, it gives that many.
  options.maxColours = 4;
  EXPECT_EQ(facet::ReducePerceptually(Repeat(six, 25), options).colours.size(), 4u);
  EXPECT_TRUE(facet::ReducePerceptually({}, options).colours.empty());
}

TEST(Lab, BackToSrgbWithinOneLevel) {
  for (int r = 0; r < 256; r += 51)
    for (int g = 0; g < 256; g += 51)
      for (int b = 0; b < 256; b += 51) {
        const Color c = Color::FromBytes(r, g, b);
        const Color back = engine::FromLab(engine::ToLab(c));
        EXPECT_NEAR(back.R8(), r, 1);
        EXPECT_NEAR(back.G8(), g, 1);
        EXPECT_NEAR(back.B8(), b, 1);
      }
}

}  // namespace
