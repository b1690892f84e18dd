// A level played with the keyboard alone: the facet binary run headless with --autoplay-keys over
// a fresh data folder, from the gallery (the focus ring walked to the level's card, Enter) through
// every section (Enter, the arrows, Space held) to the celebration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/preference_store.h"
#include "game/content/catalogue_loader.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "tests/support/e2e_run.h"
#include "tests/support/placed_once.h"

namespace {

using facet::e2e::CountOf;
using facet::e2e::ReadText;

class KeyAutoplayRun : public facet::e2e::FolderTest {
 protected:
  KeyAutoplayRun() : FolderTest("facet_key_autoplay") {}
};

TEST_F(KeyAutoplayRun, PlaysTheFirstLevelFromTheGalleryToTheCelebrationWithKeysOnly) {
  const facet::CatalogueLoadResult catalogue = facet::LoadCatalogueNamed(facet::kQuickCatalogue);
  const facet::DiamondLevel& level = catalogue.definitions.GetLevel(0);
  ASSERT_TRUE(level.texture);
  const int pixels = level.texture->Width() * level.texture->Height();

  const std::string args = "--headless --autoplay-keys --ads never --frames 20000 --data-dir " +
                           facet::e2e::Quoted(dir_.string());
  ASSERT_EQ(facet::e2e::RunFacet(args, dir_ / "stdout.txt"), 0) << args;
  const std::string log = ReadText(dir_ / "facet.log");
  // In a player's order: the gallery, Enter on the level, the game's states, the end.
  size_t at = 0;
  for (const std::string& line : std::vector<std::string>{
           "Loading scene 1 (Gallery)", "Autoplay: playing 1 level(s) with the keys", "Autoplay: pressing Enter on level 0",
           "Loading scene 2 (Game)", "Autoplay: choosing the offered section with Enter", "Begin state: Paint_Section",
           "Begin state: Celebration", "Autoplay: level finished with the keys (1 of 1)", "Autoplay: done"}) {
    at = log.find(line, at);
    ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line << "\n" << log;
  }

  auto store = engine::PreferenceStore::Open(dir_ / "preferences.sqlite3");
  ASSERT_TRUE(store);
  std::optional<facet::DiamondSaveData> save =
      facet::DiamondSaveData::FromSaveString(store->GetString(facet::DiamondData::kLevelSaveKey));
  ASSERT_TRUE(save.has_value());
  const facet::DiamondLevelState& state = save->GetStateFor(level.LevelID());
  EXPECT_TRUE(state.completed);
  // Every tile painted once, by strokes of the starting single tool.
  facet::testing::ExpectEveryTilePlacedOnceBySingleStrokes(state, pixels);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(CountOf(log, "Section completed. Texture? "), static_cast<int>(state.sectionsCompleted.size()));
}

}  // namespace
