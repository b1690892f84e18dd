// PackedKeyTable: counts of 32-bit keys through growth and Clear, the bytes remembered beside
// them and their forgetting.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/photo/packed_key_table.h"

namespace {

using facet::PackedKeyTable;

// Keys 0 and all ones are keys like any other.
uint32_t KeyOf(uint32_t k) { return k == 1 ? 0xffffffffu : k * 2654435761u; }

TEST(PackedKeyTable, CountsEveryKeyThroughGrowth) {
  PackedKeyTable table;
  EXPECT_EQ(table.Count(0), 0u);
  // 20000 keys make the table grow several times.
  for (uint32_t k = 0; k < 20000; ++k) {
    for (uint32_t n = 0; n <= k % 3; ++n) EXPECT_EQ(table.Increment(KeyOf(k)), n == 0);
  }
  EXPECT_EQ(table.size(), 20000u);
  for (uint32_t k = 0; k < 20000; ++k) ASSERT_EQ(table.Count(KeyOf(k)), k % 3 + 1) << k;
  EXPECT_EQ(table.Count(12345), 0u);
  table.Clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.Count(KeyOf(7)), 0u);
}

TEST(PackedKeyTable, CountsARunAsOneAtATime) {
  // Runs longer than the table's look-ahead, with repeats inside a run and across runs, and keys
  // that were only located (count 0) before they are counted.
  std::vector<uint32_t> keys;
  for (uint32_t k = 0; k < 30000; ++k) keys.push_back(KeyOf(k * 7 % 9001));
  PackedKeyTable one, run;
  for (uint32_t k = 0; k < 50; ++k) {
    one.Locate(KeyOf(k * 3));
    run.Locate(KeyOf(k * 3));
  }
  std::vector<uint32_t> firstOne, firstRun;
  for (uint32_t key : keys) {
    if (one.Increment(key)) firstOne.push_back(key);
  }
  for (size_t begin = 0; begin < keys.size(); begin += 1000) {
    const size_t count = std::min<size_t>(1000, keys.size() - begin);
    std::vector<uint32_t> firsts(count);
    firsts.resize(run.IncrementEach(keys.data() + begin, count, firsts.data()));
    firstRun.insert(firstRun.end(), firsts.begin(), firsts.end());
  }
  EXPECT_EQ(firstRun, firstOne);
  EXPECT_EQ(firstRun.size(), 9001u);
  EXPECT_EQ(run.size(), one.size());
  for (uint32_t k = 0; k < 9100; ++k) ASSERT_EQ(run.Count(KeyOf(k)), one.Count(KeyOf(k))) << k;
}

TEST(PackedKeyTable, RemembersBytesUntilForgetThroughGrowthAndManyForgets) {
  PackedKeyTable table;
  table.Increment(KeyOf(5));
  const size_t counted = table.Locate(KeyOf(5));
  EXPECT_EQ(table.Recall(counted), -1);
  table.Remember(counted, 200);
  // A key only located holds a byte but no count; the byte survives the table's growth.
  table.Remember(table.Locate(KeyOf(6)), 0);
  for (uint32_t k = 100; k < 10000; ++k) table.Increment(KeyOf(k));
  EXPECT_EQ(table.Recall(table.Locate(KeyOf(5))), 200);
  EXPECT_EQ(table.Recall(table.Locate(KeyOf(6))), 0);
  EXPECT_EQ(table.Count(KeyOf(6)), 0u);
  EXPECT_EQ(table.Count(KeyOf(5)), 1u);
  EXPECT_TRUE(table.Increment(KeyOf(6)));  // its first count
  // Every Forget, however many (the stamps wrap), forgets what came before it.
  for (int round = 0; round < 600; ++round) {
    table.Forget();
    ASSERT_EQ(table.Recall(table.Locate(KeyOf(5))), -1) << round;
    ASSERT_EQ(table.Recall(table.Locate(KeyOf(6))), -1) << round;
    if (round % 2 == 0) {
      table.Remember(table.Locate(KeyOf(5)), static_cast<uint8_t>(round));
      ASSERT_EQ(table.Recall(table.Locate(KeyOf(5))), round % 256) << round;
    }
  }
  int remembered = 0;
  table.RememberEach([&](uint32_t key) {
    ++remembered;
    return static_cast<uint8_t>(key);
  });
  EXPECT_EQ(remembered, static_cast<int>(table.size()));
  EXPECT_EQ(table.Recall(table.Locate(KeyOf(9999))), static_cast<int>(KeyOf(9999) & 0xffu));
  EXPECT_EQ(table.Count(KeyOf(5)), 1u);  // counts stay
  table.Clear();
  EXPECT_EQ(table.Recall(table.Locate(KeyOf(9999))), -1);
}

}  // namespace
