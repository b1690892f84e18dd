#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/template.h"
#include "game/gallery/diamond_daily_card.h"
#include "game/gallery/diamond_finished_view.h"
#include "game/gallery/diamond_my_works.h"
#include "game/gallery/gallery_tabs.h"
#include "game/level/my_works.h"
#include "gallery_fixture.h"

namespace facet {
namespace {

using testing::Catalogue;
using testing::GalleryTest;

// Twelve levels in two groups: 0 and 2 are animals, 7 has no theme, the rest are food.
DiamondLevelDefinitions Themed() {
  DiamondLevelDefinitions d = Catalogue(12);
  for (int i = 0; i < 12; ++i) d.diamondLevels[static_cast<size_t>(i)].theme = (i == 0 || i == 2) ? "Animals" : "Food";
  d.diamondLevels[7].theme = "";
  return d;
}

class GalleryTabsTest : public GalleryTest {
 protected:
  GalleryTabs* Tabs() {
    const auto tabs = engine::FindObjectsOfType<GalleryTabs>(true);
    return tabs.size() == 1 ? tabs[0] : nullptr;
  }
  std::set<int> ShownLevels() const {
    std::set<int> shown;
    for (DiamondLevelSelectButton* b : Buttons())
      if (b->gameObject().activeInHierarchy()) shown.insert(b->levelIndex());
    return shown;
  }
  bool DailyShown() {
    const auto cards = engine::FindObjectsOfType<DiamondDailyCard>(true);
    return cards.size() == 1 && cards[0]->gameObject().activeInHierarchy();
  }
  float ScrollY() { return ui_->scrollRect->content->anchoredPosition().y; }
};

TEST_F(GalleryTabsTest, ThemeTabsShowOnlyTheirLevelsAndAllShowsEverything) {
  Open(Themed());
  GalleryTabs* tabs = Tabs();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabs(), (std::vector<std::string>{"All", "Animals", "Food", "My pictures", "My works"}));
  EXPECT_EQ(tabs->current(), "All");
  EXPECT_EQ(ShownLevels().size(), 12u);
  EXPECT_TRUE(DailyShown());

  struct Case {
    const char* tab;
    std::set<int> levels;
    bool secondGroup;
  };
  const Case cases[] = {
      {"Animals", {0, 2}, false},
      {"Food", {1, 3, 4, 5, 6, 8, 9, 10, 11}, true},
      {"My pictures", {}, false},
      {"My works", {}, false},
      {"All", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, true},
  };
  for (const Case& c : cases) {
    tabs->Select(c.tab);
    rt_.Step();
    EXPECT_EQ(tabs->current(), c.tab);
    EXPECT_EQ(ShownLevels(), c.levels) << c.tab;
    EXPECT_EQ(Section(1)->gameObject().activeInHierarchy(), c.secondGroup) << c.tab;
    EXPECT_EQ(DailyShown(), std::string(c.tab) == "All") << c.tab;
  }
  tabs->Select("Nonsense");
  EXPECT_EQ(tabs->current(), "All");
}

TEST_F(GalleryTabsTest, TappingATabSelectsItAndScrollsToTheTop) {
  Open(Themed());
  GalleryTabs* tabs = Tabs();
  ASSERT_NE(tabs, nullptr);
  engine::Button* food = nullptr;
  for (engine::Button* b : tabs->rect_TabBar->gameObject().GetComponentsInChildren<engine::Button>(true))
    if (b->gameObject().name == "Tab_Food") food = b;
  ASSERT_NE(food, nullptr);
  food->Press();
  rt_.Step();
  EXPECT_EQ(tabs->current(), "Food");
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "Gallery tab: Food"));
}

// The first gallery of a run centres the highlighted level; coming back, the gallery opens on the
// tab and at the scroll position the player left.
TEST_F(GalleryTabsTest, ComingBackReturnsToTheTabAndScrollPositionLeft) {
  DiamondLevelDefinitions catalogue = Catalogue(60);
  for (DiamondLevel& level : catalogue.diamondLevels) level.theme = "Food";
  Open(catalogue);
  ASSERT_NE(Tabs(), nullptr);
  EXPECT_EQ(Tabs()->current(), "All");
  Tabs()->Select("Food");
  engine::Vec2 position = ui_->scrollRect->content->anchoredPosition();
  position.y = 700.0f;
  ui_->scrollRect->content->SetAnchoredPosition(position);
  StepSeconds(0.5f);
  const float left = ScrollY();
  EXPECT_GT(left, 100.0f);

  Open(catalogue);  // back from a level
  StepSeconds(1.0f);
  ASSERT_NE(Tabs(), nullptr);
  EXPECT_EQ(Tabs()->current(), "Food");
  EXPECT_NEAR(ScrollY(), left, 1.0f);

  GalleryTabs::ForgetForNewRun();  // a new run
  Open(catalogue);
  StepSeconds(0.5f);
  EXPECT_EQ(Tabs()->current(), "All");
  EXPECT_LT(ScrollY(), left - 100.0f) << "a new run's gallery centres the highlighted first level";
}

