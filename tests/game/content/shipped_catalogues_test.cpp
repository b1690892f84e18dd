/*
 * Loads the two real catalogues by name and holds their content to limits on level count, picture
 * size, colours, transparency and rewarded videos. One test runs per row of kShipped; another
 * gathers the ids of both catalogues to find clashes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>

#include "game/content/catalogue_loader.h"

namespace facet {
namespace {

struct Limits {
  std::string_view name;
  int minLevels;
  int minSide;
  int maxSide;
  int maxLarger;  // pictures allowed past maxSide
};

// For the slow catalogue a 100 x 40 picture passes: its short side is at least 32, and its long
// side is over 64 but within twice that, so it uses one of the four exceptions. The quick
// catalogue allows no exceptions, so 40 x 20 fails there.
const Limits kShipped[] = {
    {kQuickCatalogue, 36, 16, 32, 0},
    {kSlowCatalogue, 24, 32, 64, 4},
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

    // Transparent pixels are left out, so the bounds of 4 and 32 apply to visible colours only.
    std::unordered_set<engine::Color> colours;
    int transparent = 0;
    for (const engine::Color& c : p.GetPixels()) {
      if (c.a == 0.0f) ++transparent;
      else colours.insert(c);
    }
    EXPECT_GE(colours.size(), 4u) << id;
    EXPECT_LE(colours.size(), 32u) << id;
    EXPECT_GE(p.GetPixels().size() - transparent, p.GetPixels().size() / 2) << id << " is mostly transparent";
    // A transparent pixel would become a tile of its own, black, colour.
    EXPECT_EQ(transparent, 0) << id << " has transparent pixels";
    if (level.requiresRewardedVideo) ++video;
  }
  EXPECT_LE(larger, limits.maxLarger);
  EXPECT_GE(video, 1) << "no level needs a rewarded video";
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
