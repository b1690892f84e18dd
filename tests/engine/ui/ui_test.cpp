#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_scale.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// A portrait canvas on the runtime's 540 x 960 screen: reference 1080 x 1920, so 0.5 px/unit.
struct UiFixture : ::testing::Test {
  // Must stay the first member: members are built in order, so the runtime exists before the
  // canvas is made and is destroyed after the pointers below it.
  Runtime rt;
  Canvas* canvas = CreateCanvas("Canvas");
  // Initialised from canvas, so it has to be declared after it.
  Transform* root = &canvas->transform();

  // Positions and sizes are in canvas units. With equal anchors the size is the box's own; across
  // a stretched axis it is added to the anchored span, so -80 on a 1080-unit canvas gives a width
  // of 1000.
  RectTransform* Box(const char* name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                     Vec2 size) {
    GameObject* o = CreateUiObject(name, parent);
    auto* r = o->GetComponent<RectTransform>();
    r->SetAnchors(anchorMin, anchorMax);
    r->SetPivot(pivot);
    r->SetAnchoredPosition(pos);
    r->SetSizeDelta(size);
    return r;
  }
  // Anchors and pivot are all central, so pos is the offset from the parent's centre to the box's
  // centre: x = 100 under the root lies at pixel 270 + 50 = 320.
  Image* ImageBox(const char* name, Transform* parent, Vec2 pos, Vec2 size) {
    auto* r = Box(name, parent, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), pos, size);
    return r->gameObject().AddComponent<Image>();
  }
  // Press and release are both queued before the one Step, so a tap that begins and ends within a
  // single frame has to count as a click.
  void Tap(Vec2 p) {
    rt.input().InjectPointerDown(p);
    rt.input().InjectPointerUp(p);
    rt.Step();
  }
};

// Compares with a small tolerance, since scaling and centring leave rounding errors in the floats.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace

// The expected scale is the geometric mean of the width and height ratios to 1080 x 1920: a 1080 x
// 1080 screen gives sqrt(1 * 0.5625) = 0.75, and 720 x 1920 gives sqrt(2/3).
TEST_F(UiFixture, AnchorsAndPivotFollowTheWindowSize) {
  // Top-right corner element, and a full-width bar with 40-unit margins along the bottom.
  RectTransform* corner = Box("Corner", root, Vec2(1), Vec2(1), Vec2(1), Vec2(-20, -30), Vec2(200, 100));
  // The width of -80 is shared evenly because the pivot is at x = 0.5, which makes the 40-unit
  // margin on either side.
  RectTransform* bar = Box("Bar", root, Vec2(0, 0), Vec2(1, 0), Vec2(0.5f, 0), Vec2(0, 10), Vec2(-80, 120));
  struct Case {
    Vec2 screen;
    float scale;
  } cases[] = {{{540, 960}, 0.5f}, {{1080, 1920}, 1.0f}, {{1080, 1080}, 0.75f}, {{720, 1920}, std::sqrt(2.0f / 3.0f)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    // The new size reaches the rects through the layout pass that follows, so the two calls belong
    // together.
    rt.input().SetScreenSize(c.screen);
    Ui().ForceUpdateCanvases();
    float s = c.scale;
    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f);
    // The pivot sits 20 left of and 30 below the screen's corner, so the left edge is 20 + 200 =
    // 220 units from the right and the bottom edge 30 + 100 = 130 from the top.
    ExpectRect(corner->screenRect(), c.screen.x - 220 * s, c.screen.y - 130 * s, 200 * s, 100 * s);
    ExpectRect(bar->screenRect(), 40 * s, 10 * s, c.screen.x - 80 * s, 120 * s);
    // Local rect is in canvas units around the pivot; conversions invert the placement.
    ExpectRect(corner->rect(), -200, -100, 200, 100);
    Vec2 local;
    // The point given is the pivot's own place on the screen, which is the origin of the local
    // rect.
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*corner, Vec2(c.screen.x - 20 * s, c.screen.y - 30 * s), &local));
    EXPECT_NEAR(local.x, 0, 1e-2f);
    EXPECT_NEAR(local.y, 0, 1e-2f);
  }
}

TEST_F(UiFixture, TransformScaleAndOffsetsApplyAndLocalPositionIsTakenBack) {
  RectTransform* r = Box("R", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(200, 100));
  r->transform().SetLocalScale(Vec3(0.5f));
  Ui().ForceUpdateCanvases();
  // Both scales multiply: 200 x 100 units times 0.5 for the object and 0.5 for the canvas is 50 x
  // 25 pixels about the screen's centre.
  ExpectRect(r->screenRect(), 270 - 25, 480 - 12.5f, 50, 25);
  // Half the scaled width is 25 pixels, so 24 from the centre is inside and 26 is outside; an
  // unscaled test would accept both.
  EXPECT_TRUE(RectangleContainsScreenPoint(*r, {270 + 24, 480}));
  EXPECT_FALSE(RectangleContainsScreenPoint(*r, {270 + 26, 480}));
  // Moving the Transform (as a tween of local position would) becomes the anchored position.
  r->transform().SetLocalPosition(r->transform().localPosition() + Vec3(10, 20, 0));
  // Read before any layout pass, so the moved local position has to be taken over by then and not
  // overwritten by the old anchored one.
  EXPECT_EQ(r->anchoredPosition(), Vec2(10, 20));
  Ui().ForceUpdateCanvases();
  EXPECT_NEAR(r->screenRect().center().x, 270 + 5, 1e-3f);
  // The offset is the position plus the half size, (10 + 100, 20 + 50). The object's scale of 0.5
  // plays no part in it.
  EXPECT_EQ(r->offsetMax(), Vec2(110, 70));
  // The corner was at (10 - 100, 20 - 50) = (-90, -30). Moving it to (-50, -50) with the other
  // corner fixed must change both position and size, to 110 + 50 = 160 by 70 + 50 = 120.
  r->SetOffsetMin(Vec2(-50, -50));  // moves only the lower-left corner
  EXPECT_EQ(r->offsetMin(), Vec2(-50, -50));
  EXPECT_EQ(r->offsetMax(), Vec2(110, 70));
  EXPECT_EQ(r->sizeDelta(), Vec2(160, 120));
  r->SetSizeWithCurrentAnchors(Axis::Horizontal, 300);
  EXPECT_FLOAT_EQ(r->rect().width, 300);
}