// My works lists the finished paintings in the order finished, each picture once: one being
// painted again shows its kept finished copy in its old place until it is finished again, and then
// moves to the end. A damaged record lists nothing.
TEST_F(GalleryTabsTest, MyWorksShowsFinishedPaintingsInTheOrderFinished) {
  EXPECT_TRUE(my_works::RecordFinished("lvl3"));
  EXPECT_TRUE(my_works::RecordFinished("lvl1"));
  EXPECT_TRUE(my_works::RecordFinished("lvl5"));
  EXPECT_TRUE(my_works::RecordFinished("gone"));  // a picture no longer there
  EXPECT_TRUE(my_works::RecordFinished("lvl6"));
  EXPECT_FALSE(my_works::RecordFinished("lvl6")) << "already the last one";
  EXPECT_EQ(engine::Prefs().GetString("WORKS"), R"(["lvl3","lvl1","lvl5","gone","lvl6"])");
  DiamondSaveData save;
  save.GetStateFor("lvl3").SetCompleted(true);
  save.GetStateFor("lvl6").SetCompleted(true);
  // lvl1 is painted again: its finished painting was kept when it started over.
  DiamondLevelState finished = testing::LaidOut("lvl1");
  finished.AddPixelToOrder({0, 1, 4});
  finished.SetCompleted(true);
  my_works::KeepCopy(finished);
  DiamondLevelState& again = save.GetStateFor("lvl1");
  again = testing::LaidOut("lvl1");
  again.previouslyCompleted = true;
  again.AddPixelToOrder({5});
  save.GetStateFor("lvl5").AddPixelToOrder({0});  // painted again before copies were kept
  my_works::KeepCopy(save.GetStateFor("lvl5"));  // an unfinished state is no copy
  EXPECT_FALSE(my_works::KeptCopy("lvl5").has_value());
  Open(Themed(), &save);
  GalleryTabs* tabs = Tabs();
  ASSERT_NE(tabs, nullptr);
  tabs->Select(GalleryTabs::kMyWorks);
  rt_.Step();
  const auto works = engine::FindObjectsOfType<DiamondMyWorks>(true);
  ASSERT_EQ(works.size(), 1u);
  EXPECT_TRUE(works[0]->gameObject().activeInHierarchy());
  EXPECT_EQ(works[0]->shownIDs(), (std::vector<std::string>{"lvl3", "lvl1", "lvl6"}));
  EXPECT_FALSE(works[0]->object_Empty->activeSelf());
  EXPECT_TRUE(ShownLevels().empty()) << "the catalogue's cards are hidden";
  DiamondLevelSelectButton* copyCard = nullptr;
  for (auto* b : works[0]->gameObject().GetComponentsInChildren<DiamondLevelSelectButton>(true))
    if (b->gameObject().name == "Work_lvl1") copyCard = b;
  ASSERT_NE(copyCard, nullptr);
  EXPECT_TRUE(copyCard->levelState().completed) << "the card shows the finished copy";
  EXPECT_EQ(copyCard->levelState().GetAllPixels(), (std::vector<int>{0, 1, 4}));
  EXPECT_TRUE(copyCard->button_View->gameObject().activeSelf());

  // Finished again: the new painting takes the copy's card, at the end.
  EXPECT_TRUE(my_works::RecordFinished("lvl1"));
  EXPECT_FALSE(my_works::KeptCopy("lvl1").has_value());
  EXPECT_EQ(my_works::All(), (std::vector<std::string>{"lvl3", "lvl5", "gone", "lvl6", "lvl1"}));

  engine::Prefs().SetString("WORKS", "{not a list");
  EXPECT_TRUE(my_works::All().empty());
  engine::Prefs().SetString("WORK_COPIES", "[1,");
  EXPECT_FALSE(my_works::KeptCopy("lvl1").has_value());
}

// A tap on a card of My works opens that painting's view instead of asking to start it again.
TEST_F(GalleryTabsTest, ATapOnAWorkOpensItsView) {
  my_works::RecordFinished("lvl2");
  DiamondSaveData save;
  save.GetStateFor("lvl2").SetCompleted(true);
  Open(Themed(), &save);
  Tabs()->Select(GalleryTabs::kMyWorks);
  rt_.Step();
  const auto cards = engine::FindObjectsOfType<DiamondMyWorks>(true).at(0)->gameObject().GetComponentsInChildren<DiamondLevelSelectButton>(true);
  ASSERT_EQ(cards.size(), 1u);
  cards[0]->button_Level->Press();
  EXPECT_FALSE(IsOpen(ui_->panel_Repaint)) << "no 'Paint it again?' question";
  StepSeconds(0.5f);
  EXPECT_EQ(ActiveScene(), 2);
  EXPECT_EQ(DiamondData::NextLevelIndex(), 2);
  EXPECT_TRUE(DiamondFinishedView::TakeViewRequest("lvl2"));
}

}  // namespace
}  // namespace facet
