// PackedKeyTable: counts and values of 32-bit keys through growth and Clear.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/photo/packed_key_table.h"

namespace {

using facet::PackedKeyTable;

TEST(PackedKeyTable, CountsEveryKeyThroughGrowth) {
  PackedKeyTable table;
  EXPECT_EQ(table.Find(0), PackedKeyTable::kAbsent);
  // Keys 0 and all ones are keys like any other; 20000 keys make the table grow several times.
  const auto key = [](uint32_t k) { return k == 1 ? 0xffffffffu : k * 2654435761u; };
  for (uint32_t k = 0; k < 20000; ++k) {
    for (uint32_t n = 0; n <= k % 3; ++n) EXPECT_EQ(table.Increment(key(k)), n == 0);
  }
  EXPECT_EQ(table.size(), 20000u);
  for (uint32_t k = 0; k < 20000; ++k) ASSERT_EQ(table.Find(key(k)), static_cast<int64_t>(k % 3 + 1)) << k;
  EXPECT_EQ(table.Find(12345), PackedKeyTable::kAbsent);
  table.Clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.Find(key(7)), PackedKeyTable::kAbsent);
  table.AddNew(key(7), 255);
  EXPECT_EQ(table.Find(key(7)), 255);
}

}  // namespace