// The factor is the tighter of the two fits, capped at 1. At 960 x 540 the canvas is 1920 x 1080
// units: the height allows 1000 / 1400 = 0.71 and the width 1840 / 880 = 2.09, so the height
// decides.
TEST_F(UiFixture, ScaleToFitParentShrinksATallCardOnAWideScreenAndNeverGrowsIt) {
  RectTransform* card = Box("Card", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(880, 1400));
  // The margin is kept on both sides, which takes 80 units off each axis.
  card->gameObject().AddComponent<ScaleToFitParent>()->margin = 40;
  struct Case {
    Vec2 screen;
    float cardScale;  ///< of the card against the canvas
  } cases[] = {{{540, 960}, 1.0f},                    // 1080 x 1920 units: room to spare
               {{960, 540}, (1080 - 80) / 1400.0f},   // 1920 x 1080 units: too short
               {{540, 960}, 1.0f}};                   // back: full size again
  // The cases run in order on the same card. The last repeats the first to show that the fit
  // starts from the full size each time and does not build on the earlier shrink.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
    rt.input().SetScreenSize(c.screen);
    Ui().ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(card->transform().localScale().x, c.cardScale);
    EXPECT_FLOAT_EQ(card->transform().localScale().y, c.cardScale);
    ExpectRect(card->rect(), -440, -700, 880, 1400);  // its layout keeps its size
    const Rect onScreen = card->screenRect();
    EXPECT_GE(onScreen.y, 0.0f);
    EXPECT_LE(onScreen.y + onScreen.height, c.screen.y);
    EXPECT_NEAR(onScreen.center().y, c.screen.y / 2, 1e-3f);
    // Taps land on what is drawn: just inside the shrunk card's top edge, not above it.
    EXPECT_TRUE(RectangleContainsScreenPoint(*card, {c.screen.x / 2, onScreen.y + onScreen.height - 1}));
    EXPECT_FALSE(RectangleContainsScreenPoint(*card, {c.screen.x / 2, onScreen.y + onScreen.height + 1}));
  }
}

TEST_F(UiFixture, SafeAreaFitsTheInsetScreen) {
  // The third value is taken from the top and the fourth from the bottom, leaving 960 - 60 - 40 =
  // 860 pixels that start at y = 40.
  rt.input().SetSafeAreaInsets(0, 0, 60, 40);  // notch on top, bar below
  GameObject* safe = CreateUiObject("Safe", root);
  safe->AddComponent<SafeArea>();
  Ui().ForceUpdateCanvases();
  ExpectRect(safe->GetComponent<RectTransform>()->screenRect(), 0, 40, 540, 860);
}

TEST_F(UiFixture, VerticalLayoutStacksWithPaddingAndSpacing) {
  RectTransform* list = Box("List", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(400, 1000));
  auto* group = list->gameObject().AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom: the first child starts 10 from the left and 30 from the
  // top, and the controlled width loses 10 + 20.
  group->padding = {10, 20, 30, 40};
  group->spacing = 5;
  group->childControlWidth = true;
  // Without height control the children keep 100, 60 and 40, and without forced expansion the rest
  // of the 1000 units stays empty below them instead of being shared out.
  group->childControlHeight = false;
  group->childForceExpandHeight = false;
  RectTransform* a = Box("A", &list->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(50, 100));
  RectTransform* b = Box("B", &list->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(50, 60));
  RectTransform* hidden = Box("Hidden", &list->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(50, 60));
  // An inactive child must take neither a slot nor a spacing, so C follows B directly at 470 - 100
  // - 5 - 60 - 5 = 300.
  hidden->gameObject().SetActive(false);
  RectTransform* c = Box("C", &list->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(50, 40));
  Ui().ForceUpdateCanvases();
  // List's top-left in canvas units relative to the canvas centre: (-200, 500).
  auto topLeft = [](RectTransform* r) {
    // Doubling undoes the canvas scale of 0.5, and the top edge is y + height because y grows
    // upwards.
    Rect s = r->screenRect();
    return Vec2((s.x - 270) * 2, (s.y + s.height - 480) * 2);
  };
  EXPECT_NEAR(topLeft(a).x, -190, 1e-3f);
  EXPECT_NEAR(topLeft(a).y, 470, 1e-3f);
  EXPECT_NEAR(topLeft(b).y, 470 - 100 - 5, 1e-3f);
  EXPECT_NEAR(topLeft(c).y, 470 - 100 - 5 - 60 - 5, 1e-3f);
  EXPECT_NEAR(c->rect().width, 400 - 30, 1e-3f) << "controlled width fills the padded group";
  EXPECT_NEAR(c->rect().height, 40, 1e-3f) << "uncontrolled height is kept";
  // The preferred height comes from the children and not from the 1000 units the group was given:
  // 70 of padding, 200 of rows and two gaps of 5 make 280.
  LayoutSizes sizes = GetLayoutSizes(*list);
  EXPECT_NEAR(sizes.preferred.y, 30 + 40 + 100 + 60 + 40 + 2 * 5, 1e-3f);
}

TEST_F(UiFixture, GridOfThreeARowWithContentSizeFitter) {
  // Anchored along the parent's top edge: the width follows the canvas, and the height starts at 0
  // for the fitter to set.
  RectTransform* grid = Box("Grid", root, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0), Vec2(0, 0));
  auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
  g->cellSize = {300, 400};
  g->spacing = {30, 20};
  g->padding = {30, 30, 10, 10};
  g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 3;
  g->childAlignment = TextAnchor::UpperCenter;
  auto* fit = grid->gameObject().AddComponent<ContentSizeFitter>();
  // Just the vertical axis is fitted. Seven cells at three a row need three rows, so the height is
  // 20 + 1200 + 40 = 1260, while the width stays with the anchors.
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(CreateUiObject("Cell", &grid->transform())->GetComponent<RectTransform>());
  Ui().ForceUpdateCanvases();
  EXPECT_NEAR(grid->rect().height, 10 + 10 + 3 * 400 + 2 * 20, 1e-3f);
  EXPECT_NEAR(grid->rect().width, 1080, 1e-3f);
  // Cell 4: column 1, row 1. Columns are centred: (1080 - 960) / 2 = 60 units from the left.
  Rect s = cells[4]->screenRect();
  // Three cells and two gaps take 960 of the 1020 units inside the padding. The spare 60 is
  // halved, so the columns start at 30 + 30 = 60, and column 1 is a further 300 + 30 along.
  EXPECT_NEAR(s.x * 2, 60 + 330, 1e-3f);
  // Measured down from the screen's top: padding 10, then one cell and one gap, 400 + 20.
  EXPECT_NEAR((960 - (s.y + s.height)) * 2, 10 + 420, 1e-3f);
  EXPECT_NEAR(s.width * 2, 300, 1e-3f);
}

