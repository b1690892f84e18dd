// The colour side of DiamondColorUtility: YIQ conversions, the channel and saturation rules, the
// median cut behind GetPalette (checked against a plain sort-based cut) and the YIQ re-ordering.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "game/photo/diamond_color_utility.h"
#include "game/photo/hsv.h"

namespace {

using engine::Color;
using facet::ColorPalette;
using facet::DiamondColorUtility;
using facet::YIQColor;

// Checks the four channels one by one, alpha included. The checks do not stop the test, so a loop
// over cases goes on after a miss and `what` tells which case it was.
void ExpectNear(const Color& actual, const Color& expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
  EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}

// Writes the runs out one after the other, so the order of the runs is also the order in which the
// colours first appear. A count must not be negative, as it is cast to size_t.
std::vector<Color> Repeat(const std::vector<std::pair<Color, int>>& runs) {
  std::vector<Color> out;
  for (const auto& [c, n] : runs) out.insert(out.end(), static_cast<size_t>(n), c);
  return out;
}

// ---- YIQ ----

TEST(YIQColor, RoundTripsEveryColourWithinAThousandth) {
  // Steps of 0.1 from 0 to 1 on three channels give 11 x 11 x 11 = 1331 colours, with the corners
  // of the cube among them.
  for (int r = 0; r <= 10; ++r) {
    for (int g = 0; g <= 10; ++g) {
      for (int b = 0; b <= 10; ++b) {
        // Alpha runs through 0, 0.25, 0.5, 0.75 and 1 as b grows, so a conversion that dropped it
        // or set it to 1 would fail.
        const Color c(r / 10.0f, g / 10.0f, b / 10.0f, 0.25f * static_cast<float>(b % 5));
        const Color back = DiamondColorUtility::ToColor(YIQColor(c));
        ExpectNear(back, c, 0.001f, "rgb " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b));
      }
    }
  }
}

