// ColorPalette: exact keys, first value kept, insertion order, growth past its reservation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/photo/color_palette.h"

namespace {

using engine::Color;
using facet::ColorPalette;

TEST(ColorPalette, KeysAreExactColoursInTheOrderAdded) {
  ColorPalette palette;
  EXPECT_EQ(palette.Find(Color(0, 0, 0, 1)), nullptr);
  EXPECT_TRUE(palette.Insert(Color(0.5f, 0.5f, 0.5f, 1), Color(1, 0, 0, 1)));
  EXPECT_FALSE(palette.Insert(Color(0.5f, 0.5f, 0.5f, 1), Color(0, 1, 0, 1)));  // the first value stays
  EXPECT_TRUE(palette.Insert(Color(0.5f, 0.5f, 0.5f, 0.99f), Color(0, 0, 1, 1)));  // alpha counts
  // One float step above 0.5 is already a separate key, so a lookup may not round channels or
  // compare them with a tolerance.
  EXPECT_TRUE(palette.Insert(Color(std::nextafter(0.5f, 1.0f), 0.5f, 0.5f, 1), Color(0, 0, 0, 1)));
  EXPECT_EQ(palette.size(), 3u);
  EXPECT_EQ(palette.ValueOr(Color(0.5f, 0.5f, 0.5f, 1), Color::Clear()), Color(1, 0, 0, 1));
  // Index 1 holds the 0.99 alpha key, because the refused insert before it took up no place in the
  // order.
  EXPECT_EQ(palette.Entries()[1].key, Color(0.5f, 0.5f, 0.5f, 0.99f));
  // -0 and +0 are one key; a NaN channel finds the key with the same bits.
  EXPECT_TRUE(palette.Insert(Color(-0.0f, 0, 0, 1), Color(1, 1, 1, 1)));
  EXPECT_NE(palette.Find(Color(0, 0, 0, 1)), nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(palette.Insert(Color(nan, 0, 0, 1), Color(0.25f, 0, 0, 1)));
  // NaN differs from itself under ==, so a plain float comparison would miss the stored key and
  // accept this second insert.
  EXPECT_FALSE(palette.Insert(Color(nan, 0, 0, 1), Color(0.75f, 0, 0, 1)));
  EXPECT_EQ(palette.Find(Color(nan, 0, 0, 1))->r, 0.25f);
}

TEST(ColorPalette, GrowsAndClears) {
  ColorPalette palette;
  palette.Reserve(4);
  // Red takes the remainder of k and green the quotient, so no two keys coincide: k = 4999 gives
  // red 135 and green 19. The count goes far past the 4 reserved, which forces growth.
  for (int k = 0; k < 5000; ++k) palette.Insert(Color::FromBytes(k % 256, k / 256, 7, 255), Color(k / 5000.0f, 0, 0, 1));
  ASSERT_EQ(palette.size(), 5000u);
  for (int k = 0; k < 5000; ++k) {
    const Color* v = palette.Find(Color::FromBytes(k % 256, k / 256, 7, 255));
    ASSERT_NE(v, nullptr) << k;
    EXPECT_EQ(v->r, k / 5000.0f);
    // Growth must not disturb the order: entry k is still the k-th colour inserted.
    EXPECT_EQ(palette.Entries()[static_cast<size_t>(k)].key, Color::FromBytes(k % 256, k / 256, 7, 255));
  }
  palette.Clear();
  EXPECT_TRUE(palette.empty());
  EXPECT_EQ(palette.Find(Color::FromBytes(1, 0, 7, 255)), nullptr);
}

}  // namespace