TEST_F(UiFixture, ABalancedFlexibleGridSpreadsItsCellsEvenlyOverTheRowsItNeeds) {
  // Cells 100 wide with 10 between them in a 560-wide group: five fit across (5 * 100 + 4 * 10).
  struct Case {
    int cells, columns, rows;
  } cases[] = {{6, 3, 2}, {5, 5, 1}, {7, 4, 2}, {10, 5, 2}, {11, 4, 3}, {1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cells) + " cells");
    RectTransform* grid = Box("Grid", root, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(0), Vec2(560, 1000));
    auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 100};
    g->spacing = {10, 10};
    g->balanceRows = true;
    g->childAlignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < c.cells; ++i) cells.push_back(CreateUiObject("Cell", &grid->transform())->GetComponent<RectTransform>());
    Ui().ForceUpdateCanvases();
    // Column k stands at 110 k from the left edge, row j 110 j down from the top.
    const Rect first = cells[0]->screenRect();
    for (int i = 0; i < c.cells; ++i) {
      const Rect s = cells[i]->screenRect();
      EXPECT_NEAR((s.x - first.x) * 2, 110.0f * (i % c.columns), 1e-3f) << "cell " << i;
      EXPECT_NEAR((first.y - s.y) * 2, 110.0f * (i / c.columns), 1e-3f) << "cell " << i;
    }
    EXPECT_NEAR(GetLayoutSizes(*grid).preferred.y, c.rows * 100.0f + (c.rows - 1) * 10.0f, 1e-3f);
    GameObject::Destroy(&grid->gameObject());
    Ui().ForceUpdateCanvases();
  }
}

TEST_F(UiFixture, AFlexibleGridsCellsShrinkToTheFloorWhereThatSavesARow) {
  // Cells 100 with 10 between them; six across need 650. In 620 they shrink to (620 - 50) / 6 = 95
  // (a floor of 0.9 allows it); in 560 they would need 85, under the floor, and stay 100 in rows
  // of five (or three and three when balanced).
  struct Case {
    float width;
    bool balance;
    float cell;
    int columns, rows;
  } cases[] = {{620, false, 95, 6, 1}, {560, false, 100, 5, 2}, {560, true, 100, 3, 2}, {700, false, 100, 6, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + (c.balance ? " balanced" : ""));
    RectTransform* grid = Box("Grid", root, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(0), Vec2(c.width, 1000));
    auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 100};
    g->spacing = {10, 10};
    g->minCellScale = 0.9f;
    g->balanceRows = c.balance;
    g->childAlignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 6; ++i) cells.push_back(CreateUiObject("Cell", &grid->transform())->GetComponent<RectTransform>());
    Ui().ForceUpdateCanvases();
    const Rect first = cells[0]->screenRect();
    for (int i = 0; i < 6; ++i) {
      const Rect s = cells[i]->screenRect();
      EXPECT_NEAR(s.width * 2, c.cell, 1e-3f) << "cell " << i;
      EXPECT_NEAR(s.height * 2, c.cell, 1e-3f) << "cell " << i;
      EXPECT_NEAR((s.x - first.x) * 2, (c.cell + 10.0f) * (i % c.columns), 1e-3f) << "cell " << i;
      EXPECT_NEAR((first.y - s.y) * 2, (c.cell + 10.0f) * (i / c.columns), 1e-3f) << "cell " << i;
    }
    EXPECT_NEAR(GetLayoutSizes(*grid).preferred.y, c.rows * c.cell + (c.rows - 1) * 10.0f, 1e-3f);
    GameObject::Destroy(&grid->gameObject());
    Ui().ForceUpdateCanvases();
  }
}

TEST_F(UiFixture, ContentSizeFitterOnTextUsesTheFallbackMeasurer) {
  SetTextMeasurer({});
  RectTransform* r = Box("Label", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(10, 10));
  Text* t = r->gameObject().AddComponent<Text>();
  t->fontSize = 40;
  t->SetText("Level 12");
  auto* fit = r->gameObject().AddComponent<ContentSizeFitter>();
  fit->horizontalFit = fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  Ui().ForceUpdateCanvases();
  EXPECT_NEAR(r->rect().width, 8 * 0.55f * 40, 1e-3f);
  EXPECT_NEAR(r->rect().height, 1.2f * 40, 1e-3f);
  // Wrapping at a width of 7 characters breaks at the space.
  EXPECT_NEAR(EstimateTextSize("Level 12", 40, 7 * 22.0f).y, 2 * 48.0f, 1e-3f);
  EXPECT_NEAR(EstimateTextSize("abcdefghij", 10, 4 * 5.5f).y, 3 * 12.0f, 1e-3f) << "long word breaks";
  EXPECT_NEAR(EstimateTextSize("\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\xEF\xBC\x81", 10, 0).x, (4 + 3 * 2) * 5.5f, 1e-3f)
      << "été 日本！: accented letters one cell, ideographs and full-width forms two";
  // An installed measurer replaces the estimate.
  SetTextMeasurer([](std::string_view, float size, bool, float) { return Vec2(size, 2 * size); });
  Ui().ForceUpdateCanvases();
  EXPECT_NEAR(r->rect().width, 40, 1e-3f);
  SetTextMeasurer({});
}

