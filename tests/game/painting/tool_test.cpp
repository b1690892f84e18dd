#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_system.h"
#include "game/level/diamond_data.h"
#include "tests/game/flow/game_scene_fixture.h"

namespace facet::testing {
namespace {

/// A picture of a single section (8 x 8), red except the tiles listed as blue.
engine::PicturePtr RedWithBlue(std::vector<std::pair<int, int>> blue, std::string name = "red") {
  return PictureOf(8, 8, [blue](int x, int y) {
    return std::find(blue.begin(), blue.end(), std::make_pair(x, y)) != blue.end() ? kBlue : kRed;
  }, std::move(name));
}

class ToolTest : public GameSceneTest {
 protected:
  /// Starts a one-section level and waits until the tool can paint (shown, camera arrived).
  void StartPainting(engine::PicturePtr picture) {
    AddLevel(std::move(picture));
    Start();
    ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Paint_Section; }, 2.0f));
    StepSeconds(1.6f);
    hud->SetColor(kRed);
  }
  DiamondTile* Tile(int x, int y) { return canvas->GetTile(x, y); }
  /// Presses with the hold point on the blue tile (0, 7), so that the press itself places nothing.
  void PressOnBlue() {
    tool->transform_Hold->SetPosition(Tile(0, 7)->transform().position());
    Press(FreePoint());
    ASSERT_TRUE(tool->isFingerDown());
    ASSERT_TRUE(tool->punchTweener().IsEmpty());
  }
};

// --- footprints ------------------------------------------------------------------------------------

struct FootprintCase {
  const char* name;
  DiamondToolMode mode;
  int x, y;
  std::vector<std::pair<int, int>> finalized;  ///< tiles filled beforehand
  std::vector<std::pair<int, int>> expected;   ///< empty: nothing placed
};

class Footprints : public ToolTest {
 protected:
  void SetUp() override {
    // 16 x 4: two sections of 8 x 4; the left one (columns 0..7) is painted. Tile (3, 0) is blue.
    AddLevel(PictureOf(16, 4, [](int x, int y) { return x == 3 && y == 0 ? kBlue : kRed; }, "strip"));
    Start();
    game->SetCurrentSection(canvas->GetTile(0, 0)->Section());
    game->SetState(DiamondGameState::Paint_Section);
    hud->SetColor(kRed);
  }
};

