// The board played with the keys: the section choice, the cursor tile by tile, the held paint
// key, the colour and tool keys, and the same strokes as a held finger.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/focus_navigator.h"
#include "game/hud/diamond_tool_selection.h"
#include "game/level/view_settings.h"
#include "tests/game/flow/game_scene_fixture.h"

namespace facet::testing {
namespace {

using engine::Key;

class ToolKeysTest : public GameSceneTest {
 protected:
  /// Starts a level of `picture`; true once the game waits for a section to be chosen.
  void StartChoosing(engine::PicturePtr picture) {
    AddLevel(std::move(picture));
    Start();
    ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Select_Section; }, 3.0f));
    StepSeconds(0.5f);
  }
  /// Waits until the tool can paint (shown, camera arrived), with red selected.
  void WaitForPainting() {
    ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Paint_Section; }, 5.0f));
    StepSeconds(1.6f);
    hud->SetColor(kRed);
  }
  void Tap(Key key) {
    rt->input().InjectKey(key, true);
    rt->Step();
    rt->input().InjectKey(key, false);
    rt->Step();
  }
  void Hold(Key key, bool down) {
    rt->input().InjectKey(key, down);
    rt->Step();
  }
  DiamondTile* Tile(int x, int y) { return canvas->GetTile(x, y); }
  /// Moves the applicator over `tile`, at its own height.
  void PutToolOver(DiamondTile* tile) {
    const engine::Vec3 at = tile->transform().position();
    tool->transform().SetPosition(engine::Vec3(at.x, tool->transform().position().y, at.z));
  }
};

/// 16 x 4: two sections of 8 x 4, all red.
engine::PicturePtr Strip() { return PictureOf(16, 4, [](int, int) { return kRed; }, "strip"); }

TEST_F(ToolKeysTest, ArrowsMarkASectionAndEnterPeelsIt) {
  StartChoosing(Strip());
  DiamondSection* left = Tile(0, 0)->Section();
  DiamondSection* right = Tile(8, 0)->Section();
  DiamondSection* offered = canvas->GetFirstSection();
  ASSERT_TRUE(offered == left || offered == right);
  DiamondSection* other = offered == left ? right : left;
  // The first arrow shows the ring on the offered section, the next one towards the other section
  // marks that one, and a third finds nothing further.
  for (int i = 0; i < 3; ++i) Tap(offered == left ? Key::Right : Key::Left);
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Select_Section);
  Tap(Key::Enter);
  EXPECT_EQ(canvas->GetCurrentSection(), other);
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Peel_Section);
  ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Paint_Section; }, 5.0f));
  EXPECT_FALSE(other->IsCovered());
  EXPECT_TRUE(offered->IsCovered());
}

TEST_F(ToolKeysTest, ArrowsMoveTheCursorTileByTileWithinTheSectionAndTheHeldKeyPaints) {
  StartChoosing(Strip());
  DiamondSection* left = Tile(0, 0)->Section();
  if (canvas->GetFirstSection() != left) Tap(Key::Left);
  Tap(Key::Enter);
  WaitForPainting();
  ASSERT_EQ(canvas->GetCurrentSection(), left);
  PutToolOver(Tile(3, 1));
  // The keys take over on the tile under the applicator; each arrow moves one tile (up is
  // towards the top row), the section's edge stops the cursor, and nothing is painted unheld.
  struct Step {
    Key key;
    int times;
    int x, y;
  } steps[] = {{Key::Right, 1, 4, 1}, {Key::Up, 1, 4, 0}, {Key::Up, 1, 4, 0}, {Key::Down, 2, 4, 2},
               {Key::Right, 5, 7, 2}, {Key::Left, 9, 0, 2}, {Key::Down, 4, 0, 3}};
  for (const Step& s : steps) {
    for (int i = 0; i < s.times; ++i) Tap(s.key);
    EXPECT_EQ(tool->keyTile(), glm::ivec2(s.x, s.y)) << engine::KeyName(s.key) << " x" << s.times;
  }
  EXPECT_TRUE(tool->keyCursorActive());
  EXPECT_NEAR(glm::distance(tool->transform_Hold->position(), Tile(0, 3)->transform().position()), 0.0f, 1e-4f);
  EXPECT_EQ(tool->tileCount(), 0);
  // Space held paints the tile under the cursor, once; Enter does the same.
  Hold(Key::Space, true);
  StepSeconds(0.5f);
  Hold(Key::Space, false);
  EXPECT_TRUE(Tile(0, 3)->finalized());
  EXPECT_EQ(tool->tileCount(), 1);
  Tap(Key::Up);
  Hold(Key::Enter, true);
  StepSeconds(0.5f);
  Hold(Key::Enter, false);
  EXPECT_TRUE(Tile(0, 2)->finalized());
  EXPECT_EQ(State().pixelOrder.size(), 2u);
  EXPECT_EQ(State().pixelOrder[1].entries, std::vector<int>{0 + 2 * 16});
  // A pointer press hands the cursor back to the pointer.
  Press(FreePoint());
  EXPECT_FALSE(tool->keyCursorActive());
  Release();
}