TEST(YIQColor, ConvertsWithTheNtscMatrixAndLimitsOnlyTheWayBack) {
  const YIQColor white = DiamondColorUtility::ToYIQ(Color(1, 1, 1, 0.5f));
  // The luma weights add up to 1 and the i and q weights to 0, so white has full luma and no
  // colour part.
  EXPECT_NEAR(white.y, 1.0f, 1e-6f);
  EXPECT_NEAR(white.i, 0.0f, 1e-6f);
  EXPECT_NEAR(white.q, 0.0f, 1e-6f);
  EXPECT_EQ(white.a, 0.5f);
  // Pure red reads out the red weight of each row of the matrix; green below does the same for i
  // and q.
  const YIQColor red(Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(red.y, 0.299f);
  EXPECT_FLOAT_EQ(red.i, 0.596f);
  EXPECT_FLOAT_EQ(red.q, 0.212f);
  const YIQColor green(Color(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(green.i, -0.275f);
  EXPECT_FLOAT_EQ(green.q, -0.523f);
  // Out of range values are limited to 0..1, alpha is not.
  const Color back = DiamondColorUtility::ToColor(YIQColor(1.5f, 0.0f, -0.5f, 1.5f));
  // Blue is 1.5 - 0.5 x 1.704 = 0.648 and stays as it is; red and green come out above 1 and are
  // cut to 1. Alpha 1.5 passes through.
  EXPECT_EQ(back, Color(1.0f, 1.0f, 0.648f, 1.5f));
  EXPECT_EQ(DiamondColorUtility::ToColor(YIQColor(-1.0f, 0.0f, 0.0f, -2.0f)), Color(0, 0, 0, -2.0f));
}

TEST(YIQColor, TextAndCompValue) {
  const YIQColor c(0.5f, 0.25f, -0.125f, 1.0f);
  EXPECT_EQ(c.ToString(), "Y: 0.5   I: 0.25   Q: -0.125   A: 1");
  // The mean of y, i and q with their signs: (0.5 + 0.25 - 0.125) / 3. Alpha has no part in it;
  // with it the sum would be 1.625.
  EXPECT_FLOAT_EQ(c.CompValue(), 0.625f / 3.0f);
}

// ---- Widest channel, saturation, average ----

TEST(DiamondColorUtility, MaxChannelTiesGoToGreenThenBlue) {
  struct Case {
    const char* name;
    std::vector<Color> colors;
    // The channel as a number: 0 red, 1 green, 2 blue.
    int expected;
  };
  // What counts is the range of a channel over the whole list, not the size of its values. In the
  // last case red runs from 0.1 to 0.9 between the second and third colour, a range of 0.8 against
  // 0.2 for green and 0 for blue. With one colour or none no channel is wider than green, so the
  // answer is 1.
  const std::vector<Case> cases = {
      {"red and green 0.5, blue 0.2", {Color(0, 0, 0), Color(0.5f, 0.5f, 0.2f)}, 1},
      {"red and blue 0.5, green 0.2", {Color(0, 0, 0), Color(0.5f, 0.2f, 0.5f)}, 2},
      {"all equal", {Color(0.1f, 0.2f, 0.3f), Color(0.6f, 0.7f, 0.8f)}, 1},
      {"one colour", {Color(0.9f, 0.1f, 0.4f)}, 1},
      {"no colour", {}, 1},
      {"red widest", {Color(0, 0.2f, 0.2f), Color(0.9f, 0.5f, 0.6f)}, 0},
      {"blue widest", {Color(0.2f, 0.2f, 0), Color(0.5f, 0.6f, 0.9f)}, 2},
      {"green widest", {Color(0.2f, 0, 0.2f), Color(0.5f, 0.9f, 0.6f)}, 1},
      {"red over green, blue last", {Color(0, 0, 0), Color(0.6f, 0.5f, 0.5f)}, 0},
      {"range across three colours", {Color(0.5f, 0.5f, 0.5f), Color(0.1f, 0.4f, 0.5f), Color(0.9f, 0.6f, 0.5f)}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DiamondColorUtility::GetMaxChannel(c.colors), c.expected) << c.name;
}

TEST(DiamondColorUtility, ModifySaturationRaisesHexconeSaturationWithoutLimit) {
  struct Case {
    const char* name;
    Color in;
    // Added to the saturation, not multiplied with it, which is why a grey with saturation 0
    // changes too.
    float mod;
    Color expected;
  };
  // Value and hue stay and the two lower channels move. Orange: the largest is 0.8 and the
  // smallest 0.2, so s = 0.6 / 0.8 = 0.75. At 0.85 the smallest becomes 0.8 x 0.15 = 0.12. The
  // middle one sat a third of the way up, so it becomes 0.12 + 0.68 / 3 = 0.346667. Alpha is
  // carried over.
  const std::vector<Case> cases = {
      // h = 1/18, s 0.75 -> 0.85, v 0.8.
      {"orange", Color(0.8f, 0.4f, 0.2f, 0.7f), 0.1f, Color(0.8f, 0.346667f, 0.12f, 0.7f)},
      // A grey keeps its value and gains the red hue.
      {"grey", Color(0.5f, 0.5f, 0.5f, 1.0f), 0.1f, Color(0.5f, 0.45f, 0.45f, 1.0f)},
      {"black", Color(0, 0, 0, 1), 0.1f, Color(0, 0, 0, 1)},
      {"white", Color(1, 1, 1, 1), 0.1f, Color(1, 0.9f, 0.9f, 1)},
      // Second sector: h = 1/4, s 2/3 -> 0.7667.
      {"green", Color(0.4f, 0.6f, 0.2f, 1), 0.1f, Color(0.37f, 0.6f, 0.14f, 1)},
      // Third sector: h = 4/9, s 0.75 -> 0.85, v 0.8; the smallest channel 0.8 x 0.15 = 0.12 and
      // the middle one 0.12 + (0.8 - 0.12) x 2/3.
      {"sea green", Color(0.2f, 0.8f, 0.6f, 1), 0.1f, Color(0.12f, 0.8f, 0.573333f, 1)},
      // Fourth sector: h = 3.875 / 6, s 0.8 -> 0.9.
      {"blue", Color(0.2f, 0.3f, 1.0f, 1), 0.1f, Color(0.1f, 0.2125f, 1.0f, 1)},
      // Fifth sector: h = 14/18.
      {"violet", Color(0.6f, 0.2f, 0.8f, 1), 0.1f, Color(0.573333f, 0.12f, 0.8f, 1)},
      // Sixth sector: h = 16/18.
      {"pink", Color(0.8f, 0.2f, 0.6f, 0.5f), 0.1f, Color(0.8f, 0.12f, 0.573333f, 0.5f)},
      // Saturation 1.25: the smallest channel goes below 0.
      {"pushed past 1", Color(0.8f, 0.4f, 0.2f, 1), 0.5f, Color(0.8f, 0.133333f, -0.2f, 1)},
      {"zero keeps the colour", Color(0.3f, 0.2f, 0.1f, 0.4f), 0.0f, Color(0.3f, 0.2f, 0.1f, 0.4f)},
  };
  for (const Case& c : cases) {
    ExpectNear(DiamondColorUtility::ModifySaturation(c.in, c.mod), c.expected, 1e-5f, c.name);
  }
}

TEST(DiamondColorUtility, HsvOfGreysAndBlackIsZeroHueAndSaturation) {
  // With equal channels there is no hue to work out, so 0 is the agreed answer. It matters to the
  // palette: raising the saturation of a grey then gives a red tint.
  const facet::Hsv grey = facet::RgbToHsv(Color(0.3f, 0.3f, 0.3f));
  EXPECT_EQ(grey.h, 0.0f);
  EXPECT_EQ(grey.s, 0.0f);
  EXPECT_EQ(grey.v, 0.3f);
  // Saturation is a share of the largest channel, which is 0 here; a plain division would give NaN
  // and fail this check.
  EXPECT_EQ(facet::RgbToHsv(Color(0, 0, 0)).s, 0.0f);
  // Magenta wraps to the last sector.
  EXPECT_NEAR(facet::RgbToHsv(Color(1, 0, 0.5f)).h, 11.0f / 12.0f, 1e-6f);
}

TEST(DiamondColorUtility, AverageIsTheMeanWithAlphaOne) {
  // The alphas differ and average 0.3, so the expected 1 shows that alpha is set and not averaged.
  const std::vector<Color> colors = {Color(0.2f, 0.4f, 1.0f, 0.1f), Color(0.4f, 0.0f, 0.5f, 0.3f),
                                     Color(0.0f, 0.2f, 0.0f, 0.5f)};
  ExpectNear(DiamondColorUtility::GetAverageColor(colors), Color(0.2f, 0.2f, 0.5f, 1.0f), 1e-6f, "mean");
  // The channel differences are -0.2, 0.4 and 0.5. The expected 0.7 is their sum with signs, where
  // the sum of their sizes would be 1.1.
  EXPECT_FLOAT_EQ(DiamondColorUtility::ColorDiff(colors[0], colors[1]), 0.7f);
}

// ---- GetPalette ----

TEST(DiamondColorUtility, SmallArraysKeepTheirColoursExactly) {
  // The limit is on the number of pixels, not of distinct colours: the last two cases hold exactly
  // 32 pixels of two colours and still come back unchanged.
  const std::vector<std::vector<Color>> cases = {
      {},
      {Color(0.3f, 0.2f, 0.1f, 1)},
      Repeat({{Color(0.1f, 0.2f, 0.3f), 20}, {Color(0.9f, 0.5f, 0.1f, 0.5f), 12}}),  // 32 pixels
      Repeat({{Color(0.5f, 0.5f, 0.5f), 1}, {Color(0.123f, 0.456f, 0.789f), 31}}),
  };
  for (const auto& pixels : cases) {
    const ColorPalette palette = DiamondColorUtility::GetPalette(pixels);
    // Repeated pixels share one palette entry, and alpha is part of what makes a colour distinct.
    std::set<std::tuple<float, float, float, float>> distinct;
    for (const Color& c : pixels) distinct.insert({c.r, c.g, c.b, c.a});
    EXPECT_EQ(palette.size(), distinct.size());
    for (const Color& c : pixels) {
      ASSERT_NE(palette.Find(c), nullptr);
      // Exact equality: up to 32 pixels the colours map to themselves, without the saturation
      // boost that the larger arrays below get.
      EXPECT_EQ(*palette.Find(c), c);
    }
  }
}

TEST(DiamondColorUtility, ThirtySixPixelsOfThreeColoursEachGetTheirOwnBoostedLeaf) {
  struct Case {
    const char* name;
    // The counts add up to 36, just past the 32 pixels that are kept as they are, so the median
    // cut runs.
    std::vector<std::pair<Color, int>> runs;
  };
  const std::vector<Case> cases = {
      {"three hues", {{Color(0.8f, 0.4f, 0.2f), 12}, {Color(0.4f, 0.6f, 0.2f), 12}, {Color(0.2f, 0.3f, 1.0f), 12}}},
      {"grey among them", {{Color(0.5f, 0.5f, 0.5f), 30}, {Color(0.8f, 0.4f, 0.2f), 5}, {Color(0, 0, 0), 1}}},
      {"interleaved", {{Color(1, 1, 1), 1}, {Color(0.2f, 0.3f, 1.0f), 1}, {Color(1, 1, 1), 33}, {Color(0.1f, 0.1f, 0.1f), 1}}},
  };
  for (const Case& c : cases) {
    const std::vector<Color> pixels = Repeat(c.runs);
    ASSERT_EQ(pixels.size(), 36u);
    const ColorPalette palette = DiamondColorUtility::GetPalette(pixels);
    // Three distinct colours split into one and two, and the two split again, so every leaf holds
    // a single colour whatever its pixel count, be it 30 or 1.
    EXPECT_EQ(palette.size(), 3u) << c.name;
    for (const Color& p : pixels) {
      const facet::Hsv before = facet::RgbToHsv(p);
      const Color* out = palette.Find(p);
      ASSERT_NE(out, nullptr) << c.name;
      const facet::Hsv after = facet::RgbToHsv(*out);
      EXPECT_NEAR(after.v, before.v, 1e-6f) << c.name;
      // Black keeps value 0 at whatever saturation, so the checks on s and h below would say
      // nothing about it.
      if (before.v == 0) {
        EXPECT_EQ(*out, Color(0, 0, 0, 1)) << c.name;  // black has no saturation to show
        continue;
      }
      // A leaf of one colour has that colour as its mean, so only the boost is left to see: blue
      // goes from 0.8 to 0.9, white from 0 to 0.1.
      EXPECT_NEAR(after.s, before.s + 0.1f, 1e-5f) << c.name;
      if (before.v > 0 && before.s > 0) {
        EXPECT_NEAR(after.h, before.h, 1e-5f) << c.name;
      }
      if (before.s == 0 && before.v > 0) {
        EXPECT_EQ(after.h, 0.0f) << c.name;  // greys turn red
      }
      // The leaf's mean has alpha 1, whatever the pixels had.
      EXPECT_EQ(out->a, 1.0f);
    }
  }
}

// A plain median cut: a full sort at every split, ties by position in the list of distinct
// colours; its widest channel, mean and saturation boost are worked out here on their own.
struct ReferenceCut {
  // From each distinct colour to the replacement of its leaf; the leaves of Run fill it.
  std::map<std::tuple<float, float, float, float>, Color> out;

  // A tuple gives colours an order for the map and the sets. Alpha is in it, so two colours that
  // differ in alpha alone are two entries, as they are in the palette.
  static std::tuple<float, float, float, float> Key(const Color& c) { return {c.r, c.g, c.b, c.a}; }

  static int Widest(const std::vector<Color>& colors) {
    float range[3];
    for (int ch = 0; ch < 3; ++ch) {
      // Start values far outside the colour range, so the first colour replaces both.
      float lo = 1e30f, hi = -1e30f;
      for (const Color& c : colors) {
        const float v = ch == 0 ? c.r : ch == 1 ? c.g : c.b;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      range[ch] = hi - lo;
    }
    const int candidate = range[0] > range[2] ? 0 : 2;  // red over blue only when strictly wider
    // Green wins unless the better of the other two is strictly wider. Ranges 0.5, 0.5, 0.2 pick
    // red as candidate, but 0.5 > 0.5 fails and green is taken; 0.5, 0.2, 0.5 give blue.
    return range[candidate] > range[1] ? candidate : 1;
  }
  // The mean raised by 0.1 in hexcone saturation: the largest channel stays, the smallest drops by
  // a tenth of the largest, the middle one keeps its place between them (that is the hue); a grey
  // turns red (hue 0).
  static Color Boosted(const std::vector<Color>& colors) {
    // Summed in double so that rounding does not build up over a large leaf. The list must not be
    // empty, as its size is the divisor below.
    double sum[3] = {0, 0, 0};
    for (const Color& c : colors)
      for (int ch = 0; ch < 3; ++ch) sum[ch] += ch == 0 ? c.r : ch == 1 ? c.g : c.b;
    float mean[3];
    for (int ch = 0; ch < 3; ++ch) mean[ch] = static_cast<float>(sum[ch]) / static_cast<float>(colors.size());
    const float hi = std::max({mean[0], mean[1], mean[2]}), lo = std::min({mean[0], mean[1], mean[2]});
    if (hi == 0.0f) return Color(0, 0, 0, 1);
    // Saturation is 1 - lo / hi, so 0.1 more of it means lo falls by 0.1 x hi: with hi 0.8 and lo
    // 0.2 it becomes 0.12. Nothing stops it from going below 0.
    const float newLo = lo - 0.1f * hi;
    float boosted[3];
    for (int ch = 0; ch < 3; ++ch) {
      // This test has to come first: for a grey the last branch would divide by hi - lo = 0. Grey
      // 0.5 becomes (0.5, 0.45, 0.45).
      if (hi == lo) boosted[ch] = ch == 0 ? hi : newLo;
      else if (mean[ch] == hi) boosted[ch] = hi;
      else boosted[ch] = newLo + (mean[ch] - lo) / (hi - lo) * (hi - newLo);
    }
    return Color(boosted[0], boosted[1], boosted[2], 1.0f);
  }

  // Each colour travels with its place among the distinct colours, which settles ties.
  // `generation` is the number of splits still allowed. The list is taken by value because it is
  // sorted here.
  void Run(std::vector<std::pair<Color, size_t>> list, int generation) {
    std::vector<Color> colors;
    for (const auto& e : list) colors.push_back(e.first);
    // Two colours at least, so neither half is ever empty.
    if (generation > 0 && list.size() >= 2) {
      const int ch = Widest(colors);
      auto value = [ch](const Color& c) { return ch == 0 ? c.r : ch == 1 ? c.g : c.b; };
      // std::sort is not stable; the position as second key leaves no two entries equal and so
      // fixes the order.
      std::sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
        return value(a.first) != value(b.first) ? value(a.first) < value(b.first) : a.second < b.second;
      });
      // Rounded down, so of three colours one goes to the first half and two to the second. The
      // cut is by count: colours with the same value can end up on both sides.
      const size_t half = list.size() / 2;
      Run({list.begin(), list.begin() + static_cast<ptrdiff_t>(half)}, generation - 1);
      Run({list.begin() + static_cast<ptrdiff_t>(half), list.end()}, generation - 1);
      return;
    }
    // The mean is over distinct colours, each counted once however many pixels have it.
    const Color replacement = Boosted(colors);
    for (const Color& c : colors) out.emplace(Key(c), replacement);
  }

  static std::map<std::tuple<float, float, float, float>, Color> Of(const std::vector<Color>& pixels) {
    ReferenceCut cut;
    std::vector<std::pair<Color, size_t>> distinct;
    std::set<std::tuple<float, float, float, float>> seen;
    for (const Color& c : pixels) {
      // The size is read before the colour is added, so positions run 0, 1, 2 in the order of
      // first appearance.
      if (seen.insert(Key(c)).second) distinct.push_back({c, distinct.size()});
    }
    // Five generations give at most 2^5 = 32 leaves.
    cut.Run(distinct, 5);
    return cut.out;
  }
};

std::vector<Color> PhotoLike(int count, int levels, uint32_t seed, bool bytes) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> level(0, levels - 1);
  std::uniform_real_distribution<float> any(0.0f, 1.0f);
  std::vector<Color> out;
  for (int k = 0; k < count; ++k) {
    // The k > 0 test also keeps the modulo below from dividing by the size of an empty list.
    if (k > 0 && rng() % 3 == 0) {
      out.push_back(out[rng() % out.size()]);  // repeated colours, as neighbouring pixels are
    } else if (bytes) {
      // Spreads the levels over 0..255: three levels give 0, 127 and 255. With one level every
      // byte is 0, and max keeps the divisor from being 0; such colours differ only in the alpha
      // set below.
      auto byte = [&] { return static_cast<uint8_t>(level(rng) * 255 / std::max(1, levels - 1)); };
      out.push_back(Color::FromBytes(byte(), byte(), byte(), rng() % 7 == 0 ? 128 : 255));
    } else {
      out.push_back(Color(any(rng), any(rng), any(rng), 1.0f));
    }
  }
  return out;
}

TEST(DiamondColorUtility, PaletteMatchesAPlainSortingMedianCut) {
  struct Case {
    const char* name;
    int count;
    int levels;  // fewer levels per channel make more ties at the median
    bool bytes;
  };
  // Every case has more than 32 pixels. GetPalette leaves smaller arrays uncut, while ReferenceCut
  // has no such rule and would disagree.
  const std::vector<Case> cases = {
      {"33 pixels", 33, 256, true},   {"few levels", 500, 3, true},     {"some ties", 2304, 12, true},
      {"full range", 16384, 256, true}, {"one channel", 200, 1, true}, {"float channels", 3000, 0, false},
  };
  uint32_t seed = 7;
  for (const Case& c : cases) {
    const std::vector<Color> pixels = PhotoLike(c.count, c.levels, seed++, c.bytes);
    const ColorPalette palette = DiamondColorUtility::GetPalette(pixels);
    const auto expected = ReferenceCut::Of(pixels);
    // Equal sizes, together with every expected key being found below, mean that the two hold the
    // same keys.
    ASSERT_EQ(palette.size(), expected.size()) << c.name;
    std::set<std::tuple<float, float, float, float>> replacements;
    for (const auto& [key, value] : expected) {
      const Color k(std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key));
      const Color* got = palette.Find(k);
      ASSERT_NE(got, nullptr) << c.name;
      // Not exact, since the two may add and round in a different order.
      ExpectNear(*got, value, 2e-6f, c.name);
      replacements.insert(ReferenceCut::Key(*got));
    }
    // Counts the replacements GetPalette really gave, which cannot be more than the leaves.
    EXPECT_LE(replacements.size(), 32u) << c.name;
  }
}

TEST(DiamondColorUtility, MedianCutAddsOnlyNewKeys) {
  ColorPalette palette;
  const Color kept(0.9f, 0.9f, 0.1f);
  palette.Insert(kept, Color(0, 0, 1));
  // `kept` is in the list as well: its own entry must stay, yet it still counts in the mean of the
  // leaf. Without it the mean of red would be 0.3, not 0.5.
  std::vector<Color> colors = {kept, Color(0.2f, 0.2f, 0.2f), Color(0.4f, 0.4f, 0.4f)};
  DiamondColorUtility::MedianCut(colors, palette, 0);  // no generation left: one leaf
  EXPECT_EQ(palette.size(), 3u);
  EXPECT_EQ(*palette.Find(kept), Color(0, 0, 1));
  // The mean of all three, (0.5, 0.5, 0.2333), raised by 0.1: red and green stay, blue drops by
  // a tenth of 0.5.
  const Color mean(0.5f, 0.5f, 0.1833333f, 1.0f);
  ExpectNear(*palette.Find(Color(0.2f, 0.2f, 0.2f)), mean, 1e-6f, "leaf average");
  ExpectNear(*palette.Find(Color(0.4f, 0.4f, 0.4f)), mean, 1e-6f, "leaf average");
  // The call may reorder the list, but must not lose or change a colour.
  EXPECT_THAT(colors, testing::UnorderedElementsAre(kept, Color(0.2f, 0.2f, 0.2f), Color(0.4f, 0.4f, 0.4f)));
}

// ---- SortYIQ ----

TEST(DiamondColorUtility, SortYiqOrdersByLumaFromTheBottomLeft) {
  engine::Picture source(7, 5);
  std::mt19937 rng(3);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      source.SetPixel(x, y, Color::FromBytes(rng() % 256, rng() % 256, rng() % 256, 255));
    }
  }
  // Black goes to the top-right corner, the last pixel of the scan, so it has to travel the whole
  // way to arrive at the first.
  source.SetPixel(6, 4, Color(0, 0, 0, 1));
  const engine::Picture before = source;
  {
    const engine::PicturePtr sorted = DiamondColorUtility::SortYIQ(&source);
    ASSERT_NE(sorted, nullptr);
    ASSERT_EQ(sorted->Width(), 7);
    ASSERT_EQ(sorted->Height(), 5);
    EXPECT_EQ(sorted->GetPixel(0, 0), Color(0, 0, 0, 1));  // the darkest, bottom-left
    const auto& out = sorted->GetPixels();
    for (size_t k = 1; k < out.size(); ++k) {
      // The luma is measured again on colours that went to YIQ and back, so two neighbours of
      // nearly the same luma may seem slightly out of order.
      EXPECT_LE(DiamondColorUtility::ToYIQ(out[k - 1]).y, DiamondColorUtility::ToYIQ(out[k]).y + 0.003f) << k;
    }
    // The same colours, within the rounding of the conversions.
    std::vector<Color> inSorted = before.GetPixels();
    std::vector<Color> outSorted = out;
    // Sorting both lists the same way pairs up the colours whatever their place in the picture.
    // Alpha can be left out, as it is 1 throughout.
    auto byBytes = [](const Color& x, const Color& y) {
      return std::make_tuple(x.R8(), x.G8(), x.B8()) < std::make_tuple(y.R8(), y.G8(), y.B8());
    };
    std::sort(inSorted.begin(), inSorted.end(), byBytes);
    std::sort(outSorted.begin(), outSorted.end(), byBytes);
    for (size_t k = 0; k < inSorted.size(); ++k) ExpectNear(outSorted[k], inSorted[k], 1.5f / 255.0f, "multiset");
  }
  EXPECT_EQ(source.GetPixels(), before.GetPixels());  // the source is not changed
}

