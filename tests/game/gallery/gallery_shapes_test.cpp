// The gallery in windows of every shape: as many columns as the width holds, every level button
// and every pop-up card whole on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/input/input.h"
#include "engine/core/template.h"
#include "engine/ui/layout.h"
#include "tests/game/gallery/gallery_fixture.h"

namespace facet::testing {
namespace {

struct Shape {
  float width, height;
  int columns;
};

// Columns worked out by hand: the canvas is 1080 x 1920 units scaled by sqrt(w/1080 * h/1920);
// a group's grid gets the canvas width less 120 units of margins, and a column takes 292 units
// and 24 of spacing: columns = floor((canvas width - 120 + 24) / 316). Where the six cards of a
// group fit in one row at no less than 0.8 of their size ((grid width - 5 * 24) / 6 >= 233.6, a
// canvas 1642 wide or more) they stand in one row; otherwise the rows are even (three and three).
const Shape kShapes[] = {
    {540, 960, 3},    // canvas 1080 wide: 3 at full size, six across would be 140 each
    {720, 1280, 3},   // 1080
    {1280, 720, 6},   // 1920: 5 at full size, six across at 280
    {2560, 1080, 6},  // 2217: 6 at full size
    {1024, 768, 6},   // 1663: 4 at full size, six across at 237
    {768, 1024, 3},   // 1247: 3 at full size, six across at 168
};

bool Inside(const engine::Rect& r, float w, float h) {
  constexpr float kSlack = 0.5f;
  return r.x >= -kSlack && r.y >= -kSlack && r.x + r.width <= w + kSlack && r.y + r.height <= h + kSlack;
}

TEST_F(GalleryTest, ColumnsFollowTheWindowWidthAndEverythingStaysOnScreen) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(::testing::Message() << shape.width << "x" << shape.height);
    rt_.input().SetScreenSize(engine::Vec2(shape.width, shape.height));
    Open(Catalogue(6));
    rt_.Step();
    std::set<int> columns, rows;
    for (DiamondLevelSelectButton* b : Buttons()) {
      const engine::Rect r = b->gameObject().GetComponent<engine::RectTransform>()->screenRect();
      columns.insert(static_cast<int>(std::lround(r.x)));
      rows.insert(static_cast<int>(std::lround(r.y)));
      EXPECT_GE(r.x, 0.0f);
      EXPECT_LE(r.x + r.width, shape.width);
    }
    EXPECT_EQ(static_cast<int>(columns.size()), shape.columns);
    EXPECT_EQ(static_cast<int>(rows.size()), (6 + shape.columns - 1) / shape.columns);

    // Every pop-up card, opened, lies whole on screen.
    int cards = 0;
    for (engine::ScaleToFitParent* fit : engine::FindObjectsOfType<engine::ScaleToFitParent>(true)) {
      engine::GameObject& popup = fit->transform().parent()->gameObject();
      const bool was = popup.activeSelf();
      popup.SetActive(true);
      engine::Ui().ForceUpdateCanvases();
      const engine::Rect r = fit->gameObject().GetComponent<engine::RectTransform>()->screenRect();
      EXPECT_TRUE(Inside(r, shape.width, shape.height))
          << fit->transform().parent()->gameObject().name << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
      popup.SetActive(was);
      ++cards;
    }
    EXPECT_GE(cards, 6) << "the gallery's pop-ups";
    rt_.scenes().LoadScene(2);
    rt_.Step();
  }
}

// The first gallery of a run scrolls the highlighted level into the middle, but never leaves the
// day's card, a group or a level's card cut by the top edge of the view, under the tab bar.
TEST_F(GalleryTest, TheFirstGalleryLeavesNothingCutByTheTopEdge) {
  for (const Shape& shape : kShapes) {
    // Nothing painted yet (the first level, under the day's card), or the first two groups
    // finished and a level of a later group played last.
    for (const int last : {0, 12, 16, 22}) {
      SCOPED_TRACE(::testing::Message() << shape.width << "x" << shape.height << " level " << last);
      rt_.input().SetScreenSize(engine::Vec2(shape.width, shape.height));
      DiamondSaveData save;
      for (int i = 0; i < last / 6 * 6; ++i) save.GetStateFor("lvl" + std::to_string(i)).SetCompleted(true);
      DiamondData::SetLastPlayed(last);
      GalleryTabs::ForgetForNewRun();
      Open(Catalogue(30), &save);
      ASSERT_EQ(ui_->highlightedLevel(), last);
      engine::Ui().ForceUpdateCanvases();
      const engine::Rect view = ui_->scrollRect->viewRect()->screenRect();
      const float top = view.y + view.height;
      // The pieces a player reads whole: the day's card, each group's title and every level's card.
      std::vector<engine::RectTransform*> blocks;
      for (engine::Transform* child : ui_->transform_GalleryHost->children()) {
        engine::Transform* title = child->Find("Title");
        blocks.push_back((title ? title : child)->gameObject().GetComponent<engine::RectTransform>());
      }
      for (DiamondLevelSelectButton* b : Buttons()) blocks.push_back(b->gameObject().GetComponent<engine::RectTransform>());
      for (engine::RectTransform* block : blocks) {
        if (!block || !block->gameObject().activeInHierarchy()) continue;
        const engine::Rect r = block->screenRect();
        EXPECT_FALSE(r.y < top - 0.5f && r.y + r.height > top + 0.5f)
            << block->gameObject().name << " spans " << r.y << ".." << r.y + r.height << " across the top edge " << top;
      }
      const engine::Rect target = ui_->highlightedButton()->gameObject().GetComponent<engine::RectTransform>()->screenRect();
      EXPECT_GE(target.y, view.y - 0.5f);
      EXPECT_LE(target.y + target.height, top + 0.5f);
      rt_.scenes().LoadScene(2);
      rt_.Step();
    }
  }
}

}  // namespace
}  // namespace facet::testing