TEST_F(UiFixture, FittedTextShrinksToItsFloorThenWrapsAndReportsOverflow) {
  // The fallback measurer: 0.55 em a character, lines of 1.2 em. "Paint everything" is 16
  // characters: 352 units wide at 40, 246 at the floor of 28 (0.7 x 40).
  SetTextMeasurer({});
  struct Case {
    const char* what;
    const char* words;
    Vec2 box;
    float fitFloor;
    float lowest, highest;  // the resolved size lies in [lowest, highest]
    bool overflows;
  } cases[] = {
      {"fits at its size", "Paint all", Vec2(220, 50), 0.7f, 40, 40, false},
      // Fits one line at 300 / (16 x 0.55) = 34.09; the size steps by 1.5 from 40.
      {"shrinks to fit one line", "Paint everything", Vec2(300, 50), 0.7f, 34.09f - 1.5f, 34.09f, false},
      {"too long at the floor: wraps at full size in a tall box", "Paint everything", Vec2(220, 100), 0.7f, 40, 40, false},
      // Two lines at 40 would fit 300 x 100, but one shrunk line comes first.
      {"shrinks on one line before it wraps", "Paint everything", Vec2(300, 100), 0.7f, 34.09f - 1.5f, 34.09f, false},
      {"too long at the floor, no room for lines", "Paint everything", Vec2(220, 50), 0.7f, 28, 28, true},
      {"not fitted: keeps its size", "Paint everything", Vec2(300, 50), 0.0f, 40, 40, true},
      {"one line as tall as its size fits", "Paint", Vec2(300, 40), 0.0f, 40, 40, false},
      // "Freischalten" (12 characters) is 264 wide at 40 and 184.8 at the floor: in a 160 x 200
      // box only broken apart would it fit, which is no fit.
      {"a word wider than the box at the floor", "Freischalten", Vec2(160, 200), 0.7f, 28, 28, true},
      // At 40 the lines would fit 200 x 200 only with "everything" (220 wide) broken apart: the
      // size at which the word fits whole, 200 / 5.5 = 36.36, is taken (sizes step by 1.5 from 40).
      {"wraps at the size that keeps its words whole", "Paint everything", Vec2(200, 200), 0.7f, 36.36f - 1.5f, 36.36f, false},
  };
  for (const Case& c : cases) {
    RectTransform* r = Box(c.what, root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), c.box);
    Text* t = r->gameObject().AddComponent<Text>();
    t->fontSize = 40;
    t->fitFloor = c.fitFloor;
    t->SetText(c.words);
    Ui().ForceUpdateCanvases();
    EXPECT_GE(t->ResolvedFontSize(), c.lowest - 1e-3f) << c.what;
    EXPECT_LE(t->ResolvedFontSize(), c.highest + 1e-3f) << c.what;
    EXPECT_EQ(t->Overflows(), c.overflows) << c.what;
  }
  // A fitted text whose rect follows its size keeps its size (it would otherwise shrink the rect
  // it then fits into, down to the floor).
  RectTransform* r = Box("Fitter", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(10, 50));
  Text* t = r->gameObject().AddComponent<Text>();
  t->fontSize = 40;
  t->fitFloor = 0.7f;
  t->SetText("Paint everything");
  r->gameObject().AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  Ui().ForceUpdateCanvases();
  Ui().ForceUpdateCanvases();
  EXPECT_NEAR(t->ResolvedFontSize(), 40, 1e-3f);
  EXPECT_NEAR(r->rect().width, 16 * 0.55f * 40, 1e-3f);
}

TEST_F(UiFixture, TextScaleGrowsEveryTextAndLaysOutAgain) {
  SetTextMeasurer({});
  RectTransform* r = Box("Label", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(10, 10));
  Text* t = r->gameObject().AddComponent<Text>();
  t->fontSize = 40;
  t->SetText("Level 12");
  r->gameObject().AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  rt.Step();
  ASSERT_NEAR(r->rect().width, 8 * 0.55f * 40, 1e-3f);
  TextScale::Set(1.25f);
  rt.Step();
  EXPECT_NEAR(t->ResolvedFontSize(), 50, 1e-3f);
  EXPECT_NEAR(r->rect().width, 8 * 0.55f * 50, 1e-3f) << "the fitter measured the text again";
  TextScale::Set(1.0f);
  rt.Step();
  EXPECT_NEAR(r->rect().width, 8 * 0.55f * 40, 1e-3f);
}