TEST(DiamondColorUtility, SortYiqOfOneColourAndOfNothing) {
  engine::Picture plain(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) plain.SetPixel(x, y, Color::FromBytes(200, 30, 90, 255));
  for (const engine::PicturePtr& out : {DiamondColorUtility::SortYIQ(&plain), DiamondColorUtility::Quantize(&plain, 8)}) {
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetPixels(), plain.GetPixels());
  }
  // Has to exist before the two calls below, so that their messages are caught.
  engine::LogCapture log;
  engine::Picture empty;
  // A null picture and one without pixels meet the same end: a null result and an error that names
  // the function called.
  EXPECT_EQ(DiamondColorUtility::SortYIQ(nullptr), nullptr);
  EXPECT_EQ(DiamondColorUtility::Quantize(&empty, 32), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SortYIQ: the source picture has no pixels to read"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Quantize: the source picture has no pixels to read"));
}

TEST(DiamondColorUtility, SortYiqKeepsScanOrderAmongEqualColours) {
  // Two colours that differ only in alpha are equal in y, i and q: the sort is stable, so the
  // first in scan order (bottom row first) stays first.
  engine::Picture source(2, 2);
  source.SetPixel(0, 1, Color::FromBytes(10, 10, 10, 255));
  source.SetPixel(1, 1, Color::FromBytes(10, 10, 10, 100));
  source.SetPixel(0, 0, Color::FromBytes(200, 200, 200, 50));
  source.SetPixel(1, 0, Color::FromBytes(10, 10, 10, 20));
  const engine::PicturePtr out = DiamondColorUtility::SortYIQ(&source);
  ASSERT_NE(out, nullptr);
  // The scan reads alphas 50, 20, 255, 100. The light pixel (50) goes last and the three dark ones
  // keep their order, 20, 255, 100.
  EXPECT_EQ(out->GetPixel(0, 0).A8(), 20);
  EXPECT_EQ(out->GetPixel(1, 0).A8(), 255);
  EXPECT_EQ(out->GetPixel(0, 1).A8(), 100);
  EXPECT_EQ(out->GetPixel(1, 1).A8(), 50);
}