TEST_F(Footprints, WindowsOfEveryModeAtEdgesAndNextToUnusableTiles) {
  using M = DiamondToolMode;
  const std::vector<FootprintCase> cases = {
      {"single", M::Single, 2, 2, {}, {{2, 2}}},
      {"single on another colour", M::Single, 3, 0, {}, {}},
      {"single on a filled tile", M::Single, 2, 2, {{2, 2}}, {}},
      {"single in another section", M::Single, 9, 1, {}, {}},
      {"rainbow takes any colour", M::RV_Rainbow, 3, 0, {}, {{3, 0}}},
      {"rainbow not on a filled tile", M::RV_Rainbow, 2, 2, {{2, 2}}, {}},
      {"bomb on a filled tile", M::RV_Bomb, 2, 2, {{2, 2}}, {{2, 2}}},
      {"horizontal first window", M::Horizontal, 3, 1, {}, {{2, 1}, {3, 1}, {4, 1}, {5, 1}}},
      {"horizontal column 0", M::Horizontal, 0, 1, {}, {}},
      {"horizontal last column of the section", M::Horizontal, 7, 1, {}, {}},
      {"horizontal second-to-last column", M::Horizontal, 6, 1, {}, {{4, 1}, {5, 1}, {6, 1}, {7, 1}}},
      {"horizontal x+2 filled", M::Horizontal, 3, 2, {{5, 2}}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {"horizontal x+2 filled, x-2 unusable", M::Horizontal, 2, 2, {{4, 2}, {0, 2}}, {}},
      {"horizontal x+2 of another colour", M::Horizontal, 1, 0, {}, {}},
      {"vertical first window", M::Vertical, 5, 1, {}, {{5, 0}, {5, 1}, {5, 2}, {5, 3}}},
      {"vertical second window at the bottom", M::Vertical, 5, 2, {}, {{5, 0}, {5, 1}, {5, 2}, {5, 3}}},
      {"vertical top row", M::Vertical, 5, 0, {}, {}},
      {"tri vertical middle", M::Tri_Vertical, 6, 2, {}, {{6, 1}, {6, 2}, {6, 3}}},
      {"tri vertical top row", M::Tri_Vertical, 6, 0, {}, {}},
      {"tri vertical bottom row", M::Tri_Vertical, 6, 3, {}, {}},
      {"tri horizontal middle", M::Tri_Horizontal, 5, 3, {}, {{4, 3}, {5, 3}, {6, 3}}},
      {"tri horizontal column 0", M::Tri_Horizontal, 0, 3, {}, {}},
      {"tri horizontal next to a filled tile", M::Tri_Horizontal, 5, 3, {{6, 3}}, {}},
  };
  for (const FootprintCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (DiamondTile* t : canvas->tiles) ASSERT_FALSE(t->finalized()) << "tiles left filled by an earlier case";
    // Filled tiles of this case: on a copy of the canvas state, undone below by rebuilding.
    std::vector<DiamondTile*> filled;
    for (auto [x, y] : c.finalized) {
      Fill(canvas->GetTile(x, y));
      filled.push_back(canvas->GetTile(x, y));
    }
    tool->SetToolMode(c.mode);
    const std::vector<DiamondTile*>& fp = tool->GetImpactedTiles(canvas->GetTile(c.x, c.y));
    const bool usable = !fp.empty() && std::none_of(fp.begin(), fp.end(), [](DiamondTile* t) { return !t; });
    if (c.expected.empty()) {
      EXPECT_FALSE(usable);
    } else {
      ASSERT_TRUE(usable);
      ASSERT_EQ(fp.size(), c.expected.size());
      for (size_t i = 0; i < fp.size(); ++i) {
        EXPECT_EQ(fp[i]->x(), c.expected[i].first) << i;
        EXPECT_EQ(fp[i]->y(), c.expected[i].second) << i;
      }
    }
    // Undo the fills for the next case: a fresh scene.
    if (!filled.empty()) {
      rt.reset();
      engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
      rt = std::make_unique<engine::Runtime>();
      levels = {};
      SetUp();
    }
  }
}

// --- dragging --------------------------------------------------------------------------------------

TEST_F(ToolTest, DragMovesTheCursorLikeATrackpadAndPaintsTheTileUnderIt) {
  StartPainting(RedWithBlue({{3, 3}, {4, 3}, {3, 4}, {4, 4}}));
  tool->transform_Hold->SetPosition(Tile(3, 3)->transform().position());
  const engine::Vec2 start = FreePoint();
  Press(start);
  EXPECT_TRUE(tool->isFingerDown());
  EXPECT_FALSE(tool->firstInput);
  // The cursor starts on the hold point (a blue tile: nothing placed).
  EXPECT_EQ(State().pixelOrder.size(), 0u);

  DiamondTile* target = Tile(6, 1);
  const engine::Vec2 hold = Screen(tool->transform_Hold->position());
  const engine::Vec2 move = (Screen(target->transform().position()) - hold) / 2.06f;
  MoveBy(move);
  // The finger moved by `move`; the hold point went 2.06 times as far, onto the target.
  EXPECT_NEAR(glm::distance(Screen(tool->transform_Hold->position()), Screen(target->transform().position())), 0.0f, 2.0f);
  ASSERT_TRUE(StepUntil([&] { return target->finalized(); }, 1.0f));
  ASSERT_EQ(State().pixelOrder.size(), 1u);
  EXPECT_EQ(State().pixelOrder[0].entries, std::vector<int>{6 + 1 * 8});
  EXPECT_EQ(tool->tileCount(), 1);
  // The tool glided over the tile and refills after the rise.
  EXPECT_NEAR(tool->transform().position().x, target->transform().position().x, 1e-4f);
  ASSERT_TRUE(StepUntil([&] { return !tool->IsCurrentDiamondNull(); }, 1.0f));
  Release();
  EXPECT_FALSE(tool->isFingerDown());
}

// The rhythm of a sweep at 30 frames a second with the fast stroke times. A single stroke takes
// 5 frames: the glide (0.03 s) and the press (0.045 s) end in the stroke's first three frames, the
// diamond lands at the bottom, the rise (0.045 s) takes two more; a triple stroke (0.075 s) takes
// 7 (3 down, 3 up, then the next). The finger's movement while a stroke runs is not carried over,
// and while the applicator picks up fresh diamonds the cursor waits on the tile the next stroke
// takes. So a sweep places exactly the strokes that fit in it, on the tiles one after the other.
TEST_F(ToolTest, ASweepPlacesExactlyTheStrokesThatFitInItTileAfterTile) {
  struct Case {
    const char* name;
    DiamondToolMode mode;
    float seconds;   ///< the sweep over the row, from tile 0 to tile 7 as the cursor would go
    int strokes;     ///< -1: not worked out, the invariants below only
  } cases[] = {
      // 7 frames: strokes start at frames 1 (tile 1) and 6 (tile 2, where the cursor waited).
      {"quick single", DiamondToolMode::Single, 0.23f, 2},
      // 7 frames: one stroke from frame 2 (tiles 1-3; tile 0 is blue); the next would be frame 9.
      {"quick triple", DiamondToolMode::Tri_Horizontal, 0.23f, 1},
      {"glide single", DiamondToolMode::Single, 1.2f, -1},
      {"slow single", DiamondToolMode::Single, 4.0f, -1},
      // Two whole triples fit in the row after the blue tile (1-3, 4-6); tile 7 alone takes none.
      {"slow triple", DiamondToolMode::Tri_Horizontal, 4.0f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt.reset();
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    rt = std::make_unique<engine::Runtime>();
    levels = {};
    StartPainting(RedWithBlue({{0, 7}}));
    tool->SetToolMode(c.mode);
    StepSeconds(0.2f);
    PressOnBlue();
    const float x0 = Tile(0, 7)->transform().position().x;
    const float pitch = Tile(1, 7)->transform().position().x - x0;
    const engine::Vec2 from = Screen(Tile(0, 7)->transform().position());
    const engine::Vec2 to = Screen(Tile(7, 7)->transform().position());
    const int frames = static_cast<int>(std::lround(c.seconds * 30.0f));
    const engine::Vec2 step = (to - from) / 2.06f / static_cast<float>(frames);
    const auto filledUpTo = [&] {  // tiles 1.. filled without a gap; -1 on a gap
      int last = 0;
      for (int x = 1; x < 8; ++x) {
        if (!Tile(x, 7)->finalized()) continue;
        if (x != last + 1) return -1;
        last = x;
      }
      return last;
    };
    for (int f = 0; f < frames; ++f) {
      MoveBy(step);
      const int last = filledUpTo();
      ASSERT_GE(last, 0) << "a tile was skipped at frame " << f;
      const int cursor = static_cast<int>(std::lround((tool->transform_Hold->position().x - x0) / pitch));
      // The next stroke takes the tile under the cursor (a triple one its middle tile).
      const int reach = c.mode == DiamondToolMode::Single ? 1 : 2;
      EXPECT_LE(cursor, last + reach) << "the cursor ran ahead at frame " << f;
    }
    Release();
    StepSeconds(0.5f);
    if (c.strokes >= 0) EXPECT_EQ(tool->tileCount(), c.strokes);
    EXPECT_EQ(filledUpTo(), tool->tileCount() * (c.mode == DiamondToolMode::Single ? 1 : 3));
  }
}

TEST_F(ToolTest, PaintWhereITouchLandsTheHoldPointUnderThePressAndFollowsOneToOne) {
  DiamondData::SetPaintAtTouch(true);
  StartPainting(RedWithBlue({{3, 3}}));
  tool->transform_Hold->SetPosition(Tile(3, 3)->transform().position());
  // A press on a red tile far from the hold point paints that tile.
  DiamondTile* pressed = Tile(6, 1);
  Press(Screen(pressed->transform().position()));
  ASSERT_TRUE(tool->isFingerDown());
  EXPECT_NEAR(glm::distance(Screen(tool->transform_Hold->position()), Screen(pressed->transform().position())), 0.0f, 2.0f);
  ASSERT_TRUE(StepUntil([&] { return pressed->finalized(); }, 1.0f));
  ASSERT_TRUE(StepUntil([&] { return tool->punchTweener().IsEmpty() && !tool->IsCurrentDiamondNull(); }, 1.0f));

  // The cursor moves as far as the finger, not further, and stays under it after the stroke.
  DiamondTile* next = Tile(1, 5);
  MoveBy(Screen(next->transform().position()) - pointer);
  EXPECT_NEAR(glm::distance(Screen(tool->transform_Hold->position()), pointer), 0.0f, 2.0f);
  ASSERT_TRUE(StepUntil([&] { return next->finalized(); }, 1.0f));
  EXPECT_EQ(State().pixelOrder.size(), 2u);
  Release();

  // Switched off, a press leaves the hold point where it was.
  DiamondData::SetPaintAtTouch(false);
  StepSeconds(0.5f);
  const engine::Vec2 before = Screen(tool->transform_Hold->position());
  Press(Screen(Tile(6, 6)->transform().position()));
  EXPECT_NEAR(glm::distance(Screen(tool->transform_Hold->position()), before), 0.0f, 2.0f);
  EXPECT_FALSE(Tile(6, 6)->finalized());
}

TEST_F(ToolTest, PressOverTheInterfaceDoesNotStartADrag) {
  StartPainting(RedWithBlue({}));
  const engine::Vec2 size = rt->input().screenSize();
  engine::Vec2 onUi(-1.0f);
  for (float y = 2.0f; y < size.y * 0.3f && onUi.x < 0.0f; y += 4.0f)
    if (engine::Ui().IsPointerOverUi(engine::Vec2(size.x * 0.5f, y))) onUi = engine::Vec2(size.x * 0.5f, y);
  ASSERT_GE(onUi.x, 0.0f) << "no interface element near the bottom of the screen";
  Press(onUi);
  EXPECT_FALSE(tool->isFingerDown());
  EXPECT_TRUE(tool->firstInput);
  MoveBy(engine::Vec2(0.0f, 200.0f));
  StepSeconds(0.3f);
  EXPECT_EQ(tool->tileCount(), 0);
  Release();

  // A drag that starts on the canvas keeps painting when the finger passes over the interface.
  Press(FreePoint());
  EXPECT_TRUE(tool->isFingerDown());
  MoveBy(onUi - pointer);
  EXPECT_TRUE(tool->isFingerDown());
}

TEST_F(ToolTest, EveryStrokePlaysPlacedAndEveryFifthTheIntervalEffect) {
  StartPainting(RedWithBlue({{0, 7}}));
  PressOnBlue();
  rt->Get<engine::HapticsService>().ClearPlayed();
  for (int k = 0; k < 6; ++k) {
    DragOnto(Tile(1 + k, 2));
    ASSERT_TRUE(Tile(1 + k, 2)->finalized()) << k;
    EXPECT_EQ(Haptics(engine::HapticKind::LightImpact), k + 1);
    EXPECT_EQ(Haptics(engine::HapticKind::MediumImpact), k >= 4 ? 1 : 0) << k;
  }
  EXPECT_EQ(tool->tileCount(), 6);
}

TEST_F(ToolTest, QuadrupleModeStrokeFillsFourTilesFromItsAnchors) {
  StartPainting(RedWithBlue({{0, 7}}));
  tool->SetToolMode(DiamondToolMode::Horizontal);
  ToolModeMapping* m = tool->GetModeMapping(DiamondToolMode::Horizontal);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->currentDiamonds.size(), 4u);
  EXPECT_FALSE(tool->IsCurrentDiamondNull());
  PressOnBlue();
  DragOnto(Tile(3, 5));
  for (int x = 2; x <= 5; ++x) EXPECT_TRUE(Tile(x, 5)->finalized()) << x;
  ASSERT_EQ(State().pixelOrder.size(), 1u);
  EXPECT_EQ(State().pixelOrder[0].entries, (std::vector<int>{2 + 40, 3 + 40, 4 + 40, 5 + 40}));
  // The triple stroke time paces the press.
  EXPECT_FLOAT_EQ(tool->TriAnimSpeed(), 0.075f);
}

// --- pinch -----------------------------------------------------------------------------------------

TEST_F(ToolTest, PinchStartsOverTheCanvasZoomsAndEndsOnlyWhenAllFingersLift) {
  StartPainting(RedWithBlue({}));
  engine::Input& in = rt->input();
  const engine::Vec2 mid = Screen(Tile(4, 4)->transform().position());
  in.InjectTouch(1, engine::TouchPhase::Began, mid - engine::Vec2(60, 0));
  in.InjectTouch(2, engine::TouchPhase::Began, mid + engine::Vec2(60, 0));
  rt->Step();
  EXPECT_TRUE(tool->IsPinching());
  EXPECT_EQ(camera->currentZoomLevel, 0.0f);
  in.InjectTouch(1, engine::TouchPhase::Moved, mid - engine::Vec2(90, 0));
  in.InjectTouch(2, engine::TouchPhase::Moved, mid + engine::Vec2(90, 0));
  rt->Step();
  EXPECT_NEAR(camera->currentZoomLevel, camera->zoomPower * 60.0f / in.screenSize().x, 1e-5f);
  // One finger lifted: still a pinch, no painting.
  in.InjectTouch(2, engine::TouchPhase::Ended, mid + engine::Vec2(90, 0));
  rt->Step();
  in.InjectTouch(1, engine::TouchPhase::Moved, mid);
  rt->Step();
  StepSeconds(0.3f);
  EXPECT_TRUE(tool->IsPinching());
  EXPECT_EQ(tool->tileCount(), 0);
  in.InjectTouch(1, engine::TouchPhase::Ended, mid);
  rt->Step();
  rt->Step();
  EXPECT_FALSE(tool->IsPinching());
}

TEST_F(ToolTest, TwoFingersWithTheirMidpointOffTheCanvasStartNoPinch) {
  StartPainting(RedWithBlue({}));
  engine::Input& in = rt->input();
  // Left and right edges, near the top of the screen: the midpoint ray misses every collider.
  const engine::Vec2 size = in.screenSize();
  engine::Vec2 a(5.0f, size.y * 0.5f), b(size.x - 5.0f, size.y * 0.5f);
  for (float y = size.y - 5.0f; y > size.y * 0.5f; y -= 10.0f) {
    const engine::Vec2 m(size.x * 0.5f, y);
    if (!engine::Physics().Raycast(engine::Camera::main()->ScreenPointToRay(m)) && !engine::Ui().IsPointerOverUi(engine::Vec2(5, y)) &&
        !engine::Ui().IsPointerOverUi(engine::Vec2(size.x - 5, y))) {
      a = engine::Vec2(5, y);
      b = engine::Vec2(size.x - 5, y);
      break;
    }
  }
  ASSERT_FALSE(engine::Physics().Raycast(engine::Camera::main()->ScreenPointToRay((a + b) * 0.5f)));
  in.InjectTouch(1, engine::TouchPhase::Began, a);
  in.InjectTouch(2, engine::TouchPhase::Began, b);
  rt->Step();
  EXPECT_FALSE(tool->IsPinching());
  // Painting goes on with the primary pointer (the first touch).
  EXPECT_TRUE(tool->isFingerDown());
}

// --- switches and the idle highlight ---------------------------------------------------------------

TEST_F(ToolTest, StrokeTimesAndDragFactorComeFromTheSwitchesAndAreKept) {
  struct Case {
    std::map<std::string, std::string> values;
    float single, triple, drag;
  };
  const std::vector<Case> cases = {
      {{}, 0.045f, 0.075f, 1.06f},  // empty table: the lookup defaults (fast)
      {{{"input_Fast", "false"}, {"diamond_Fast", "false"}}, 0.045f, 0.075f, 0.7f},  // the table forces fast diamonds
      {{{"input_Fast", "true"}}, 0.045f, 0.075f, 1.06f},
  };
  for (const Case& c : cases) {
    QuilloRemoteConfig::ResetForNewRun();
    rt.reset();
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    rt = std::make_unique<engine::Runtime>();
    if (!c.values.empty()) SetSwitches(c.values);
    auto* t = engine::GameObject::Create("Tool")->AddComponent<DiamondTool>();
    EXPECT_FLOAT_EQ(t->SingleAnimSpeed(), c.single);
    EXPECT_FLOAT_EQ(t->TriAnimSpeed(), c.triple);
    EXPECT_FLOAT_EQ(t->InputModifier(), c.drag);
    // Read once: a later change of the table does not reach this tool.
    QuilloRemoteConfig::ResetForNewRun();
    EXPECT_FLOAT_EQ(t->InputModifier(), c.drag);
  }
}

TEST_F(ToolTest, IdleHighlightLightsTheColourAfterThreeSecondsAndGoesDarkAtTheNextStroke) {
  SetSwitches({{"delay_Highlight", "true"}});
  StartPainting(RedWithBlue({{0, 7}}));
  DiamondSection* s = canvas->GetCurrentSection();
  // With the switch on nothing is lit when painting begins; the wait restarts with the colour.
  hud->SetColor(kRed);
  EXPECT_FALSE(tool->isHighlighting());
  StepSeconds(2.8f);
  EXPECT_FALSE(tool->isHighlighting());
  StepSeconds(0.4f);
  EXPECT_TRUE(tool->isHighlighting());
  EXPECT_EQ(s->currentHighlight, kRed);
  EXPECT_TRUE(Tile(5, 5)->highlight && Tile(5, 5)->highlight->activeSelf());

  PressOnBlue();
  DragOnto(Tile(2, 2));
  ASSERT_TRUE(Tile(2, 2)->finalized());
  EXPECT_FALSE(tool->isHighlighting());
  EXPECT_EQ(s->currentHighlight, DiamondSection::nullColor);
  // Out of Paint_Section the highlight is stopped as well.
  StepSeconds(3.3f);
  EXPECT_TRUE(tool->isHighlighting());
  game->SetState(DiamondGameState::Select_Section);
  rt->Step();
  EXPECT_FALSE(tool->isHighlighting());
}

TEST_F(ToolTest, WithoutTheDelayTheControllerHighlightsAtOnce) {
  StartPainting(RedWithBlue({}));
  EXPECT_EQ(canvas->GetCurrentSection()->currentHighlight, hud->CurrentColor());
  StepSeconds(3.5f);
  EXPECT_FALSE(tool->isHighlighting());
}

// --- show, hide, move ------------------------------------------------------------------------------

TEST_F(ToolTest, CursorShowsOnlyWhileThereIsSomethingToPaintAndTheHiddenToolIsOutOfView) {
  AddLevel(PictureOf(16, 8, [](int x, int) { return x < 8 ? kRed : kBlue; }, "two"));
  Start();
  const auto cursorParts = [&] {
    int shown = 0;
    for (engine::Transform* part : tool->transform_Hold->children()) shown += part->gameObject().activeSelf();
    return shown;
  };
  ASSERT_GT(tool->transform_Hold->children().size(), 0u);
  // Choosing a section: no cursor, and the parked tool stands outside the camera's view.
  rt->Step();
  EXPECT_FALSE(tool->cursorShown());
  EXPECT_EQ(cursorParts(), 0);
  const engine::Vec3 parked = camera->camera_Raycast->WorldToScreenPoint(tool->bind_Viz->position());
  const engine::Vec2 screen = rt->input().screenSize();
  EXPECT_TRUE(parked.x < 0.0f || parked.x > screen.x || parked.y < 0.0f || parked.y > screen.y)
      << parked.x << ", " << parked.y;

  DiamondSection* s = canvas->sections[0];
  game->SetCurrentSection(s);
  game->SetState(DiamondGameState::Peel_Section);
  s->Activate(false, true);
  ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Paint_Section; }, 3.0f));
  rt->Step();
  EXPECT_TRUE(tool->cursorShown());
  EXPECT_EQ(cursorParts(), static_cast<int>(tool->transform_Hold->children().size()));

  // A finished section leaves no cursor behind, on it or on the board.
  FillSection(s);
  rt->Step();
  EXPECT_FALSE(tool->cursorShown());
  EXPECT_EQ(cursorParts(), 0);
  StepSeconds(3.0f);
  EXPECT_NE(game->GetGameState(), DiamondGameState::Paint_Section);
  EXPECT_FALSE(tool->cursorShown());
}