TEST_F(UiFixture, LayoutRunsAgainOnlyWhenSomethingItReadsChanged) {
  SetTextMeasurer({});
  RectTransform* list = Box("List", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(400, 1000));
  auto* group = list->gameObject().AddComponent<VerticalLayoutGroup>();
  group->spacing = 10;
  group->childForceExpandHeight = false;
  RectTransform* a = Box("A", &list->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(50, 100));
  RectTransform* b = Box("B", &list->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(50, 60));
  Text* inGroup = CreateUiObject("InGroup", &list->transform())->AddComponent<Text>();
  RectTransform* fitted = Box("Fitted", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(10, 10));
  Text* fittedText = fitted->gameObject().AddComponent<Text>();
  fittedText->fontSize = 40;
  fitted->gameObject().AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  Text* loose = ImageBox("Loose", root, Vec2(0, -600), Vec2(200, 50))->gameObject().AddComponent<Text>();
  GameObject* world = GameObject::Create("World");  // an object outside every canvas
  rt.Step();
  rt.Step();
  // The top edge of a rect in canvas units above the screen's centre (0.5 pixels a unit).
  auto top = [](RectTransform* r) {
    Rect s = r->screenRect();
    return (s.y + s.height - 480) * 2;
  };
  ASSERT_NEAR(top(b), 500 - 100 - 10, 1e-3f);

  struct Case {
    const char* change;
    std::function<void()> make;
    bool laysOut;
  } cases[] = {
      {"nothing", [] {}, false},
      {"pointer moved", [&] { rt.input().InjectPointerMove(Vec2(100, 100)); }, false},
      {"a rect scaled, as a tween does", [&] { loose->transform().SetLocalScale(Vec3(1.2f)); }, false},
      {"a loose text's words", [&] { loose->SetText("Paint"); }, false},
      {"an object outside the canvases moved", [&] { world->transform().SetLocalPosition(Vec3(1, 2, 3)); }, false},
      {"an object outside the canvases made", [&] { GameObject::Create("More", &world->transform()); }, false},
      {"a loose rect moved by its position", [&] { fitted->SetAnchoredPosition(Vec2(100, 0)); }, false},
      {"a group's child moved by its position", [&] { b->SetAnchoredPosition(Vec2(300, 0)); }, true},
      {"a group's spacing", [&] { group->spacing = 30; }, true},
      {"words of a text in a group", [&] { inGroup->SetText("Level"); }, true},
      {"words of a fitted text", [&] { fittedText->SetText("Level 12"); }, true},
      {"a text's font size", [&] { fittedText->fontSize = 20; }, true},
      {"a size", [&] { a->SetSizeDelta(Vec2(50, 80)); }, true},
      {"sibling order", [&] { b->transform().SetSiblingIndex(0); }, true},
      {"a child switched off", [&] { a->gameObject().SetActive(false); }, true},
      {"a child switched on", [&] { a->gameObject().SetActive(true); }, true},
      {"a component added", [&] { a->gameObject().AddComponent<LayoutElement>(); }, true},
      {"the group disabled", [&] { group->SetEnabled(false); }, true},
      {"the group enabled", [&] { group->SetEnabled(true); }, true},
      {"the screen's size", [&] { rt.input().SetScreenSize(Vec2(540, 960.5f)); }, true},
      {"the screen's size back", [&] { rt.input().SetScreenSize(Vec2(540, 960)); }, true},
      {"the safe area", [&] { rt.input().SetSafeAreaInsets(0, 0, 40, 0); }, true},
      {"nothing again", [] {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const uint64_t before = Ui().layoutPasses();
    c.make();
    rt.Step();
    EXPECT_EQ(Ui().layoutPasses() > before, c.laysOut);
    if (!c.laysOut) {
      rt.Step();  // and it stays still
      EXPECT_EQ(Ui().layoutPasses(), before);
    }
  }
  // The changes took effect: B first, then A 80 high, 30 apart.
  EXPECT_NEAR(top(b), 500, 1e-3f);
  EXPECT_NEAR(top(a), 500 - 60 - 30, 1e-3f);
  EXPECT_NEAR(fitted->rect().width, 8 * 0.55f * 20, 1e-3f);
  EXPECT_NEAR(fitted->screenRect().center().x, 270 + 100 * 0.5f, 1e-3f) << "the loose rect stays where it was put";
}

TEST_F(UiFixture, UnderAStillPointerHoverAndTintsFollowWhatChanges) {
  Image* image = ImageBox("Button", root, Vec2(0), Vec2(200, 200));  // 100 x 100 pixels at the centre
  auto* button = image->gameObject().AddComponent<Button>();
  auto* group = image->gameObject().AddComponent<CanvasGroup>();
  rt.input().InjectPointerMove(Vec2(270, 480));
  rt.Step();
  ASSERT_EQ(Ui().hoveredObject(), &image->gameObject());
  struct Case {
    const char* change;
    std::function<void()> make;
    bool hovered;
    Color tint;
  } cases[] = {
      {"nothing", [] {}, true, button->highlightedColor},
      {"the group no longer interactable", [&] { group->interactable = false; }, true, button->disabledColor},
      {"the group interactable again", [&] { group->interactable = true; }, true, button->highlightedColor},
      {"the button moved away", [&] { image->transform().SetLocalPosition(Vec3(300, 0, 0)); }, false, button->normalColor},
      {"nothing again", [] {}, false, button->normalColor},
      {"the button moved back", [&] { image->rectTransform()->SetAnchoredPosition(Vec2(0)); }, true,
       button->highlightedColor},
      {"the group lets the pointer through", [&] { group->blocksRaycasts = false; }, false, button->normalColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.make();
    rt.Step();
    rt.Step();
    EXPECT_EQ(Ui().hoveredObject() == &image->gameObject(), c.hovered);
    EXPECT_EQ(image->tint(), c.tint);
  }
}

TEST_F(UiFixture, HitTestFindsTopmostTargetRespectingFlagsGroupsAndClips) {
  Image* back = ImageBox("Back", root, Vec2(0), Vec2(400, 400));
  Image* front = ImageBox("Front", root, Vec2(100, 0), Vec2(400, 400));
  // In pixels Back spans x 170 to 370 and Front 220 to 420, so 320 lies on both and 180 on Back
  // alone.
  Vec2 overlap(270 + 50, 480), backOnly(270 - 90, 480), outside(10, 10);
  // Hits come topmost first. An empty list gives an empty name, since front() must not be called
  // on it.
  auto top = [&](Vec2 p) {
    auto hits = Ui().RaycastAll(p);
    return hits.empty() ? std::string() : hits.front().gameObject->name;
  };
  EXPECT_EQ(top(overlap), "Front");
  EXPECT_EQ(Ui().RaycastAll(overlap).size(), 2u);
  EXPECT_EQ(top(backOnly), "Back");
  EXPECT_FALSE(Ui().IsPointerOverUi(outside));

  front->raycastTarget = false;
  EXPECT_EQ(top(overlap), "Back");
  // Each switch is turned back before the next is tried, so every check rests on a single cause.
  front->raycastTarget = true;
  auto* group = front->gameObject().AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(top(overlap), "Back");
  group->blocksRaycasts = true;
  front->gameObject().SetActive(false);
  EXPECT_EQ(top(overlap), "Back");
  front->gameObject().SetActive(true);
  // Disabling the component is enough to stop hits, though its object stays active; Front does not
  // reach this point.
  back->SetEnabled(false);
  EXPECT_EQ(top(backOnly), "");

  // A canvas of lower sort order lies below, though made later.
  Canvas* overlay = CreateCanvas("Overlay", {.sortOrder = -1});
  // Covers x 295 to 345, so it does lie under the overlap point and could win if creation order
  // decided.
  Image* under = ImageBox("Under", &overlay->transform(), Vec2(100, 0), Vec2(100, 100));
  (void)under;
  EXPECT_EQ(top(overlap), "Front");

  // Content of a clipped viewport is not hit outside the viewport.
  RectTransform* view = Box("View", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0, -600), Vec2(400, 200));
  view->gameObject().AddComponent<RectMask2D>();
  // The viewport spans y 130..230 px; the item 205..255 px.
  ImageBox("Item", &view->transform(), Vec2(0, 100), Vec2(100, 100));
  // 240 is on the item but above the viewport's top edge at 230; 220 is inside both.
  EXPECT_EQ(top({270, 240}), "");
  EXPECT_EQ(top({270, 220}), "Item");
}

TEST_F(UiFixture, ButtonClicksOnlyForATapWithoutDragAndWhenInteractable) {
  Image* img = ImageBox("Play", root, Vec2(0), Vec2(300, 120));
  Button* button = img->gameObject().AddComponent<Button>();
  int clicks = 0;
  uint64_t id = button->onClick.AddListener([&] { ++clicks; });
  Vec2 centre(270, 480);

  Tap(centre);
  EXPECT_EQ(clicks, 1);

  // Press and release go into separate frames here, so that the pressed state can be seen between
  // them.
  rt.input().InjectPointerDown(centre);
  rt.Step();
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(button->state(), Selectable::State::Pressed);
  // The button is 150 pixels wide and ends at x = 345, so a release at 470 ends the press without
  // a click.
  rt.input().InjectPointerUp(centre + Vec2(200, 0));  // released off the button
  rt.Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->isPressed());

  button->SetInteractable(false);
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  // The colour must have arrived in full after the one Step made by Tap.
  EXPECT_EQ(img->tint(), button->disabledColor);
  button->SetInteractable(true);
  auto* group = img->gameObject().AddComponent<CanvasGroup>();
  group->interactable = false;
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  group->interactable = true;

  // A drag beyond the threshold inside a scroll view cancels the click.
  auto* scroll = canvas->gameObject().AddComponent<ScrollRect>();
  (void)scroll;
  rt.input().InjectPointerDown(centre);
  rt.Step();
  rt.input().InjectPointerMove(centre + Vec2(0, 30));
  rt.Step();
  // The pointer is back where it was pressed, over the button, so the drag in between is the one
  // thing that can withhold the click.
  rt.input().InjectPointerUp(centre);
  rt.Step();
  EXPECT_EQ(clicks, 1);

  // The button is interactable again by now, so the count stays at 1 because the listener is gone,
  // not because the tap is refused.
  button->onClick.RemoveListener(id);
  Tap(centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->onClick.listenerCount(), 0u);
}

TEST_F(UiFixture, ToggleGroupKeepsOneOn) {
  auto* groupObj = CreateUiObject("Group", root);
  auto* group = groupObj->AddComponent<ToggleGroup>();
  Toggle* a = ImageBox("A", root, Vec2(-200, 0), Vec2(100, 100))->gameObject().AddComponent<Toggle>();
  Toggle* b = ImageBox("B", root, Vec2(200, 0), Vec2(100, 100))->gameObject().AddComponent<Toggle>();
  Image* check = ImageBox("Check", &b->transform(), Vec2(0), Vec2(50, 50));
  // The toggle enables this graphic when it is on and disables it when it is off, as the checks
  // below follow.
  b->graphic = check;
  int changes = 0;
  b->onValueChanged.AddListener([&](bool) { ++changes; });
  a->SetGroup(group);
  b->SetGroup(group);
  a->SetIsOn(true);
  Tap({270 + 100, 480});  // b
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(check->enabled());
  // One call in all: joining the group and turning A on must not report a change for B.
  EXPECT_EQ(changes, 1);
  Tap({270 + 100, 480});  // cannot switch the only one off
  EXPECT_TRUE(b->isOn());
  // Clearing through the group is allowed to leave none on, which a tap on the last one is not.
  group->SetAllTogglesOff();
  EXPECT_FALSE(b->isOn());
  EXPECT_FALSE(check->enabled());
}

namespace {
struct ScrollFixture : UiFixture {
  ScrollRect* scroll = nullptr;
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  std::vector<RectTransform*> rows;
  void SetUp() override {
    // A 600 x 800 vertical view (300 x 400 px, centred) over a list of 20 rows of 100 units.
    view = Box("Scroll", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(600, 800));
    view->gameObject().AddComponent<Image>();
    view->gameObject().AddComponent<RectMask2D>();
    scroll = view->gameObject().AddComponent<ScrollRect>();
    // With anchors and pivot at the top edge, anchoredPosition().y is the distance scrolled: 0 at
    // the top, growing as the content moves up.
    content = Box("Content", &view->transform(), Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0), Vec2(0, 0));
    auto* layout = content->gameObject().AddComponent<VerticalLayoutGroup>();
    layout->childControlHeight = false;
    layout->childForceExpandHeight = false;
    layout->childControlWidth = true;
    // Twenty rows of 100 make the content 2000 high. Less the 800 of the view, that leaves a
    // scroll range of 1200.
    content->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 20; ++i)
      rows.push_back(Box("Row", &content->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(0, 100)));
    scroll->content = content;
    scroll->horizontal = false;
    // The content is 0 high until this pass runs, so the tests would otherwise start with no range
    // to scroll.
    Ui().ForceUpdateCanvases();
  }
};
}  // namespace