TEST_F(ToolKeysTest, HoldingThePaintKeyAndTappingArrowsPaintsEveryTileTheCursorReaches) {
  AddLevel(PictureOf(8, 8, [](int, int) { return kRed; }, "red"));
  Start();
  WaitForPainting();
  PutToolOver(Tile(2, 4));
  Tap(Key::Left);  // takes over on (2, 4) and steps to (1, 4)
  Hold(Key::Space, true);
  StepSeconds(0.5f);
  EXPECT_TRUE(Tile(1, 4)->finalized());
  // Taps a while apart, the key held all along: each reaches a tile and paints it.
  for (Key key : {Key::Up, Key::Right, Key::Right, Key::Down}) {
    Tap(key);
    StepSeconds(0.4f);
  }
  Hold(Key::Space, false);
  for (auto [x, y] : {std::pair{1, 3}, {2, 3}, {3, 3}, {3, 4}}) EXPECT_TRUE(Tile(x, y)->finalized()) << x << "," << y;
  EXPECT_EQ(tool->tileCount(), 5);
}

TEST_F(ToolKeysTest, ColourAndToolKeysChooseAsTheirButtonsDo) {
  // Three colours in the one section: red, blue, and green in the last row.
  const engine::Color green(0, 1, 0, 1);
  AddLevel(PictureOf(8, 8, [&](int, int y) { return y == 7 ? green : y == 6 ? kBlue : kRed; }, "three"));
  Start();
  ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Paint_Section; }, 3.0f));
  StepSeconds(1.6f);
  std::vector<engine::Color> seen{hud->CurrentColor()};
  for (Key key : {Key::E, Key::E, Key::E}) {
    Tap(key);
    seen.push_back(hud->CurrentColor());
  }
  // E walks the bar round: three different colours, then the first again.
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_NE(seen[0], seen[2]);
  EXPECT_EQ(seen[3], seen[0]);
  // Q and Shift+Tab walk it back; Tab forward.
  Tap(Key::Q);
  EXPECT_EQ(hud->CurrentColor(), seen[2]);
  Hold(Key::LeftShift, true);
  Tap(Key::Tab);
  Hold(Key::LeftShift, false);
  EXPECT_EQ(hud->CurrentColor(), seen[1]);
  Tap(Key::Tab);
  EXPECT_EQ(hud->CurrentColor(), seen[2]);
  // 3 is the horizontal tool; T goes on round the five: vertical three, horizontal three, single.
  Tap(Key::Num3);
  EXPECT_EQ(tool->CurrentMode(), DiamondToolMode::Horizontal);
  const DiamondToolMode after[] = {DiamondToolMode::Tri_Vertical, DiamondToolMode::Tri_Horizontal,
                                   DiamondToolMode::Single};
  for (DiamondToolMode mode : after) {
    Tap(Key::T);
    EXPECT_EQ(tool->CurrentMode(), mode);
  }
}

