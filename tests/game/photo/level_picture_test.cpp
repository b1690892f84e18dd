#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "game/photo/level_picture.h"

namespace facet {
namespace {

using engine::Color;
using Rgb = std::tuple<int, int, int>;

Rgb RgbOf(const Color& c) { return {c.R8(), c.G8(), c.B8()}; }

Color Bytes(int r, int g, int b, int a = 255) {
  return Color::FromBytes(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                          static_cast<uint8_t>(a));
}

// A picture from rows written top row first, each pixel a colour from `colours` by index.
engine::Picture FromRows(const std::vector<std::vector<int>>& rows, const std::vector<Color>& colours) {
  const int h = static_cast<int>(rows.size());
  const int w = static_cast<int>(rows[0].size());
  engine::Picture p(w, h);
  for (int top = 0; top < h; ++top) {
    for (int x = 0; x < w; ++x) p.SetPixel(x, h - 1 - top, colours[static_cast<size_t>(rows[top][x])]);
  }
  return p;
}

std::vector<std::vector<Rgb>> RowsOf(const engine::Picture& p) {
  std::vector<std::vector<Rgb>> rows;
  for (int y = p.Height() - 1; y >= 0; --y) {
    rows.emplace_back();
    for (int x = 0; x < p.Width(); ++x) rows.back().push_back(RgbOf(p.GetPixel(x, y)));
  }
  return rows;
}

const Color kClear = Color::Clear();
const Color kRed = Bytes(255, 0, 0);
const Color kWhite = Bytes(255, 255, 255);
const Color kBlack = Bytes(0, 0, 0);
const Rgb R{255, 0, 0}, W{255, 255, 255}, K{0, 0, 0}, G{128, 128, 128};

struct FrameCase {
  const char* name;
  std::vector<std::vector<int>> rows;  // 0 clear, 1 red, 2 white, 3 black, 4 half-transparent white
  int size;
  float margin;
  std::vector<std::vector<Rgb>> expected;  // over a black background
};

const FrameCase kFrames[] = {
    // The drawn part alone is framed, wherever it lies in the source.
    {"off_centre_block", {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 2, 0}, {0, 0, 0, 2, 1, 0}, {0, 0, 0, 0, 0, 0}}, 2, 0.0f, {{R, W}, {W, R}}},
    // A margin of a quarter leaves a border of background around it.
    {"margin", {{1, 1}, {1, 1}}, 4, 0.25f, {{K, K, K, K}, {K, R, R, K}, {K, R, R, K}, {K, K, K, K}}},
    // Each target pixel is the mean of the source pixels under it.
    {"area_mean", {{2, 3, 2, 2}, {3, 2, 2, 2}, {1, 1, 3, 3}, {1, 1, 3, 3}}, 2, 0.0f, {{G, W}, {R, K}}},
    // Half-transparent white over black is the middle grey.
    {"partly_transparent", {{4, 4}, {4, 4}}, 1, 0.0f, {{G}}},
    // A wide drawing is centred in its square; above and below it is background.
    {"wide_drawing", {{2, 2, 2, 2}, {2, 2, 2, 2}}, 4, 0.0f, {{K, K, K, K}, {W, W, W, W}, {W, W, W, W}, {K, K, K, K}}},
    {"nothing_drawn", {{0, 0}, {0, 0}}, 2, 0.0f, {{K, K}, {K, K}}},
};

class FrameOnBackgroundTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameOnBackgroundTest, FramesTheDrawnPartAndAveragesByArea) {
  const FrameCase& c = GetParam();
  const engine::Picture source = FromRows(c.rows, {kClear, kRed, kWhite, kBlack, Color(1, 1, 1, 0.5f)});
  LevelPictureRecipe recipe;
  recipe.size = c.size;
  recipe.margin = c.margin;
  recipe.background = kBlack;
  const engine::Picture framed = FrameOnBackground(source, recipe);
  ASSERT_EQ(framed.Width(), c.size);
  ASSERT_EQ(framed.Height(), c.size);
  EXPECT_EQ(RowsOf(framed), c.expected);
  for (const Color& p : framed.GetPixels()) EXPECT_EQ(p.a, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameOnBackgroundTest, ::testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

struct CutCase {
  const char* name;
  std::vector<Color> pixels;
  int generations;
  std::vector<Rgb> expected;  // pixel by pixel
};

// Leaf replacements worked out by hand: the leaf's mean with its hexcone saturation raised by 0.1
// (a grey gains a red hue: value v, then v * 0.9 in green and blue), in 8 bits.
const CutCase kCuts[] = {
    // Three colours in three leaves: each is only made more saturated; full blue stays as it is.
    {"single_colour_leaves", {Bytes(200, 100, 100), Bytes(128, 128, 128), Bytes(0, 0, 255), Bytes(200, 100, 100)}, 2,
     {{200, 80, 80}, {128, 115, 115}, {0, 0, 255}, {200, 80, 80}}},
    // One generation: the darker two and the lighter two greys share a leaf and its mean.
    {"two_leaves_of_two", {Bytes(10, 10, 10), Bytes(200, 200, 200), Bytes(30, 30, 30), Bytes(220, 220, 220)}, 1,
     {{20, 18, 18}, {210, 189, 189}, {20, 18, 18}, {210, 189, 189}}},
};

class ReduceByMedianCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(ReduceByMedianCutTest, GivesEachPixelItsLeafColourIn8Bits) {
  const CutCase& c = GetParam();
  engine::Picture p(static_cast<int>(c.pixels.size()), 1);
  ASSERT_TRUE(p.SetPixels(c.pixels));
  ReduceByMedianCut(p, c.generations);
  std::vector<Rgb> got;
  for (const Color& px : p.GetPixels()) {
    got.push_back(RgbOf(px));
    EXPECT_EQ(px, Color::FromBytes(px.R8(), px.G8(), px.B8())) << "not an 8-bit colour";
  }
  EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReduceByMedianCutTest, ::testing::ValuesIn(kCuts),
                         [](const auto& info) { return std::string(info.param.name); });

struct FoldCase {
  const char* name;
  std::vector<Color> pixels;
  float minDifference;
  int folded;
  std::vector<Rgb> expected;
};

const Color kGreyA = Bytes(100, 100, 100);
const Color kGreyB = Bytes(102, 101, 100);  // about 1 apart from A
const Color kGreyC = Bytes(104, 103, 102);  // about 1 apart from B, 2 from A
const FoldCase kFolds[] = {
    // The rarer of two near colours takes the commoner one; a far colour stays.
    {"rarer_takes_commoner", {kGreyB, kGreyA, kRed, kGreyA, kRed, kGreyA}, 6.0f, 1,
     {{100, 100, 100}, {100, 100, 100}, {255, 0, 0}, {100, 100, 100}, {255, 0, 0}, {100, 100, 100}}},
    // On equal counts the colour seen first stays.
    {"tie_keeps_the_first", {kGreyB, kGreyA}, 6.0f, 1, {{102, 101, 100}, {102, 101, 100}}},
    // A run of near colours ends as one, the commonest, even where its ends are further apart.
    {"chain_ends_as_one", {kGreyA, kGreyB, kGreyB, kGreyC, kGreyB}, 6.0f, 2,
     {{102, 101, 100}, {102, 101, 100}, {102, 101, 100}, {102, 101, 100}, {102, 101, 100}}},
    {"nothing_near", {kGreyA, kRed, kWhite}, 6.0f, 0, {{100, 100, 100}, {255, 0, 0}, {255, 255, 255}}},
    {"threshold_zero_keeps_all", {kGreyA, kGreyB}, 0.0f, 0, {{100, 100, 100}, {102, 101, 100}}},
};

class FoldNearColoursTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldNearColoursTest, FoldsColoursAPlayerCannotTellApart) {
  const FoldCase& c = GetParam();
  engine::Picture p(static_cast<int>(c.pixels.size()), 1);
  ASSERT_TRUE(p.SetPixels(c.pixels));
  EXPECT_EQ(FoldNearColours(p, c.minDifference), c.folded);
  std::vector<Rgb> got;
  for (const Color& px : p.GetPixels()) got.push_back(RgbOf(px));
  EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FoldNearColoursTest, ::testing::ValuesIn(kFolds),
                         [](const auto& info) { return std::string(info.param.name); });

// A soft-edged disc, as an emoji's edge is: the made picture holds at most 2^generations colours,
// all opaque, and its corners are the background as the median cut left it.
TEST(MakeLevelPictureTest, AtMostTheCutsColoursAllOpaque) {
  engine::Picture disc(40, 40);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const float d = std::hypot(x - 19.5f, y - 19.5f);
      const float a = std::clamp(18.0f - d, 0.0f, 1.0f);
      disc.SetPixel(x, y, Color(0.9f * x / 40.0f, 0.2f + 0.6f * y / 40.0f, 0.5f, a));
    }
  }
  LevelPictureRecipe recipe;
  recipe.size = 16;
  recipe.generations = 3;
  recipe.background = Bytes(240, 230, 200);
  const engine::Picture level = MakeLevelPicture(disc, recipe);
  std::map<Rgb, int> colours;
  for (const Color& c : level.GetPixels()) {
    EXPECT_EQ(c.a, 1.0f);
    ++colours[RgbOf(c)];
  }
  EXPECT_LE(colours.size(), 8u);
  EXPECT_GE(colours.size(), 3u);
  EXPECT_EQ(RgbOf(level.GetPixel(0, 0)), RgbOf(level.GetPixel(15, 15)));
}

}  // namespace
}  // namespace facet