TEST_F(ScrollFixture, NormalizedPositionAndScrollToCenter) {
  EXPECT_NEAR(content->rect().height, 2000, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f) << "starts at the top";
  scroll->SetVerticalNormalizedPosition(0.0f);
  Ui().ForceUpdateCanvases();
  // Position 1 is the top and 0 the bottom, so the offset is (1 - n) * 1200: 1200 for 0 and 600
  // for 0.5.
  EXPECT_NEAR(content->anchoredPosition().y, 1200, 1e-3f);
  EXPECT_NEAR(content->screenRect().y, view->screenRect().y, 1e-3f) << "bottoms aligned";
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->anchoredPosition().y, 600, 1e-3f);

  // Row 10 spans 1000..1100 from the top: centred when the content is 650 up.
  ScrollToCenter(*scroll, *rows[10], Axis::Vertical);
  // The row's middle is at 1050, and half the view's 800 comes off it. For row 0 the same sum
  // gives 50 - 400 = -350, which is clamped to 0.
  EXPECT_NEAR(content->anchoredPosition().y, 650, 1e-2f);
  ScrollToCenter(*scroll, *rows[0], Axis::Vertical);  // clamped to the top
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
}

// Centred, then the top edge moved to a row's top: up to the row it runs through while the target
// stays whole, else down to the next row. Positions are the content's distance scrolled, worked out
// from the row heights in an 800-unit view.
TEST_F(ScrollFixture, ScrollToCenterClearOfTopLeavesNoRowCutByTheTopEdge) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, float>> tall;  // rows of another height than 100
    int target;
    float scrolled;
  };
  const Case cases[] = {
      // Row 10 (1000..1100) centred at 650 cuts row 6 (600..700): up to 600, row 10 still whole.
      {"up to the cut row", {}, 10, 600.0f},
      // A 300-unit head, row 3 at 500..600: centred at 150, inside the head: back to the top.
      {"up to the head", {{0, 300.0f}}, 3, 0.0f},
      // A 900-unit row 0, row 1 at 900..1000: centred at 550; going up 550 would push row 1 out of
      // view, so the edge goes down to row 1's top.
      {"down past a tall row", {{0, 900.0f}}, 1, 900.0f},
      // A 50-unit row 5 (500..550): row 9 (850..950) centred at 500 leaves the edge on row 5's top.
      {"already clear", {{5, 50.0f}}, 9, 500.0f},
  };
  for (const Case& c : cases) {
    for (RectTransform* row : rows) row->SetSizeDelta(Vec2(0, 100));
    for (auto [index, height] : c.tall) rows[static_cast<size_t>(index)]->SetSizeDelta(Vec2(0, height));
    Ui().ForceUpdateCanvases();
    std::vector<const RectTransform*> blocks(rows.begin(), rows.end());
    ScrollToCenterClearOfTop(*scroll, *rows[static_cast<size_t>(c.target)], blocks);
    EXPECT_NEAR(content->anchoredPosition().y, c.scrolled, 0.01f) << c.name;
  }
}