TEST_F(ToolTest, HideAndShowMoveTheVisualAndBlockPaintingWhileMoving) {
  StartPainting(RedWithBlue({}));
  tool->HideTool(true);
  EXPECT_EQ(tool->bind_Viz->localPosition(), DiamondTool::kHiddenPose);
  EXPECT_FALSE(tool->bind_Viz->gameObject().activeSelf()) << "out of every camera's sight";
  tool->ShowTool(false);
  EXPECT_TRUE(tool->bind_Viz->gameObject().activeSelf());
  EXPECT_FALSE(tool->visTween().IsEmpty());
  Press(FreePoint());
  // The press during the show is not seen as a press.
  EXPECT_FALSE(tool->isFingerDown());
  StepSeconds(1.1f);
  EXPECT_TRUE(tool->visTween().IsEmpty());
  EXPECT_EQ(tool->bind_Viz->localPosition(), engine::Vec3(0.0f));
  // A hide that moves up switches the visual off once it is there.
  tool->HideTool(false);
  StepSeconds(0.5f);
  EXPECT_TRUE(tool->bind_Viz->gameObject().activeSelf());
  StepSeconds(0.6f);
  EXPECT_EQ(tool->bind_Viz->localPosition(), DiamondTool::kHiddenPose);
  EXPECT_FALSE(tool->bind_Viz->gameObject().activeSelf());
}