TEST_F(ToolKeysTest, HTakesTheKeysToTheButtonsAndBackToTheBoard) {
  AddLevel(PictureOf(8, 8, [](int, int) { return kRed; }, "red"));
  Start();
  WaitForPainting();
  Tap(Key::Right);
  EXPECT_TRUE(tool->keyCursorActive());
  EXPECT_FALSE(engine::Focus().enabled()) << "the board has the keys";
  const glm::ivec2 at = tool->keyTile();
  Tap(Key::H);
  EXPECT_TRUE(engine::Focus().enabled());
  EXPECT_TRUE(engine::Focus().engaged());
  ASSERT_NE(engine::Focus().focused(), nullptr);
  EXPECT_TRUE(engine::Focus().focused()->transform().IsChildOf(&hud->transform()));
  // The arrows now move the ring, not the cursor.
  Tap(Key::Down);
  EXPECT_EQ(tool->keyTile(), at);
  Tap(Key::H);
  EXPECT_FALSE(engine::Focus().enabled());
  Tap(Key::Left);
  EXPECT_EQ(tool->keyTile(), at - glm::ivec2(1, 0));
}

// A held paint key strokes in the tool's own rhythm: walked along a row the same way, the keys
// and a held finger place the same tiles in the same frames, for a single and a triple tool and
// for walks slower and quicker than a stroke (a step made during a stroke waits, as the finger's
// movement then does). Reduced motion changes none of it: the stroke's rhythm is the game's.
TEST_F(ToolKeysTest, HeldKeyPlacesTheSameStrokesAsAHeldFingerWalkingTheSameTiles) {
  struct Case {
    const char* name;
    DiamondToolMode mode;
    int framesPerTile;  ///< the walk: one tile further every so many frames
    bool reduceMotion = false;  ///< for the keys' run
  } cases[] = {{"single, slow walk", DiamondToolMode::Single, 8},
               {"single, quick walk", DiamondToolMode::Single, 2},
               {"triple, slow walk", DiamondToolMode::Tri_Horizontal, 8},
               {"triple, quick walk", DiamondToolMode::Tri_Horizontal, 3},
               {"single, quick walk, keys with reduced motion", DiamondToolMode::Single, 2, true},
               {"triple, quick walk, keys with reduced motion", DiamondToolMode::Tri_Horizontal, 3, true}};
  constexpr int kFrames = 60;
  // Placements as (frame, column) on row 7 of an 8 x 8 red picture whose tile (0, 7) is blue.
  using Placements = std::vector<std::pair<int, int>>;
  const auto run = [&](const Case& c, bool keys) {
    rt.reset();
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    rt = std::make_unique<engine::Runtime>();
    levels = {};
    AddLevel(PictureOf(8, 8, [](int x, int y) { return x == 0 && y == 7 ? kBlue : kRed; }, "row"));
    view_settings::SetReduceMotion(keys && c.reduceMotion);
    Start();
    WaitForPainting();
    tool->SetToolMode(c.mode);
    StepSeconds(0.2f);
    tool->transform_Hold->SetPosition(Tile(0, 7)->transform().position());
    PutToolOver(Tile(0, 7));
    const engine::Vec2 pitch = (Screen(Tile(7, 7)->transform().position()) - Screen(Tile(0, 7)->transform().position())) / 7.0f;
    if (keys) {
      Tap(Key::Left);  // takes over on (0, 7): the left edge keeps it there
      rt->input().InjectKey(Key::Space, true);
    } else {
      Press(FreePoint());
    }
    Placements placed;
    std::vector<bool> seen(8, false);
    for (int f = 0; f < kFrames; ++f) {
      const bool walk = f % c.framesPerTile == 0;
      if (keys) {
        rt->input().InjectKey(Key::Right, walk);
      } else if (walk) {
        pointer += pitch / (1.0f + tool->InputModifier());
        rt->input().InjectPointerMove(pointer);
      }
      rt->Step();
      for (int x = 1; x < 8; ++x)
        if (!seen[static_cast<size_t>(x)] && Tile(x, 7)->finalized()) {
          seen[static_cast<size_t>(x)] = true;
          placed.emplace_back(f, x);
        }
    }
    return placed;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Placements finger = run(c, false);
    const Placements keys = run(c, true);
    EXPECT_EQ(engine::Tweens().reduceMotion(), c.reduceMotion);
    ASSERT_FALSE(finger.empty());
    EXPECT_EQ(keys, finger);
    // Tiles one after the other, each stroke a whole footprint.
    const int width = c.mode == DiamondToolMode::Single ? 1 : 3;
    EXPECT_EQ(keys.size() % static_cast<size_t>(width), 0u);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i].second, static_cast<int>(i) + 1);
  }
}

}  // namespace
}  // namespace facet::testing
