// The gallery's autoplay driver over the gallery fixture: it must reach the highlighted level
// through pointer input alone, wherever the list has scrolled it to.
#include <gtest/gtest.h>

#include "game/autoplay/gallery_autoplay.h"
#include "tests/game/gallery/gallery_fixture.h"

namespace facet::testing {
namespace {

TEST_F(GalleryTest, AutoplayTapsTheHighlightedLevelWithPointerInput) {
  Open(Catalogue(30));
  ASSERT_EQ(ui_->highlightedLevel(), 0);
  engine::GameObject::Create("Autoplay")->AddComponent<GalleryAutoplay>()->settleSeconds = 0.2f;
  StepSeconds(0.4f);
  EXPECT_TRUE(log_.ContainsFragment("Autoplay: tapping level 0 lvl0"));
  EXPECT_EQ(DiamondData::NextLevelIndex(), 0);
  StepSeconds(0.5f);
  EXPECT_EQ(ActiveScene(), 2);
}

TEST_F(GalleryTest, AutoplayReachesALevelFarDownTheList) {
  DiamondSaveData save;
  for (int i = 0; i < 22; ++i) save.GetStateFor("lvl" + std::to_string(i)).SetCompleted(true);
  DiamondData::SetLastPlayed(21);
  Open(Catalogue(30), &save);
  ASSERT_EQ(ui_->highlightedLevel(), 22);
  engine::GameObject::Create("Autoplay")->AddComponent<GalleryAutoplay>()->settleSeconds = 0.2f;
  StepSeconds(0.4f);
  EXPECT_EQ(DiamondData::NextLevelIndex(), 22);
  StepSeconds(0.5f);
  EXPECT_EQ(ActiveScene(), 2);
}

}  // namespace
}  // namespace facet::testing