TEST_F(ToolTest, StrokeTimeUsedIsTheSingleOneForSingleAndRainbowAndTheTripleOneElse) {
  StartPainting(RedWithBlue({{0, 7}}));
  Fill(Tile(0, 7));  // the press lands there: the rainbow would paint it otherwise
  using M = DiamondToolMode;
  const struct {
    M mode;
    float seconds;
    int x, y;
  } cases[] = {{M::Single, 0.045f, 3, 1}, {M::RV_Rainbow, 0.045f, 3, 3}, {M::Horizontal, 0.075f, 3, 5},
               {M::Tri_Vertical, 0.075f, 6, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    tool->SetToolMode(c.mode);
    ASSERT_TRUE(StepUntil([&] { return !tool->IsCurrentDiamondNull(); }, 1.0f));
    PressOnBlue();
    const engine::Vec2 hold = Screen(tool->transform_Hold->position());
    MoveBy((Screen(Tile(c.x, c.y)->transform().position()) - hold) / (1.0f + tool->InputModifier()));
    // The glide ends within a frame; the press that follows runs for the mode's stroke time.
    ASSERT_FALSE(tool->punchTweener().IsEmpty());
    rt->Step();
    EXPECT_FLOAT_EQ(tool->punchTweener().Duration(), c.seconds);
    ASSERT_TRUE(StepUntil([&] { return tool->punchTweener().IsEmpty() && !tool->IsCurrentDiamondNull(); }, 1.0f));
    Release();
  }
}

TEST_F(ToolTest, HoldPointLeftOutsideTheSectionSlidesBackAtTwentyUnitsASecond) {
  AddLevel(PictureOf(16, 8, [](int x, int) { return x < 8 ? kRed : kBlue; }, "two"));
  Start();
  game->SetCurrentSection(canvas->sections[0]);
  game->SetState(DiamondGameState::Paint_Section);
  StepSeconds(1.6f);
  DiamondSection* s = canvas->GetCurrentSection();
  const engine::Bounds box = s->GetDimensions(s->tileScale);
  engine::Transform* hold = tool->transform_Hold.Get();
  // Before the first press nothing holds it in.
  const engine::Vec3 outside(box.Max().x + 3.0f, hold->position().y, box.center.z);
  hold->SetPosition(outside);
  StepSeconds(0.5f);
  EXPECT_EQ(hold->position(), outside);
  // After a press and release, it slides back along the shortest way, 20 units a second at most.
  Press(FreePoint());
  Release();
  hold->SetPosition(outside);
  rt->Step();
  const float step = glm::distance(hold->position(), outside);
  EXPECT_NEAR(step, DiamondTool::kContainSpeed * rt->time().deltaTime, 1e-3f);
  EXPECT_NEAR(hold->position().z, outside.z, 1e-5f);
  EXPECT_NEAR(hold->position().y, outside.y, 1e-5f);
  StepSeconds(0.3f);
  EXPECT_NEAR(hold->position().x, box.Max().x, 1e-4f) << "it stops on the edge, not past it";
  const engine::Vec3 settled = hold->position();
  StepSeconds(0.3f);
  EXPECT_EQ(hold->position(), settled);
}

TEST_F(ToolTest, IdleHighlightComesBackAfterAWaitThatEndedInAPowerUpMode) {
  SetSwitches({{"delay_Highlight", "true"}});
  StartPainting(RedWithBlue({}));
  tool->SetToolMode(DiamondToolMode::RV_Rainbow);
  StepSeconds(3.4f);
  EXPECT_FALSE(tool->isHighlighting()) << "no highlight in a power-up mode";
  tool->SetToolMode(DiamondToolMode::Single);
  StepSeconds(2.8f);
  EXPECT_FALSE(tool->isHighlighting());
  StepSeconds(0.4f);
  EXPECT_TRUE(tool->isHighlighting());
  EXPECT_EQ(canvas->GetCurrentSection()->currentHighlight, kRed);
}

TEST_F(ToolTest, WithTheAlternateCameraTheToolShrinksOnAHideAndGrowsBackOnAShow) {
  DiamondData::SetUseAlternateCamera(true);
  StartPainting(RedWithBlue({}));
  ASSERT_EQ(tool->transform().localScale(), engine::Vec3(1.0f));
  tool->HideTool(false);
  StepSeconds(1.1f);
  EXPECT_NEAR(tool->transform().localScale().x, 0.0f, 1e-4f);
  // Around an interstitial: shown again, it grows back to its size and paints.
  tool->ShowTool(false);
  StepSeconds(0.5f);
  EXPECT_GT(tool->transform().localScale().x, 0.3f);
  StepSeconds(0.6f);
  EXPECT_EQ(tool->transform().localScale(), engine::Vec3(1.0f));
  // A show interrupting a hide grows it from where the shrink stopped.
  tool->HideTool(false);
  StepSeconds(0.3f);
  tool->ShowTool(true);
  EXPECT_EQ(tool->transform().localScale(), engine::Vec3(1.0f));
  StepSeconds(1.0f);
  EXPECT_EQ(tool->transform().localScale(), engine::Vec3(1.0f)) << "the hide's shrink no longer runs";
}

}  // namespace
}  // namespace facet::testing

