// Rules of play that hold between the controller, the sections, the HUD and the tool, checked
// with pointer taps as a player gives them: when a section takes a tap, what the interface
// keeps from the canvas, when a finished colour is saved, the pulse of the section to choose,
// and the colour highlight when painting starts.
#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/flow/game_scene_fixture.h"

namespace facet::testing {
namespace {

/// 16 x 8: two 8 x 8 sections; the left one half red, half green; the right one blue.
engine::PicturePtr TwoColourSection() {
  return PictureOf(16, 8, [](int x, int y) { return x >= 8 ? kBlue : (y < 4 ? kRed : kGreen); }, "rules");
}

bool Pulsing(DiamondSection* s) { return s->highlight && s->highlight->enabled(); }
bool Highlighted(DiamondTile* t) { return t->highlight && t->highlight->activeSelf(); }

class PlayRules : public GameSceneTest {
 protected:
  void Tap(DiamondSection* s) {
    Press(Screen(s->transform().position()));
    Release();
  }
  bool PaintingStarts() {
    return StepUntil([&] { return game->GetGameState() == DiamondGameState::Paint_Section; }, 4.0f);
  }
};

TEST_F(PlayRules, SectionsTakeTapsOnlyWhileASectionIsBeingChosen) {
  AddLevel(TwoColourSection());
  Start();
  ASSERT_EQ(game->GetGameState(), DiamondGameState::Select_Section);
  DiamondSection* left = canvas->sections[0];
  DiamondSection* right = canvas->sections[1];
  StepSeconds(1.0f);
  Tap(left);
  EXPECT_EQ(canvas->GetCurrentSection(), left);
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Peel_Section);
  // While it peels and while it is painted, a tap on the other section opens nothing.
  Tap(right);
  EXPECT_EQ(canvas->GetCurrentSection(), left);
  ASSERT_TRUE(PaintingStarts());
  Tap(right);
  StepSeconds(0.5f);
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Paint_Section);
  EXPECT_EQ(canvas->GetCurrentSection(), left);
  EXPECT_TRUE(right->IsCovered());
}

TEST_F(PlayRules, ATapOnTheInterfaceOverTheCanvasDoesNothing) {
  AddLevel(TwoColourSection());
  Start();
  StepSeconds(1.0f);
  // A panel of the interface that lies over the whole canvas.
  engine::Canvas* overlay = engine::CreateCanvas("Overlay");
  engine::GameObject* panel = engine::CreateUiObject("Panel", &overlay->transform());
  panel->GetComponent<engine::RectTransform>()->Stretch();
  panel->AddComponent<engine::Image>()->SetColor(engine::Color(0.0f, 0.0f, 0.0f, 0.1f));
  rt->Step();
  Tap(canvas->sections[0]);
  StepSeconds(0.5f);
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Select_Section);
  EXPECT_TRUE(canvas->sections[0]->IsCovered());

  engine::GameObject::Destroy(&overlay->gameObject());
  rt->Step();
  Tap(canvas->sections[0]);
  EXPECT_EQ(game->GetGameState(), DiamondGameState::Peel_Section);  // the same tap without the panel
}

TEST_F(PlayRules, ChoosingASectionStopsItsPulse) {
  AddLevel(TwoColourSection());
  Start();
  StepSeconds(1.0f);
  DiamondSection* first = canvas->sections[0];
  ASSERT_TRUE(Pulsing(first));
  Tap(first);
  EXPECT_FALSE(Pulsing(first));
  ASSERT_TRUE(PaintingStarts());
  EXPECT_FALSE(Pulsing(first));
  EXPECT_FALSE(Pulsing(canvas->sections[1]));
}

TEST_F(PlayRules, FinishingAColourSavesBeforeTheSectionIsDone) {
  AddLevel(TwoColourSection());
  Start();
  StepSeconds(1.0f);
  Tap(canvas->sections[0]);
  ASSERT_TRUE(PaintingStarts());
  std::vector<DiamondTile*> red;
  for (DiamondTile* t : canvas->sections[0]->tiles)
    if (t->color == kRed) red.push_back(t);
  ASSERT_EQ(red.size(), 32u);
  for (size_t i = 0; i + 1 < red.size(); ++i) {
    game->AddPixelToOrder(red[i]->Section(), {red[i]});
    Fill(red[i]);
  }
  EXPECT_TRUE(StoredState("rules").pixelOrder.empty()) << "single placements wait for the next save";
  game->AddPixelToOrder(red.back()->Section(), {red.back()});
  Fill(red.back());
  EXPECT_EQ(StoredState("rules").pixelOrder.size(), red.size());
  EXPECT_TRUE(StoredState("rules").sectionsCompleted.empty());
}

TEST_F(PlayRules, PaintingHighlightsTheColourAtOnceUnlessTheHighlightWaits) {
  for (const bool waits : {false, true}) {
    SCOPED_TRACE(waits ? "delay_Highlight on" : "delay_Highlight off");
    rt.reset();
    DiamondTile::ClearMaterials();
    rt = std::make_unique<engine::Runtime>();
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    QuilloRemoteConfig::ResetForNewRun();
    levels = {};
    AddLevel(TwoColourSection());
    SetSwitches({{"delay_Highlight", waits ? "true" : "false"}});
    Start();
    StepSeconds(1.0f);
    Tap(canvas->sections[0]);
    ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Paint_Section; }, 4.0f));
    // The frame painting starts: the current colour's tiles show their marker, the others not.
    const engine::Color current = hud->CurrentColor();
    int lit = 0;
    for (DiamondTile* t : canvas->sections[0]->tiles) {
      if (t->color != current) {
        EXPECT_FALSE(Highlighted(t));
      }
      lit += Highlighted(t);
    }
    EXPECT_EQ(lit, waits ? 0 : 32);
  }
}

}  // namespace
}  // namespace facet::testing
