#pragma once
// A finished level's saved placements: one entry per tile (strokes of the single tool), each of the
// picture's tiles exactly once.
#include <gtest/gtest.h>

#include <vector>

#include "game/level/diamond_save_data.h"

namespace facet::testing {

inline void ExpectEveryTilePlacedOnceBySingleStrokes(const DiamondLevelState& state, int pixels) {
  ASSERT_EQ(static_cast<int>(state.pixelOrder.size()), pixels);
  std::vector<bool> seen(static_cast<size_t>(pixels), false);
  for (const auto& entry : state.pixelOrder) {
    ASSERT_EQ(entry.entries.size(), 1u);
    const int p = entry.entries[0];
    ASSERT_TRUE(p >= 0 && p < pixels) << p;
    EXPECT_FALSE(seen[static_cast<size_t>(p)]) << "pixel " << p << " placed twice";
    seen[static_cast<size_t>(p)] = true;
  }
}

}  // namespace facet::testing