TEST(DiamondColorUtility, SortYiqOrdersEqualLumaByIThenQAndKeepsScanOrderAmongManyEquals) {
  // Marked by their alpha: three byte colours of one luma whose i runs -0.134, -0.040, 0.068;
  // two colours of one luma and one i whose q differ in the seventh digit (b's is smaller); and
  // 27 pixels of one light grey, equal in every key, spread over the scan.
  const Color iHigh = Color::FromBytes(45, 3, 27, 1), iMid = Color::FromBytes(0, 30, 6, 2),
              iLow = Color::FromBytes(12, 0, 129, 3);
  const Color qHigh(0.5f, 0.400000006f, 0.600000024f, 4 / 255.0f), qLow(0.499999911f, 0.400000095f, 0.599999785f, 5 / 255.0f);
  const YIQColor a = DiamondColorUtility::ToYIQ(iHigh), b = DiamondColorUtility::ToYIQ(iMid),
                 c = DiamondColorUtility::ToYIQ(iLow), d = DiamondColorUtility::ToYIQ(qHigh),
                 e = DiamondColorUtility::ToYIQ(qLow);
  // The colours must be true ties in floating point, or luma alone would decide and the order by i
  // and q would go untested.
  ASSERT_TRUE(a.y == b.y && b.y == c.y && c.i < b.i && b.i < a.i);
  ASSERT_TRUE(d.y == e.y && d.i == e.i && e.q < d.q);

  engine::Picture source(8, 4);
  int grey = 0;
  // Keys are places in the scan, so 9 is pixel (1, 1). Within each group the colours stand in the
  // reverse of their sorted order: a sort that looked at luma alone and kept ties in place would
  // give 1, 2, 3 and 4, 5.
  const std::map<int, Color> marked = {{3, iHigh}, {9, qHigh}, {14, iMid}, {20, qLow}, {31, iLow}};
  for (int k = 0; k < 32; ++k) {
    const auto m = marked.find(k);
    // `grey` advances only for unmarked pixels, so the 32 - 5 = 27 greys get alphas 10 to 36 in
    // scan order, clear of the marks 1 to 5.
    source.SetPixel(k % 8, k / 8, m != marked.end() ? m->second : Color::FromBytes(220, 220, 220, static_cast<uint8_t>(10 + grey++)));
  }
  const engine::PicturePtr sorted = DiamondColorUtility::SortYIQ(&source);
  ASSERT_NE(sorted, nullptr);
  std::vector<int> alphas;
  for (const Color& p : sorted->GetPixels()) alphas.push_back(p.A8());
  // Luma comes first: about 0.07 for the first three, 0.45 for the next two and 0.86 for the
  // greys. Then i rises through 3, 2, 1, and q puts 5 before 4.
  std::vector<int> expected = {3, 2, 1, 5, 4};
  for (int k = 0; k < 27; ++k) expected.push_back(10 + k);
  EXPECT_EQ(alphas, expected);
}

}  // namespace
