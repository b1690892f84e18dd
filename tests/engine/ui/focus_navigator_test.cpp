// Keys over the interface: the focus moves between the buttons on screen by direction, Enter
// activates, a pop-up's shade keeps it on the pop-up, a pointer press puts it to sleep, a slider
// takes left and right, and a scroll view scrolls to show the one that takes the focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// A portrait canvas on the 540 x 960 screen (reference 1080 x 1920: 0.5 px per unit).
struct FocusFixture : ::testing::Test {
  Runtime rt;
  Canvas* canvas = CreateCanvas("Canvas");
  Transform* root = &canvas->transform();
  std::vector<std::string> clicks;

  RectTransform* Box(const std::string& name, Transform* parent, Vec2 pos, Vec2 size) {
    GameObject* o = CreateUiObject(name, parent);
    auto* r = o->GetComponent<RectTransform>();
    r->SetAnchoredPosition(pos);
    r->SetSizeDelta(size);
    o->AddComponent<Image>();
    return r;
  }
  Button* AddButton(const std::string& name, Transform* parent, Vec2 pos, Vec2 size = Vec2(200, 120)) {
    auto* button = Box(name, parent, pos, size)->gameObject().AddComponent<Button>();
    button->onClick.AddListener([this, name] { clicks.push_back(name); });
    return button;
  }
  void Press(Key key) {
    rt.input().InjectKey(key, true);
    rt.Step();
    rt.input().InjectKey(key, false);
    rt.Step();
  }
  std::string Focused() {
    const Selectable* s = Focus().focused();
    return Focus().engaged() && s ? s->gameObject().name : "";
  }
};

// The grid (buttons of 200 x 120 units):
//   A . . . B      A (-300, 400)   B (300, 400)
//   . . E . .      E (150, 200): a little below A and B, overlapping B's column
//   C . . . D      C (-300, -400)  D (300, -400)
// A move scores the gap along the way plus 4 times the gap beside it (units; pixels are half).
struct GridFixture : FocusFixture {
  void SetUp() override {
    AddButton("A", root, Vec2(-300, 400));
    AddButton("B", root, Vec2(300, 400));
    AddButton("E", root, Vec2(150, 200));
    AddButton("C", root, Vec2(-300, -400));
    AddButton("D", root, Vec2(300, -400));
    rt.Step();
  }
};

}  // namespace

TEST_F(GridFixture, FirstKeyWakesTheFocusTopLeftThenArrowsMoveItToTheNearestInLineFirst) {
  EXPECT_EQ(Focused(), "");
  EXPECT_FALSE(Focus().ring().shown());
  Press(Key::Down);  // wakes it without moving
  EXPECT_EQ(Focused(), "A");
  struct Step {
    Key key;
    const char* to;
  } steps[] = {
      {Key::Down, "C"},   // C: 680 along, in line; E: 80 along but 250 beside (1080)
      {Key::Right, "D"},  // D: 400 in line; E: 250 along, 480 beside (2170)
      {Key::Up, "E"},     // E: 480 along, overlapping D's column; B: 680
      {Key::Up, "B"},     // B: 80, overlapping; A: 80 along, 250 beside (1080)
      {Key::Up, "B"},     // nothing above: it stays
      {Key::Down, "E"},   // E: 80 before D: 680
      {Key::Left, "A"},   // A: 250 along, 80 beside (570); C: 480 beside (2170)
  };
  for (const Step& s : steps) {
    Press(s.key);
    EXPECT_EQ(Focused(), s.to) << KeyName(s.key);
  }
  EXPECT_TRUE(clicks.empty()) << "moving activates nothing";
}

TEST_F(GridFixture, EnterAndSpaceActivateTheFocusedButtonAndTheRingFramesIt) {
  Press(Key::Right);
  Press(Key::Right);
  ASSERT_EQ(Focused(), "B");
  Press(Key::Enter);
  Press(Key::Space);
  EXPECT_EQ(clicks, (std::vector<std::string>{"B", "B"}));
  // B is 200 x 120 units (100 x 60 px) centred at (300, 400) units: (420, 680) px on the screen.
  ASSERT_TRUE(Focus().ring().shown());
  const Rect frame = Focus().ring().frame();
  EXPECT_NEAR(frame.x, 370.0f - FocusRing::kGap, 0.5f);
  EXPECT_NEAR(frame.y, 650.0f - FocusRing::kGap, 0.5f);
  EXPECT_NEAR(frame.width, 100.0f + 2 * FocusRing::kGap, 0.5f);
  EXPECT_NEAR(frame.height, 60.0f + 2 * FocusRing::kGap, 0.5f);
  // The ring takes no hits: a tap on B still reaches B.
  rt.input().InjectPointerDown(Vec2(420, 680));
  rt.input().InjectPointerUp(Vec2(420, 680));
  rt.Step();
  EXPECT_EQ(clicks.size(), 3u);
  // That pointer press put the focus to sleep and hid the ring; Enter now only wakes it.
  EXPECT_FALSE(Focus().engaged());
  EXPECT_FALSE(Focus().ring().shown());
  Press(Key::Enter);
  EXPECT_EQ(clicks.size(), 3u);
  EXPECT_EQ(Focused(), "B");
}