TEST_F(ScrollFixture, DragMovesContentInertiaDecaysAndElasticSpringsBack) {
  Vec2 p(270, 480);
  rt.input().InjectPointerDown(p);
  rt.Step();
  for (int i = 1; i <= 5; ++i) {
    // One move per frame, so that the scroll view sees steady movement and can work out a velocity
    // from it.
    rt.input().InjectPointerMove(p + Vec2(0, 40.0f * i));
    rt.Step();
  }
  EXPECT_TRUE(scroll->isDragging());
  // Drag began at 40 px; 160 px of movement after it = 320 canvas units.
  EXPECT_NEAR(content->anchoredPosition().y, 320, 1e-2f);
  // Released where the last move ended, so the velocity left over comes from the moves before it.
  rt.input().InjectPointerUp(p + Vec2(0, 200));
  rt.Step();
  EXPECT_FALSE(scroll->isDragging());
  float v = scroll->velocity().y;
  EXPECT_GT(v, 0.0f);
  float before = content->anchoredPosition().y;
  rt.Step();
  EXPECT_GT(content->anchoredPosition().y, before) << "inertia carries on";
  EXPECT_LT(scroll->velocity().y, v);
  for (int i = 0; i < 200; ++i) rt.Step();
  // Compared exactly: the movement has to come to a full stop, not merely become very slow.
  EXPECT_EQ(scroll->velocity().y, 0.0f);
  scroll->StopMovement();

  // Pulled past the top: the elastic offset springs back to 0.
  scroll->SetVerticalNormalizedPosition(1.0f);
  // Set directly, beyond what the normalized position covers: 150 units below the top, leaving a
  // gap for the spring to close.
  content->SetAnchoredPosition(Vec2(0, -150));
  rt.Step();
  EXPECT_GT(content->anchoredPosition().y, -150);
  for (int i = 0; i < 60; ++i) rt.Step();
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);

  // Wheel away from the user at the top does not move a clamped list.
  scroll->movementType = ScrollRect::MovementType::Clamped;
  // The pointer was left at the view's upper edge by the drag, so it is brought back to the middle
  // before the wheel is turned.
  rt.input().InjectPointerMove(p);
  rt.input().InjectScroll({0, 1});
  rt.Step();
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
  rt.input().InjectScroll({0, -1});
  rt.Step();
  // One notch the other way moves the content by scrollSensitivity canvas units, within a single
  // frame.
  EXPECT_NEAR(content->anchoredPosition().y, scroll->scrollSensitivity, 1e-3f);
}

