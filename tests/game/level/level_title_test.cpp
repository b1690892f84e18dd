#include "game/level/level_title.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/i18n/translate.h"
#include "game/content/asset_dir.h"
#include "game/content/catalogue_loader.h"
#include "game/level/language_setting.h"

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

// A title the translations lack reads in English; in Japanese no shipped title reads as its
// English words, so one that does is missing from the catalogue (or made differently from the
// template's entry).
TEST(PictureTitle, EveryShippedPictureHasAJapaneseTitle) {
  engine::i18n::Start(language_setting::kTextDomain, LocaleDir(), "ja");
  int pictures = 0;
  for (std::string_view name : {kQuickCatalogue, kSlowCatalogue}) {
    const CatalogueLoadResult catalogue = LoadCatalogueNamed(name);
    for (const DiamondLevel& level : catalogue.definitions.diamondLevels) {
      ++pictures;
      EXPECT_NE(PictureTitle(level.LevelID()), LevelTitle(level.LevelID())) << level.LevelID();
    }
  }
  EXPECT_GT(pictures, 250);
  engine::i18n::UseLanguage("en");
  EXPECT_EQ(PictureTitle("cat_face"), "Cat face");
}

}  // namespace
}  // namespace facet
