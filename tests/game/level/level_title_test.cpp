#include "game/level/level_title.h"

#include <gtest/gtest.h>

namespace facet {
namespace {

TEST(LevelTitle, AnIdReadsAsWordsWithACapitalFirstLetter) {
  const struct {
    const char* id;
    const char* title;
  } cases[] = {
      {"apple", "Apple"},           {"cat_face", "Cat face"}, {"hot-air__balloon", "Hot air balloon"},
      {"_star_", "Star"},           {"Level 3", "Level 3"},   {"", ""},
      {"42_cats", "42 cats"},
  };
  for (const auto& c : cases) EXPECT_EQ(LevelTitle(c.id), c.title) << c.id;
}

}  // namespace
}  // namespace facet