TEST_F(GridFixture, APopUpsShadeKeepsTheFocusOnThePopUpAndClosingItGivesTheScreenBack) {
  Press(Key::Down);
  ASSERT_EQ(Focused(), "A");
  // A pop-up: a shade over the whole screen (taking hits) with two buttons on it.
  GameObject* popup = CreateUiObject("Popup", root);
  popup->GetComponent<RectTransform>()->Stretch();
  popup->AddComponent<Image>();
  AddButton("Yes", &popup->transform(), Vec2(-150, 0));
  AddButton("No", &popup->transform(), Vec2(150, 0));
  rt.Step();
  // The focused A lies under the shade: the focus starts again on the pop-up.
  EXPECT_EQ(Focused(), "Yes");
  for (Key key : {Key::Up, Key::Down, Key::Left}) {
    Press(key);
    EXPECT_EQ(Focused(), "Yes") << KeyName(key);
  }
  Press(Key::Right);
  EXPECT_EQ(Focused(), "No");
  Press(Key::Enter);
  EXPECT_EQ(clicks, std::vector<std::string>{"No"});
  popup->SetActive(false);
  rt.Step();
  EXPECT_EQ(Focused(), "A");
  // Switched off (the keys belong to someone else): keys do nothing and the ring hides.
  Focus().SetEnabled(false);
  Press(Key::Right);
  Press(Key::Enter);
  EXPECT_EQ(Focus().focused()->gameObject().name, "A");
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_FALSE(Focus().ring().shown());
}

TEST_F(FocusFixture, LeftAndRightMoveAFocusedSliderUpAndDownMoveOn) {
  AddButton("Above", root, Vec2(0, 400));
  auto* slider = Box("Volume", root, Vec2(0, 0), Vec2(400, 80))->gameObject().AddComponent<Slider>();
  slider->SetValue(0.5f);
  rt.Step();
  Press(Key::Down);
  Press(Key::Down);
  ASSERT_EQ(Focused(), "Volume");
  Press(Key::Right);
  Press(Key::Right);
  EXPECT_NEAR(slider->value(), 0.7f, 1e-5f);
  Press(Key::Left);
  EXPECT_NEAR(slider->value(), 0.6f, 1e-5f);
  EXPECT_EQ(Focused(), "Volume");
  Press(Key::Up);
  EXPECT_EQ(Focused(), "Above");
}

TEST_F(FocusFixture, AScrollViewScrollsToShowTheRowThatTakesTheFocus) {
  // A 600 x 400 unit view (300 x 200 px) over 8 rows of 150 units: rows 0 and 1 show whole.
  RectTransform* view = Box("View", root, Vec2(0), Vec2(600, 400));
  view->gameObject().AddComponent<RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  GameObject* contentObject = CreateUiObject("Content", &view->transform());
  auto* content = contentObject->GetComponent<RectTransform>();
  content->SetAnchors(Vec2(0, 1), Vec2(1, 1));
  content->SetPivot(Vec2(0.5f, 1));
  content->SetSizeDelta(Vec2(0, 1200));
  scroll->content = content;
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  std::vector<Button*> rows;
  for (int i = 0; i < 8; ++i) {
    auto* row = AddButton("Row" + std::to_string(i), &content->transform(), Vec2(0, -75 - 150 * i), Vec2(500, 140));
    auto* rect = row->gameObject().GetComponent<RectTransform>();
    rect->SetAnchors(Vec2(0.5f, 1), Vec2(0.5f, 1));
    rows.push_back(row);
  }
  rt.Step();
  Press(Key::Down);
  ASSERT_EQ(Focused(), "Row0");
  const Rect seen = view->screenRect();
  for (int i = 1; i < 8; ++i) {
    Press(Key::Down);
    ASSERT_EQ(Focused(), "Row" + std::to_string(i));
    const Rect r = rows[static_cast<size_t>(i)]->gameObject().GetComponent<RectTransform>()->screenRect();
    EXPECT_GE(r.y, seen.y - 0.5f) << i;
    EXPECT_LE(r.y + r.height, seen.y + seen.height + 0.5f) << i;
  }
  // The last row stands at the view's bottom edge: the content moved 1200 - 400 units up.
  EXPECT_NEAR(content->anchoredPosition().y, 800.0f - 5.0f, 0.5f);
  Press(Key::Enter);
  EXPECT_EQ(clicks, std::vector<std::string>{"Row7"});
}

TEST_F(FocusFixture, AScrollViewRunningPastTheScreenBringsTheFocusedRowOnScreen) {
  // A 2400 unit tall view (1200 px) centred on the 960 px screen: 120 px of it lie beyond each
  // edge. 20 rows of 150 units; the content scrolls 600 units, so the first two and the last
  // two rows can never come whole onto the screen, every other one can.
  RectTransform* view = Box("View", root, Vec2(0), Vec2(600, 2400));
  view->gameObject().AddComponent<RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  GameObject* contentObject = CreateUiObject("Content", &view->transform());
  auto* content = contentObject->GetComponent<RectTransform>();
  content->SetAnchors(Vec2(0, 1), Vec2(1, 1));
  content->SetPivot(Vec2(0.5f, 1));
  content->SetSizeDelta(Vec2(0, 3000));
  scroll->content = content;
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 20; ++i) {
    Button* row = AddButton("Row" + std::to_string(i), &content->transform(), Vec2(0, -75 - 150 * i), Vec2(500, 140));
    RectTransform* rect = row->gameObject().GetComponent<RectTransform>();
    rect->SetAnchors(Vec2(0.5f, 1), Vec2(0.5f, 1));
    rows.push_back(rect);
  }
  rt.Step();
  Press(Key::Down);
  for (int i = 1; i < 20; ++i) {
    Press(Key::Down);
    ASSERT_EQ(Focused(), "Row" + std::to_string(i));
    if (i < 2 || i > 17) continue;
    const Rect r = rows[static_cast<size_t>(i)]->screenRect();
    EXPECT_GE(r.y, -0.5f) << "row " << i << " below the screen";
    EXPECT_LE(r.y + r.height, 960.5f) << i;
  }
}
