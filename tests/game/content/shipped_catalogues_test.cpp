#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unordered_set>

#include "engine/image/color_difference.h"
#include "game/content/catalogue_loader.h"

namespace facet {
namespace {

struct Limits {
  std::string_view name;
  int minLevels;
  int minSide;
  int maxSide;
  int maxLarger;  // pictures allowed past maxSide
  std::set<int> squareSides;  // when given: every picture is square, of one of these sides
  size_t maxColours;
};

const Limits kShipped[] = {
    {kQuickCatalogue, 250, 16, 32, 0, {32, 48}, 16},
    {kSlowCatalogue, 24, 32, 64, 4, {}, 32},
};

class ShippedCatalogueTest : public ::testing::TestWithParam<Limits> {};

TEST_P(ShippedCatalogueTest, LoadsWithinItsLimits) {
  const Limits& limits = GetParam();
  CatalogueLoadResult r = LoadCatalogueNamed(limits.name);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.name, limits.name);
  const DiamondLevelDefinitions& d = r.definitions;
  EXPECT_GE(d.Count(), limits.minLevels);

  std::set<std::string> ids;
  int larger = 0;
  int video = 0;
  for (const DiamondLevel& level : d.diamondLevels) {
    const std::string& id = level.LevelID();
    EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << id;
    const engine::Picture& p = *level.texture;
    const int small = std::min(p.Width(), p.Height());
    const int big = std::max(p.Width(), p.Height());
    EXPECT_GE(small, limits.minSide) << id;
    if (big > limits.maxSide) ++larger;
    EXPECT_LE(big, 2 * limits.maxSide) << id;
    if (!limits.squareSides.empty()) {
      EXPECT_EQ(p.Width(), p.Height()) << id;
      EXPECT_TRUE(limits.squareSides.count(p.Width())) << id << " is " << p.Width() << "x" << p.Height();
    }

    std::unordered_set<engine::Color> colours;
    int transparent = 0;
    for (const engine::Color& c : p.GetPixels()) {
      if (c.a == 0.0f) ++transparent;
      else colours.insert(c);
    }
    EXPECT_GE(colours.size(), 4u) << id;
    EXPECT_LE(colours.size(), limits.maxColours) << id;
    EXPECT_GE(p.GetPixels().size() - transparent, p.GetPixels().size() / 2) << id << " is mostly transparent";
    // A transparent pixel would become a tile of its own, black, colour.
    EXPECT_EQ(transparent, 0) << id << " has transparent pixels";
    if (level.requiresRewardedVideo) ++video;
  }
  EXPECT_LE(larger, limits.maxLarger);
  EXPECT_GE(video, 1) << "no level needs a rewarded video";
}

// The ids of the levels made from emoji, as their order file lists them.
std::set<std::string> EmojiLevelIds() {
  std::ifstream in(std::filesystem::path(FACET_TEST_DATA) / ".." / ".." / "tools" / "art" / "quick" / "emoji_order.txt");
  std::set<std::string> ids;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') continue;
    ids.insert(line.substr(0, line.find(' ')));
  }
  return ids;
}

// Every level of the quick catalogue is filed under a theme, and each theme holds at least a group
// of levels. A picture made from an emoji holds 4 to 16 colours, no two so close that their chips
// look the same (the drawn pictures shade with near colours on purpose).
TEST(ShippedCataloguesTest, QuickLevelsHaveThemesAndEmojiColoursCanBeToldApart) {
  CatalogueLoadResult r = LoadCatalogueNamed(kQuickCatalogue);
  ASSERT_TRUE(r.ok()) << r.error;
  const std::set<std::string> emoji = EmojiLevelIds();
  EXPECT_GE(emoji.size(), 200u);
  std::map<std::string, int> themes;
  int near = 0;
  size_t emojiSeen = 0;
  for (const DiamondLevel& level : r.definitions.diamondLevels) {
    EXPECT_FALSE(level.theme.empty()) << level.LevelID();
    ++themes[level.theme];
    if (!emoji.count(level.LevelID())) continue;
    ++emojiSeen;
    std::vector<engine::Color> colours;
    for (const engine::Color& c : level.texture->GetPixels()) {
      if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
    for (size_t i = 0; i < colours.size(); ++i) {
      for (size_t j = i + 1; j < colours.size(); ++j) {
        if (engine::DeltaE2000(colours[i], colours[j]) < 6.0f) {
          ++near;
          ADD_FAILURE() << level.LevelID() << ": colours " << i << " and " << j << " look the same";
        }
      }
    }
    EXPECT_GE(colours.size(), 4u) << level.LevelID();
    EXPECT_LE(colours.size(), 16u) << level.LevelID();
  }
  EXPECT_EQ(emojiSeen, emoji.size());
  EXPECT_EQ(near, 0);
  EXPECT_GE(themes.size(), 6u);
  for (const auto& [theme, count] : themes) EXPECT_GE(count, 6) << theme;
}

INSTANTIATE_TEST_SUITE_P(Catalogues, ShippedCatalogueTest, ::testing::ValuesIn(kShipped),
                         [](const auto& info) { return std::string(info.param.name); });

// Saved progress is looked up by level id alone, as in GetStateFor, so an id in both catalogues
// would name one shared state. The set therefore outlives the loop.
TEST(ShippedCataloguesTest, IdsAreUniqueAcrossCatalogues) {
  std::set<std::string> ids;
  for (const Limits& limits : kShipped) {
    CatalogueLoadResult r = LoadCatalogueNamed(limits.name);
    ASSERT_TRUE(r.ok()) << r.error;
    for (const DiamondLevel& level : r.definitions.diamondLevels) {
      EXPECT_TRUE(ids.insert(level.LevelID()).second) << level.LevelID() << " is in both catalogues";
    }
  }
}

}  // namespace
}  // namespace facet