TEST_F(UiFixture, DrawListCarriesOrderColoursFillAndClips) {
  Image* bg = ImageBox("Bg", root, Vec2(0), Vec2(1080, 1920));
  bg->SetColor(Color(0, 0, 1, 1));
  Image* bar = ImageBox("Bar", root, Vec2(0), Vec2(400, 100));  // 200 x 50 px at (170, 455)
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->SetFillAmount(0.25f);
  auto* group = bar->gameObject().AddComponent<CanvasGroup>();
  group->SetAlpha(0.5f);
  Image* empty = ImageBox("Empty", root, Vec2(0), Vec2(10, 10));
  empty->type = Image::Type::Filled;
  empty->SetFillAmount(0.0f);
  RectTransform* label = Box("Label", &bar->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(200, 80));
  Text* text = label->gameObject().AddComponent<Text>();
  text->SetText("3 / 12");
  text->fontSize = 40;

  // No Step or layout call comes before this, so the list has to reflect the objects as they stand
  // now.
  auto items = BuildUiDrawList();
  ASSERT_EQ(items.size(), 3u) << "the empty fill is left out";
  EXPECT_EQ(items[0].graphic, bg);
  EXPECT_EQ(items[1].graphic, bar);
  EXPECT_EQ(items[2].kind, UiDrawItem::Kind::Text);
  EXPECT_FLOAT_EQ(items[1].fillAmount, 0.25f);
  EXPECT_FLOAT_EQ(items[1].color.a, 0.5f);
  EXPECT_FLOAT_EQ(items[2].color.a, 0.5f) << "group alpha reaches the children";
  // 40 units at the canvas scale of 0.5.
  EXPECT_FLOAT_EQ(items[2].fontSize, 20.0f) << "font size in screen pixels";
  float maxX = 0, maxU = 0;
  for (const UiVertex& v : items[1].vertices) {
    maxX = std::max(maxX, v.position.x);
    maxU = std::max(maxU, v.uv.x);
  }
  // A quarter of the bar's 200 pixels. The texture coordinate stops at a quarter as well, so a
  // picture would be cut off and not squeezed.
  EXPECT_NEAR(maxX, 170 + 50, 1e-3f);
  EXPECT_NEAR(maxU, 0.25f, 1e-5f);

  // Radial fill: half a turn from the bottom, clockwise covers the left half.
  bar->fillMethod = Image::FillMethod::Radial360;
  bar->fillOrigin = static_cast<int>(Image::RadialOrigin::Bottom);
  bar->SetFillAmount(0.5f);
  items = BuildUiDrawList();
  float area = 0, maxRadialX = 0;
  // Refers into items, so it must not be used once items is assigned again further down.
  const auto& vs = items[1].vertices;
  for (size_t i = 0; i + 2 < items[1].indices.size() + 0; i += 3) {
    Vec2 a = vs[items[1].indices[i]].position, b = vs[items[1].indices[i + 1]].position,
         c = vs[items[1].indices[i + 2]].position;
    // Half the cross product of two edges is a triangle's area; abs makes the winding irrelevant.
    // The sum should be half of 200 * 50, that is 5000.
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  for (const UiVertex& v : vs) maxRadialX = std::max(maxRadialX, v.position.x);
  EXPECT_NEAR(area, 200 * 50 / 2.0f, 0.5f);
  EXPECT_NEAR(maxRadialX, 270, 1e-3f);

  // Clipped children carry the clip; wholly clipped ones are dropped.
  RectTransform* view = Box("View", root, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0, -600), Vec2(400, 200));
  view->gameObject().AddComponent<RectMask2D>();
  ImageBox("In", &view->transform(), Vec2(0), Vec2(100, 100));
  // 400 units above the view's centre is y 355 to 405 in pixels, well over the view's top edge at
  // 230.
  ImageBox("Out", &view->transform(), Vec2(0, 400), Vec2(100, 100));
  items = BuildUiDrawList();
  // Bg, Bar, its label and In. The view has a mask but no graphic, so it adds no item of its own.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_TRUE(items[3].clipped);
  ExpectRect(items[3].clipRect, 170, 130, 200, 100);
}

// What the renderer may leave undrawn: everything under an image that covers the screen in one
// colour at (nearly) full strength, as a fade at its darkest does. Anything that lets the picture
// under it show (a texture, a material, a gap, a tilt, a clip, transparency) keeps it drawn.
TEST(ScreenCover, OnlyAPlainSquareImageOverTheWholeScreenAtFullStrengthHidesWhatLiesUnder) {
  constexpr float W = 540, H = 960;
  const auto quad = [](Vec2 lo, Vec2 hi) {
    UiDrawItem it;
    // The corners run lower left, upper left, upper right, lower right, and the two triangles
    // share the diagonal from the first to the third.
    it.vertices = {{lo, Vec2(0)}, {Vec2(lo.x, hi.y), Vec2(0, 1)}, {hi, Vec2(1)}, {Vec2(hi.x, lo.y), Vec2(1, 0)}};
    it.indices = {0, 1, 2, 0, 2, 3};
    it.color = Color(0.16f, 0.17f, 0.22f, 1.0f);
    return it;
  };
  const UiDrawItem screen = quad(Vec2(0), Vec2(W, H));
  struct Case {
    const char* what;
    std::function<void(UiDrawItem&)> change;
    bool covers;
  };
  const Case cases[] = {
      {"the whole screen", [](UiDrawItem&) {}, true},
      {"beyond the screen", [&](UiDrawItem& it) { it = quad(Vec2(-20), Vec2(W + 20, H + 20)); }, true},
      {"99.5 % opaque", [](UiDrawItem& it) { it.color.a = 0.995f; }, true},
      {"90 % opaque", [](UiDrawItem& it) { it.color.a = 0.9f; }, false},
      {"a picture", [](UiDrawItem& it) { it.picture = std::make_shared<Picture>(2, 2); }, false},
      {"a material", [](UiDrawItem& it) { it.material = Material::Create(ShaderKind::Unlit); }, false},
      {"a column short", [&](UiDrawItem& it) { it = quad(Vec2(0), Vec2(W - 1, H)); }, false},
      {"a row short", [&](UiDrawItem& it) { it = quad(Vec2(0, 1), Vec2(W, H)); }, false},
      {"tilted",
       [&](UiDrawItem& it) {
         // Shifts each corner by 5 % of its height: the top edge moves 48 pixels right and opens a
         // wedge along the left side.
         for (UiVertex& v : it.vertices) v.position += Vec2(v.position.y * 0.05f, 0.0f);
       },
       false},
      {"clipped to half",
       [](UiDrawItem& it) {
         // The corners still span the screen, so the clip has to be looked at as well as the
         // vertices.
         it.clipped = true;
         it.clipRect = Rect{0, 0, W, H / 2};
       },
       false},
      {"clipped to the screen",
       [](UiDrawItem& it) {
         // A clip as large as the screen cuts nothing away, so being clipped must not by itself
         // rule the item out.
         it.clipped = true;
         it.clipRect = Rect{0, 0, W, H};
       },
       true},
      {"text", [](UiDrawItem& it) { it.kind = UiDrawItem::Kind::Text; }, false},
  };
  const UiDrawItem small = quad(Vec2(100), Vec2(200));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each change works on a fresh copy, so no case carries over into the next.
    UiDrawItem it = screen;
    c.change(it);
    // The item stands between two small ones, so the result must be its index, 1, and what is
    // drawn over it must not matter.
    EXPECT_EQ(LastScreenCover({small, it, small}, W, H), c.covers ? 1 : -1);
  }
  // The last of several covers counts; none at all gives -1.
  EXPECT_EQ(LastScreenCover({screen, small, screen, small}, W, H), 2);
  EXPECT_EQ(LastScreenCover({}, W, H), -1);
}
