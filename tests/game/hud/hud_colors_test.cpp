// The HUD's colour side on the real game scene: the bar per section, the move to the next
// unfinished colour, resuming, the section hand-off and the segment interstitial rule.
#include <gmock/gmock.h>

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "hud_fixture.h"

namespace facet::testing {
namespace {

/// One 8 x 8 section: rows 0-1 red, 2-4 green, 5-7 blue.
engine::PicturePtr ThreeBands() {
  return MakePicture("bands", 8, 8, [](int, int y) { return y < 2 ? kRed : (y < 5 ? kGreen : kBlue); });
}

/// Two sections side by side: the left one all red, the right one red above and green below.
engine::PicturePtr RedAndMixed() {
  return MakePicture("halves", 16, 8, [](int x, int y) { return x < 8 || y < 4 ? kRed : kGreen; });
}

DiamondSection* SectionWith(DiamondTexture& canvas, size_t colours) {
  for (DiamondSection* s : canvas.sections)
    if (s->GetPalette().size() == colours) return s;
  return nullptr;
}

/// Colours of the active buttons, in bar order.
std::vector<engine::Color> BarColors(DiamondUI& hud) {
  std::vector<engine::Color> out;
  for (engine::Transform* child : hud.transform_Scrollview->children())
    if (child->gameObject().activeSelf())
      if (auto* b = child->gameObject().GetComponent<DiamondButton>()) out.push_back(b->GetColor());
  return out;
}

class HudColorsTest : public HudSceneTest {};

TEST_F(HudColorsTest, OneColourSectionHandsOverAtOnceWithoutMovingTheSelection) {
  StartGame({RedAndMixed()});
  ASSERT_EQ(State(), DiamondGameState::Select_Section);
  DiamondSection* red = SectionWith(Canvas(), 1);
  ASSERT_NE(red, nullptr);
  OpenSection(red);
  ASSERT_EQ(State(), DiamondGameState::Paint_Section);
  EXPECT_EQ(BarColors(Hud()), std::vector<engine::Color>{kRed});
  EXPECT_FALSE(ButtonOf(kGreen)->gameObject().activeSelf());

  FillColor(red, kRed);
  EXPECT_EQ(Canvas().GetSectionCompletedCount(), 1);
  // The section path keeps its last colour; a colour-completion would have removed it.
  EXPECT_EQ(Hud().activeColors(), std::vector<engine::Color>{kRed});
  EXPECT_TRUE(ButtonOf(kRed)->IsCompleted());
  StepSeconds(3.0f);
  EXPECT_EQ(State(), DiamondGameState::Select_Section);
}

TEST_F(HudColorsTest, FinishedColourMovesSelectionToFirstUnfinishedInBarOrder) {
  StartGame({ThreeBands()});
  StepSeconds(1.0f);
  ASSERT_EQ(State(), DiamondGameState::Paint_Section);
  const std::vector<engine::Color> bar = BarColors(Hud());
  ASSERT_EQ(bar.size(), 3u);
  EXPECT_EQ(Hud().CurrentColor(), bar[0]);

  // The player picks the second colour but finishes the third.
  ButtonOf(bar[1])->button->Press();
  EXPECT_EQ(Hud().CurrentColor(), bar[1]);
  DiamondSection* s = Canvas().GetCurrentSection();
  FillColor(s, bar[2], 1);
  EXPECT_EQ(ButtonOf(bar[2])->colorCount->text(), "1");
  EXPECT_EQ(Hud().CurrentColor(), bar[1]);
  FillColor(s, bar[2]);

  EXPECT_EQ(Hud().CurrentColor(), bar[0]);
  DiamondButton* done = ButtonOf(bar[2]);
  EXPECT_TRUE(done->IsCompleted());
  EXPECT_FALSE(done->button->interactable());
  EXPECT_FALSE(done->selected->enabled());
  EXPECT_FLOAT_EQ(done->image_Progress->fillAmount(), 1.0f);
  EXPECT_EQ(std::count(Hud().activeColors().begin(), Hud().activeColors().end(), bar[2]), 0);
  EXPECT_EQ(Hud().activeColors().size(), 2u);

  // A finished colour cannot be chosen again; the selected one can, and says so.
  done->button->Press();
  EXPECT_EQ(Hud().CurrentColor(), bar[0]);
  ButtonOf(bar[0])->button->Press();
  EXPECT_EQ(Hud().CurrentColor(), bar[0]);
  EXPECT_TRUE(ButtonOf(bar[0])->selected->enabled());
}

TEST_F(HudColorsTest, ResumedSectionShowsFinishedColoursAndSelectsTheFirstOpenOne) {
  StartGame({ThreeBands()});
  StepSeconds(1.0f);
  const std::vector<engine::Color> bar = BarColors(Hud());
  ASSERT_EQ(bar.size(), 3u);
  FillColor(Canvas().GetCurrentSection(), bar[0]);
  FillColor(Canvas().GetCurrentSection(), bar[1], 5);
  Game().SaveData();  // as going to the background does

  Hud().Restart();
  StepSeconds(1.5f);
  ASSERT_EQ(State(), DiamondGameState::Paint_Section);
  EXPECT_TRUE(ButtonOf(bar[0])->IsCompleted());
  EXPECT_FALSE(ButtonOf(bar[1])->IsCompleted());
  EXPECT_THAT(Hud().activeColors(), ::testing::UnorderedElementsAre(bar[1], bar[2]));
  EXPECT_EQ(Hud().CurrentColor(), bar[1]);
  EXPECT_EQ(ButtonOf(bar[1])->colorCount->text(), "5");
  EXPECT_NEAR(ButtonOf(bar[1])->image_Progress->fillAmount(), 1.0f - 5.0f / 24.0f, 1e-5f);
}

TEST_F(HudColorsTest, SectionWithEveryColourFinishedSelectsTheFirstButton) {
  StartGame({RedAndMixed()});
  DiamondSection* mixed = SectionWith(Canvas(), 2);
  ASSERT_NE(mixed, nullptr);
  OpenSection(mixed);
  FillColor(mixed, kGreen);
  FillColor(mixed, kRed);
  StepSeconds(3.0f);
  ASSERT_EQ(Canvas().GetSectionCompletedCount(), 1);

  Hud().BeginSection(mixed);
  EXPECT_TRUE(Hud().activeColors().empty());
  EXPECT_EQ(Hud().CurrentColor(), BarColors(Hud()).front());
}

TEST_F(HudColorsTest, ProgressBarFollowsTheCanvasOnlyWhilePainting) {
  StartGame({ThreeBands()});
  EXPECT_FLOAT_EQ(Hud().image_Progress->fillAmount(), 0.0f);
  StepSeconds(1.0f);
  FillColor(Canvas().GetCurrentSection(), kRed);
  EXPECT_NEAR(Hud().image_Progress->fillAmount(), 16.0f / 64.0f, 1e-5f);
  EXPECT_NEAR(Hud().progress(), Canvas().GetCompletion(), 1e-6f);
}

// --- the segment interstitial ------------------------------------------------------------------

struct SegmentCase {
  const char* name;
  bool switchOn;
  int tiles;       ///< tiles of the finished colour in its section
  bool otherOpen;  ///< another colour of the section is still unfinished
  bool twoSections;
  int levelsDone;  ///< levels finished before (0: the player's first play)
  bool expectAd;
};

class SegmentRuleTest : public HudSceneTest, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(SegmentRuleTest, FinishedColourAsksForTheSegmentAdOnlyWhenEveryConditionHolds) {
  const SegmentCase& c = GetParam();
  DiamondSaveData seed;
  for (int i = 0; i < c.levelsDone; ++i) seed.GetStateFor("done" + std::to_string(i)).SetCompleted(true);
  DiamondData::SaveLevelData(seed);
  StartServices(VexaAdAvailability::Always, {{"inter_ColorSegment", c.switchOn ? "true" : "false"}});
  // Blue: `tiles` tiles in the top-left corner of the first section; red everywhere else.
  const int tiles = c.tiles;
  auto picture = MakePicture("segment", c.twoSections ? 16 : 8, 8,
                             [tiles](int x, int y) { return x < 8 && y * 8 + x < tiles ? kBlue : kRed; });
  StartGame({picture});
  DiamondSection* s = nullptr;
  for (DiamondSection* candidate : Canvas().sections)
    if (candidate->GetMaxColorCount(kBlue) > 0) s = candidate;
  ASSERT_NE(s, nullptr);
  if (State() == DiamondGameState::Select_Section) OpenSection(s);
  StepSeconds(1.0f);
  ASSERT_EQ(State(), DiamondGameState::Paint_Section);
  if (!c.otherOpen) {
    FillColor(s, kRed);  // may itself bring the segment ad: let it pass
    StepSeconds(3.0f);
  }
  ASSERT_FALSE(Game().LockForAd());

  FillColor(s, kBlue);
  EXPECT_EQ(Game().LockForAd(), c.expectAd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentRuleTest,
    ::testing::Values(SegmentCase{"AllHold", true, 7, true, true, 1, true},
                      SegmentCase{"SixTilesAreTooFew", true, 6, true, true, 1, false},
                      SegmentCase{"LastColourOfTheSection", true, 7, false, true, 1, false},
                      SegmentCase{"SwitchOff", false, 7, true, true, 1, false},
                      SegmentCase{"OneSection", true, 7, true, false, 1, false},
                      SegmentCase{"FirstPlayWithNoSectionDone", true, 7, true, true, 0, false}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace facet::testing
