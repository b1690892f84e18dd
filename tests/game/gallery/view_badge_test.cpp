// The gallery's way to a finished painting: a View pill on levels whose current run is finished,
// which opens the game scene on the painting, while a tap elsewhere on the level starts it as before.
#include "engine/ui/rect_transform.h"
#include "game/autoplay/autoplay_toolkit.h"
#include "game/gallery/diamond_finished_view.h"
#include "tests/game/gallery/gallery_fixture.h"

namespace facet::testing {
namespace {

class ViewBadgeTest : public GalleryTest {
 protected:
  void OpenWithFinishedFirstLevel() {
    DiamondSaveData save;
    DiamondLevelState done = LaidOut("lvl0");
    done.sectionsCompleted = {0, 2};
    done.AddPixelToOrder({0});
    done.SetCompleted(true);
    save.AddLevelState(done);
    // Finished once and being painted again: its painting is not whole any more.
    DiamondLevelState again = LaidOut("lvl1");
    again.previouslyCompleted = true;
    again.AddPixelToOrder({1});
    save.AddLevelState(again);
    Open(Catalogue(3), &save);
    StepSeconds(0.2f);
  }
  engine::Button* ViewPill(int level) { return Buttons().at(static_cast<size_t>(level))->button_View.Get(); }
  void Tap(engine::Button* button) {
    engine::Vec2 p;
    ASSERT_TRUE(autoplay::ButtonPoint(button, &p)) << button->gameObject().name;
    rt_.input().InjectPointerDown(p);
    rt_.Step();
    rt_.input().InjectPointerUp(p);
    rt_.Step();
  }
};

TEST_F(ViewBadgeTest, OnlyAFinishedRunOffersThePainting) {
  OpenWithFinishedFirstLevel();
  ASSERT_NE(ViewPill(0), nullptr);
  engine::Vec2 p;
  EXPECT_TRUE(autoplay::ButtonPoint(ViewPill(0), &p));
  EXPECT_FALSE(ViewPill(1)->gameObject().activeInHierarchy());
  EXPECT_FALSE(ViewPill(2)->gameObject().activeInHierarchy());
}

TEST_F(ViewBadgeTest, ThePillOpensThePaintingAndATapOnTheLevelDoesNot) {
  OpenWithFinishedFirstLevel();
  Tap(ViewPill(0));
  StepSeconds(0.5f);
  EXPECT_EQ(ActiveScene(), 2);
  EXPECT_EQ(DiamondData::NextLevelIndex(), 0);
  EXPECT_TRUE(DiamondFinishedView::TakeViewRequest("lvl0"));

  OpenWithFinishedFirstLevel();
  Tap(Buttons()[0]->button_Level.Get());
  StepSeconds(0.5f);
  EXPECT_FALSE(DiamondFinishedView::TakeViewRequest("lvl0"));
}

}  // namespace
}  // namespace facet::testing
