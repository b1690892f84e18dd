// The HUD's tool bar, tutorials, level end, navigation, back key and debug panel on the real game
// scene.
#include <algorithm>

#include "engine/core/transform.h"
#include "engine/i18n/translate.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/selectable.h"
#include "game/hud/diamond_hint.h"
#include "game/hud/diamond_tool_selection.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "game/level/language_setting.h"
#include "game/painting/diamond_camera.h"
#include "game/painting/diamond_tool.h"
#include "game/content/asset_dir.h"
#include "game/gallery/diamond_settings_panel.h"
#include "game/services/ground/debug_controls.h"
#include "game/services/diamond_debug.h"
#include "game/services/diamond_rv_indicator.h"
#include "hud_fixture.h"

namespace facet::testing {
namespace {

// Makes the stock picture of these tests. Rows count from the top, so y 0 to 3 are red and 4 to 7
// green, 32 tiles of each. The name is also the level ID under which progress is saved, so tests
// that seed a save must use the same string, "pair" by default.
engine::PicturePtr TwoColours(const std::string& name = "pair") {
  return MakePicture(name, 8, 8, [](int, int y) { return y < 4 ? kRed : kGreen; });
}

// At twice the width of the other pictures this one has more than one section, so the game stops
// in Select_Section and waits for a choice instead of going straight on to painting.
engine::PicturePtr TwoSections() {
  return MakePicture("wide", 16, 8, [](int x, int) { return x < 8 ? kRed : kGreen; });
}

// Adds shortcuts to the tool bar and the next-level button. Each one starts again from Hud(), so
// it still reaches the live objects after a level change or restart has rebuilt the scene, where a
// reference kept from before would not.
class HudFlowTest : public HudSceneTest {
 protected:
  DiamondToolSelection& Tools() { return *Hud().panel_ToolSelection; }
  // The slide is judged by comparing the hub's local x with the two marker transforms, so the
  // tests hold no positions of their own and survive a change of layout.
  float HubX() { return Tools().transform_Hub->localPosition().x; }
  float ShownX() { return Tools().transform_Show->localPosition().x; }
  float HiddenX() { return Tools().transform_Hide->localPosition().x; }
  engine::Vec3 NextScale() { return Hud().button_NextLevel->transform().localScale(); }
};

// Storing the tutorial flag before the scene starts keeps the tutorial from opening over the
// picture when painting begins.
TEST_F(HudFlowTest, ToolBarStartsHiddenSlidesInOnceAndOutWithEveryPlacedDiamond) {
  DiamondData::SetHasShownTutorial(true);
  StartGame({TwoColours()});
  // StartGame has already run 0.2 s of frames, so this also shows that the bar does not move
  // before painting starts.
  EXPECT_FLOAT_EQ(HubX(), HiddenX());
  StepSeconds(0.5f);  // the resumed single section starts painting
  ASSERT_EQ(State(), DiamondGameState::Paint_Section);
  StepSeconds(2.0f);  // the selection bar has shown: the tool bar came in once
  EXPECT_TRUE(Tools().visible());
  EXPECT_NEAR(HubX(), ShownX(), 0.5f);
  EXPECT_FALSE(Hud().firstSection);

  Place(Canvas().GetCurrentSection()->tiles.front());
  // visible() changes in the same call that places the diamond, while isHiding() stays true until
  // the hub has arrived. The two are therefore checked on both sides of the one-second wait.
  EXPECT_FALSE(Tools().visible());
  EXPECT_TRUE(Tools().isHiding());
  StepSeconds(1.0f);
  EXPECT_FALSE(Tools().isHiding());
  EXPECT_NEAR(HubX(), HiddenX(), 0.5f);
}

// Covers the start of the slide: after an instant hide, Show must put the hub on the hidden marker
// itself rather than slide from wherever it happens to be.
TEST_F(HudFlowTest, ShowAfterAnInstantHideSlidesFromTheHiddenPlace) {
  StartGame({TwoColours()});
  StepSeconds(3.0f);
  Tools().Show(false);
  StepSeconds(1.0f);
  ASSERT_NEAR(HubX(), ShownX(), 0.5f);
  Tools().Hide(true);
  EXPECT_TRUE(Tools().wasInstant());
  // Moving the hub by hand is what gives the test its force: if it were left on the hidden marker,
  // the check after Show would pass even without the reset.
  Tools().transform_Hub->SetLocalPosition(Tools().transform_Show->localPosition());  // somewhere else
  Tools().Show(false);
  EXPECT_FLOAT_EQ(HubX(), HiddenX());
  // Show clears the record of the instant hide, so the next hide starts from a clean state.
  EXPECT_FALSE(Tools().wasInstant());
  // The wait is taken from the bar's own slide time plus a tenth of a second, so retuning the
  // slide does not break the test.
  StepSeconds(Tools().kSlideSeconds + 0.1f);
  EXPECT_NEAR(HubX(), ShownX(), 0.5f);
}

// A hide that arrives during a slide-out must neither jump to the end nor start the slide again;
// it changes wasInstant() and leaves the movement alone.
TEST_F(HudFlowTest, SecondHideDuringASlideOutOnlyRecordsItsKind) {
  StartGame({TwoColours()});
  Tools().Show(false);
  StepSeconds(1.0f);
  Tools().Hide(false);
  StepSeconds(0.2f);
  const float midway = HubX();
  // Checks that 0.2 s really falls inside the slide. Had the hub already arrived, the later
  // comparison with this position would prove nothing. It also shows that the hidden place has the
  // smaller x.
  ASSERT_GT(midway, HiddenX());
  Tools().Hide(true);
  EXPECT_TRUE(Tools().wasInstant());
  EXPECT_FLOAT_EQ(HubX(), midway);
  EXPECT_TRUE(Tools().isHiding());
}

TEST_F(HudFlowTest, ToolButtonsSelectTheirModeAndTheBombButtonKeepsTheTool) {
  StartGame({TwoColours()});
  StepSeconds(1.0f);
  DiamondToolButton* single = nullptr;
  DiamondToolButton* tri = nullptr;
  DiamondToolButton* bomb = nullptr;
  // The buttons are found by mode, not by their place in the list, so reordering the bar does not
  // matter. The assertion after the loop stops the test before a missing button is dereferenced.
  for (const auto& ref : Hud().toolButtons) {
    if (ref->toolMode == DiamondToolMode::Single) single = ref.Get();
    if (ref->toolMode == DiamondToolMode::Tri_Horizontal) tri = ref.Get();
    if (ref->toolMode == DiamondToolMode::RV_Bomb) bomb = ref.Get();
  }
  ASSERT_TRUE(single && tri && bomb);
  EXPECT_TRUE(single->selectedIcons->activeSelf());
  EXPECT_EQ(Game().Tool()->CurrentMode(), DiamondToolMode::Single);

  tri->button_Select->Press();
  EXPECT_EQ(Game().Tool()->CurrentMode(), DiamondToolMode::Tri_Horizontal);
  EXPECT_TRUE(tri->image_Highlight->enabled());
  EXPECT_FALSE(single->selectedIcons->activeSelf());
  EXPECT_TRUE(Hud().ShouldHideToolBar);
  // Exactly the icon object of the current mode may be active; checking every mapping also catches
  // an old icon that was left on.
  for (const ToolIconMapping& m : Tools().toolMappings)
    EXPECT_EQ(m.toolObject->activeSelf(), m.mode == DiamondToolMode::Tri_Horizontal);

  // No video is ready: the bomb asks, shows the no-video panel and leaves the tool as it was.
  bomb->button_Select->Press();
  EXPECT_EQ(Game().Tool()->CurrentMode(), DiamondToolMode::Tri_Horizontal);
  EXPECT_TRUE(Hud().panel_NoVideoAd->activeSelf());
  EXPECT_TRUE(log_.Contains("Attempting rainbow mode!"));
}

// Two presses are needed to leave: the first is used up by the open panel, the second loads the
// gallery. The build indices are those the fixture registers, 1 for the gallery and 2 for the
// game.
TEST_F(HudFlowTest, BackKeyClosesOnlyTheNoVideoPanelThenGoesToTheGallery) {
  StartGame({TwoColours()});
  StepSeconds(1.0f);
  Hud().panel_NoVideoAd->SetActive(true);
  engine::GetInput().InjectKey(engine::Key::Escape, true);
  StepSeconds(0.1f);
  // The key goes up and a few frames pass before it is pressed again, so that the second injection
  // counts as a new press and not as the same key held down.
  engine::GetInput().InjectKey(engine::Key::Escape, false);
  StepSeconds(0.1f);
  EXPECT_FALSE(Hud().panel_NoVideoAd->activeSelf());
  EXPECT_EQ(rt_.scenes().ActiveScene()->buildIndex(), 2);

  engine::GetInput().InjectKey(engine::Key::Escape, true);
  rt_.Step();
  EXPECT_EQ(rt_.scenes().ActiveScene()->buildIndex(), 1);
}

// The video badges of the HUD (the bomb's, the rainbow's, the offer's) show whether a video is
// ready, hidden ones too, so that a button shows the right badge the moment it appears; the poll
// looks every 2 s. A badge outside the HUD is not the HUD's to set.
TEST_F(HudFlowTest, VideoBadgesUnderTheHudFollowThePollWhetherShownOrNot) {
  // With ads set to Never the publisher layer runs but offers nothing by itself, so readiness
  // changes just where the test calls SetRewardedReady.
  StartServices(VexaAdAvailability::Never);
  StartGame({TwoColours()});
  auto* outside = engine::GameObject::Create("Other Badge")->AddComponent<DiamondRVIndicator>();
  // The argument true includes inactive objects. Without it the badges on hidden buttons, which
  // are the point of this test, would be left out.
  const std::vector<DiamondRVIndicator*> badges = Hud().gameObject().GetComponentsInChildren<DiamondRVIndicator>(true);
  ASSERT_GE(badges.size(), 3u);
  const auto hidden = std::count_if(badges.begin(), badges.end(),
                                    [](DiamondRVIndicator* b) { return !b->gameObject().activeInHierarchy(); });
  ASSERT_GT(hidden, 0) << "the bomb's badge sits on a hidden button";
  const auto expectAll = [&](bool available) {
    for (DiamondRVIndicator* b : badges) {
      SCOPED_TRACE(b->gameObject().name);
      EXPECT_TRUE(b->initialized());
      EXPECT_EQ(b->isAvailable(), available);
    }
  };
  expectAll(false);  // set when the HUD starts, with no video to offer

  rt_.Get<VexaManager>().SetRewardedReady(true);
  // StartGame used 0.2 s of the first 2 s interval, so this stops at about 1.2 s, before the poll,
  // and the next wait ends at about 2.3 s, after it. The later wait of 2.1 s is longer than a full
  // interval, so it contains a poll wherever it starts.
  StepSeconds(1.0f);
  for (DiamondRVIndicator* b : badges) EXPECT_FALSE(b->isAvailable()) << "before the next poll";
  StepSeconds(1.1f);
  expectAll(true);
  rt_.Get<VexaManager>().SetRewardedReady(false);
  StepSeconds(2.1f);
  expectAll(false);
  EXPECT_FALSE(outside->initialized());
}

TEST_F(HudFlowTest, SkipStoresTheNextLevelAndShowsTheButtonAfterASecond) {
  // The first level was finished before (and is being played again): the next one is the second.
  DiamondSaveData seed;
  seed.GetStateFor("first").SetCompleted(true);
  // The save must be stored before StartGame, because the scene reads it while it is being built.
  DiamondData::SaveLevelData(seed);
  StartGame({TwoColours("first"), TwoColours("second"), TwoColours("third")});
  StepSeconds(1.0f);
  EXPECT_FALSE(Hud().button_NextLevel->gameObject().activeSelf());
  EXPECT_TRUE(Hud().button_Skip->gameObject().activeSelf());
  Hud().button_Skip->Press();
  EXPECT_EQ(DiamondData::NextLevelIndex(), 1);
  // The button's object becomes active at once but keeps a scale of zero. At 0.9 s it is still
  // zero, and by 1.6 s it has grown to one, which puts the one-second delay between the two
  // checks.
  EXPECT_TRUE(Hud().button_NextLevel->gameObject().activeSelf());
  EXPECT_FALSE(Hud().button_Skip->gameObject().activeSelf()) << "nothing is left to skip";
  StepSeconds(0.9f);
  EXPECT_FLOAT_EQ(NextScale().x, 0.0f);
  StepSeconds(0.7f);
  EXPECT_FLOAT_EQ(NextScale().x, 1.0f);
  // Skipping moves the player on but does not count the picture as finished.
  EXPECT_FALSE(Canvas().IsCompleted());

  // Without an interstitial the button moves on at once: the next level starts in this scene.
  Hud().button_NextLevel->Press();
  // The press asks for the scene change, which takes effect in the next frame; the objects of the
  // new level are looked up after that.
  rt_.Step();
  EXPECT_EQ(rt_.scenes().ActiveScene()->buildIndex(), 2);
  StepSeconds(0.2f);
  EXPECT_EQ(Canvas().GetLevelID(), "second");
}

// The counterpart of the test above, with no earlier completion stored: skipping must still lead
// to the second level, and the first must remain unfinished in the save.
TEST_F(HudFlowTest, SkippingAnUnfinishedLevelLeadsToTheNextOneAndLeavesTheColourBarFree) {
  StartGame({TwoColours("first"), TwoColours("second"), TwoColours("third")});
  StepSeconds(3.0f);  // painting, with the selection bar shown
  Hud().button_Skip->Press();
  EXPECT_EQ(DiamondData::NextLevelIndex(), 1);
  StepSeconds(2.0f);
  // The next-level button stands clear of the colour bar and of the tool bar.
  engine::Ui().ForceUpdateCanvases();
  // The screen rectangles are read after the forced canvas update, so that they reflect the
  // present layout. Since the button's y lies beyond the far edge of each bar, they cannot overlap
  // whatever their x.
  const engine::Rect next = Hud().button_NextLevel->gameObject().GetComponent<engine::RectTransform>()->screenRect();
  const engine::Rect bar = Hud().transform_SelectionBar->gameObject().GetComponent<engine::RectTransform>()->screenRect();
  const engine::Rect tools =
      Hud().panel_ToolSelection->transform_Hub->gameObject().GetComponent<engine::RectTransform>()->screenRect();
  EXPECT_GT(next.y, bar.y + bar.height);
  EXPECT_GT(next.y, tools.y + tools.height);

  Hud().button_NextLevel->Press();
  StepSeconds(0.3f);
  EXPECT_EQ(Canvas().GetLevelID(), "second");
  // Loaded from the store again rather than taken from the game's memory, since what was written
  // is what the gallery and the next run will go by.
  const DiamondLevelState first = DiamondData::LoadLevelData().GetStateFor("first");
  EXPECT_FALSE(first.completed);
  EXPECT_FALSE(first.previouslyCompleted);
}

// ShowNextLevelButton applies the rule, which counts completed entries in the save data: one entry
// is not more than one, two are. The names done0 and done1 match no picture, so the count does not
// depend on the level list.
TEST_F(HudFlowTest, RatingPromptOnlyOnceAndOnlyAfterMoreThanOneFinishedLevel) {
  StartGame({TwoColours()});
  StepSeconds(1.0f);
  Game().saveData.GetStateFor("done0").SetCompleted(true);
  Hud().ShowNextLevelButton();
  EXPECT_FALSE(DiamondData::HasShownRateUs());
  Game().saveData.GetStateFor("done1").SetCompleted(true);
  Hud().ShowNextLevelButton();
  EXPECT_TRUE(DiamondData::HasShownRateUs());
  // Count the prompt's requests through the flag: cleared by hand it would be set again only
  // if the rule asked again; once the flag is set the rule does not ask.
  engine::Prefs().SetInt("RATEUS", 1);
  // Each write logs a line with this prefix, so an unchanged count means that the third call
  // stored nothing.
  const int before = log_.Count("Saving: ");
  Hud().ShowNextLevelButton();
  EXPECT_EQ(log_.Count("Saving: "), before);
}

// Follows a new player's first picture: the tap hint while a section must be chosen, then the
// painting tutorial once one is open, and neither flag is stored beforehand.
TEST_F(HudFlowTest, TutorialShowsOnceAndTheTapHintOnlyOnTheFirstMultiSectionPicture) {
  StartGame({TwoSections()});
  ASSERT_EQ(State(), DiamondGameState::Select_Section);
  EXPECT_TRUE(Hud().panel_TapTutorial->activeSelf());
  EXPECT_FALSE(Tools().button_Toggle->gameObject().activeSelf()) << "no tools to choose without the colour bar";
  // The hint points at the first section (where the camera shows it), not at the screen's middle.
  StepSeconds(0.5f);
  const engine::Vec3 hint = Hud().panel_TapTutorial->transform().position();
  // The panel's position is in screen pixels, so the section's world position is projected by the
  // main camera before the two are compared, with one pixel of tolerance.
  const engine::Vec3 section =
      engine::Camera::main()->WorldToScreenPoint(Canvas().GetFirstSection()->transform().position());
  EXPECT_NEAR(hint.x, section.x, 1.0f);
  EXPECT_NEAR(hint.y, section.y, 1.0f);
  OpenSection(Canvas().sections.front());
  EXPECT_TRUE(Tools().button_Toggle->gameObject().activeSelf());
  EXPECT_FALSE(Hud().panel_TapTutorial->activeSelf());
  EXPECT_TRUE(DiamondData::HasShownTapTutorial());
  EXPECT_TRUE(Hud().TutorialActive());
  EXPECT_TRUE(Hud().panel_Tutorial->activeSelf());
  Hud().HideTutorial();
  EXPECT_FALSE(Hud().panel_Tutorial->activeSelf());
  EXPECT_TRUE(DiamondData::HasShownTutorial());

  Hud().Restart();
  StepSeconds(0.5f);
  EXPECT_FALSE(Hud().panel_TapTutorial->activeSelf());
  // This error line is expected here. It shows that the HUD reached the decision about the tap
  // hint and turned it down because of the stored flag, which a hidden panel alone would not
  // prove.
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "NO, WE HAVE SHOWN IT"));
}

// The emitters must stand still from the first frame: one that played on creation would shower
// confetti over an unpainted picture.
TEST_F(HudFlowTest, ConfettiWaitForTheFinishedPicture) {
  DiamondData::SetHasShownTutorial(true);
  StartGame({TwoColours()});
  ASSERT_FALSE(Hud().particle_Celebration.empty());
  for (const auto& confetti : Hud().particle_Celebration) EXPECT_FALSE(confetti->isPlaying());
  StepSeconds(1.0f);
  ASSERT_EQ(State(), DiamondGameState::Paint_Section);
  DiamondSection* section = Canvas().GetCurrentSection();
  FillColor(section, kRed);
  FillColor(section, kGreen);
  // Polls for at most 50 steps of 0.1 s, 5 s in all. The loop stops as soon as the state is
  // reached, before the game can move on from it, and the bound turns a stuck game into a failed
  // assertion instead of a hang.
  for (int i = 0; i < 50 && State() != DiamondGameState::Celebration; ++i) StepSeconds(0.1f);
  ASSERT_EQ(State(), DiamondGameState::Celebration);
  for (const auto& confetti : Hud().particle_Celebration) EXPECT_TRUE(confetti->isPlaying());
}

// WaveStep is static and needs no scene, hence a plain test. The step is the smaller of 0.1 s and
// 4 s divided by the tile count: 40 tiles still take 0.1 s each, 41 take about 0.0976 s, and 200
// take 0.02 s.
TEST(HudWaveTest, WaveStepsAreATenthOfASecondAndNeverLongerThanFourSecondsInAll) {
  struct Case {
    size_t tiles;
    float step;
  };
  for (const Case& c : {Case{1, 0.1f}, Case{10, 0.1f}, Case{40, 0.1f}, Case{41, 4.0f / 41.0f}, Case{200, 0.02f}}) {
    EXPECT_FLOAT_EQ(DiamondUI::WaveStep(c.tiles), c.step) << c.tiles;
    EXPECT_LE(DiamondUI::WaveStep(c.tiles) * c.tiles, 4.0f + 1e-4f) << c.tiles;
  }
}

TEST_F(HudFlowTest, InterfaceSwitchHidesTheInterfaceWithThePanelUntilItIsReopened) {
  // Must be set before StartGame, because the HUD gets its debug panel and button while it is
  // built; without the switch both are absent.
  rt_.Get<DebugControls>().enabled = true;
  StartGame({TwoColours()});
  StepSeconds(1.0f);
  DiamondDebug& debug = *Hud().panel_Debug;
  EXPECT_FALSE(debug.gameObject().activeSelf());
  Hud().button_Debug->Press();
  ASSERT_TRUE(debug.gameObject().activeSelf());
  engine::CanvasGroup& group = *debug.canvasGroups.front();

  // Switching the interface off also closes the panel that holds the switch, so the way back is
  // the debug button, whose press restores the alpha before the toggle is touched.
  debug.toggle_UI->SetIsOn(false);
  EXPECT_FALSE(debug.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(group.alpha(), 0.0f);
  Hud().button_Debug->Press();
  EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
  debug.toggle_UI->SetIsOn(true);
  EXPECT_FALSE(debug.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
}

TEST_F(HudFlowTest, DebugSwitchesStoreTheirValueAndTheCameraSwitchRestarts) {
  rt_.Get<DebugControls>().enabled = true;
  // The stored value is fixed before the HUD starts, so the toggle's first state is known and
  // turning it on is a real change.
  DiamondData::SetUseGreyscale(false);
  StartGame({TwoColours()});
  StepSeconds(1.0f);
  DiamondDebug& debug = *Hud().panel_Debug;
  EXPECT_FALSE(debug.toggle_Greyscale->isOn());
  EXPECT_TRUE(debug.toggle_Texture->isOn());
  debug.toggle_Greyscale->SetIsOn(true);
  EXPECT_TRUE(DiamondData::UseGreyscale());
  debug.toggle_Texture->SetIsOn(false);
  EXPECT_FALSE(DiamondData::UseTexture());

  // The camera switch rebuilds the scene. The count is taken before the toggle and compared one
  // frame later, when the load has been carried out.
  const int loads = rt_.scenes().LoadCount();
  debug.toggle_Camera->SetIsOn(true);
  EXPECT_TRUE(DiamondData::UseAlternateCamera());
  rt_.Step();
  EXPECT_EQ(rt_.scenes().LoadCount(), loads + 1);
  StepSeconds(0.2f);
  // The panel is fetched again through Hud(), since the reference named debug belongs to the scene
  // that was just replaced.
  EXPECT_TRUE(Hud().panel_Debug->toggle_Camera->isOn());
}

TEST_F(HudFlowTest, GearOpensThePlayersSettingsAndTheBackKeyClosesThemFirst) {
  StartGame({TwoColours()});
  StepSeconds(1.0f);
  // A player's run has no developer panel and no button for it.
  EXPECT_FALSE(Hud().panel_Debug);
  EXPECT_FALSE(Hud().button_Debug);
  DiamondSettingsPanel& settings = *dynamic_cast<DiamondSettingsPanel*>(Hud().panel_Settings.panel.Get());
  EXPECT_FALSE(settings.IsOpen());
  Hud().button_Settings->Press();
  ASSERT_TRUE(settings.IsOpen());
  // The same switches as in the gallery, and the paint setting.
  EXPECT_TRUE(settings.btn_Audio.image_Active->activeSelf());
  EXPECT_FALSE(settings.btn_PaintAtTouch.image_Active->activeSelf());
  settings.btn_PaintAtTouch.button->Press();
  EXPECT_TRUE(DiamondData::PaintAtTouch());
  EXPECT_TRUE(settings.btn_PaintAtTouch.image_Active->activeSelf());

  engine::GetInput().InjectKey(engine::Key::Escape, true);
  rt_.Step();
  engine::GetInput().InjectKey(engine::Key::Escape, false);
  rt_.Step();
  EXPECT_FALSE(settings.IsOpen());
  EXPECT_EQ(rt_.scenes().ActiveScene()->buildIndex(), 2) << "the first back key only closes the panel";
}

// The pass without debug controls must come first. Both passes share one preference store, and the
// second one finishes the picture; in the other order its completed entry would still be there
// when the first expectation is checked.
TEST_F(HudFlowTest, DevelopmentKeysActOnlyWithTheDebugControls) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "with --debug" : "a player's run");
    rt_.Get<DebugControls>().enabled = debug;
    StartGame({TwoColours("first"), TwoColours("second")});
    StepSeconds(1.0f);
    EXPECT_EQ(static_cast<bool>(Hud().panel_Debug), debug);
    // M offers the next level, B finishes the picture.
    for (engine::Key key : {engine::Key::M, engine::Key::B}) {
      engine::GetInput().InjectKey(key, true);
      rt_.Step();
      engine::GetInput().InjectKey(key, false);
      rt_.Step();
    }
    EXPECT_EQ(Hud().button_NextLevel->gameObject().activeSelf(), debug);
    EXPECT_EQ(DiamondData::LoadLevelData().GetStateFor("first").completed, debug);
    // StartGame appends to this list, so without clearing it the second pass would have the first
    // pass's pictures in front of its own.
    levels_.diamondLevels.clear();
  }
}

TEST_F(HudFlowTest, DesktopKeysChooseToolsTheNextColourAndZoom) {
  DiamondData::SetHasShownTutorial(true);
  // Columns 0 to 2 are red, 3 to 5 green and 6 to 7 blue, all in one section. Three colours are
  // the fewest that let Tab pass over a finished one and still have somewhere to go.
  StartGame({MakePicture("three", 8, 8, [](int x, int) { return x < 3 ? kRed : x < 6 ? kGreen : kBlue; })});
  StepSeconds(3.0f);
  ASSERT_EQ(State(), DiamondGameState::Paint_Section);
  const auto press = [&](engine::Key key) {
    engine::GetInput().InjectKey(key, true);
    rt_.Step();
    engine::GetInput().InjectKey(key, false);
    rt_.Step();
  };
  using M = DiamondToolMode;
  // The order is deliberate: no key selects the mode already in use, so each press has to cause a
  // change, and the list ends on Single, which the last check of this test relies on.
  const std::pair<engine::Key, M> tools[] = {{engine::Key::Num3, M::Horizontal}, {engine::Key::Num4, M::Tri_Vertical},
                                             {engine::Key::Num2, M::Vertical},   {engine::Key::Num5, M::Tri_Horizontal},
                                             {engine::Key::Num1, M::Single}};
  for (const auto& [key, mode] : tools) {
    press(key);
    EXPECT_EQ(Game().Tool()->CurrentMode(), mode);
  }

  // Tab goes through the unfinished colours in bar order and passes over finished ones.
  const engine::Color first = Hud().CurrentColor();
  press(engine::Key::Tab);
  const engine::Color second = Hud().CurrentColor();
  EXPECT_NE(second, first);
  EXPECT_TRUE(ButtonOf(second)->selected->enabled());
  press(engine::Key::Tab);
  const engine::Color third = Hud().CurrentColor();
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  FillColor(Canvas().GetCurrentSection(), first);
  StepSeconds(0.5f);
  // With the first colour finished, the selection is put on the third. Tab then has to wrap round
  // the end of the bar, pass over the first and land on the second.
  Hud().SetColor(third);
  press(engine::Key::Tab);
  EXPECT_EQ(Hud().CurrentColor(), second);

  // + zooms in, - zooms out.
  DiamondCamera& camera = *DiamondCamera::Instance();
  const float zoom = camera.currentZoomLevel;
  press(engine::Key::Plus);
  EXPECT_GT(camera.currentZoomLevel, zoom);
  press(engine::Key::Minus);
  EXPECT_FLOAT_EQ(camera.currentZoomLevel, zoom);

  // Keys do nothing while the settings panel is open.
  Hud().button_Settings->Press();
  // Num3 would select Horizontal, so finding Single still active shows that the key was ignored.
  press(engine::Key::Num3);
  EXPECT_EQ(Game().Tool()->CurrentMode(), M::Single);
}

TEST_F(HudFlowTest, FirstTutorialShowsASlowGlideWithTheApplicatorTappingTileByTile) {
  for (const bool atTouch : {false, true}) {
    SCOPED_TRACE(atTouch ? "paint where I touch" : "trackpad cursor");
    // The flag is set back on each pass, because HideTutorial at the end of the first one stores
    // it as shown and the tutorial would not open again.
    DiamondData::SetHasShownTutorial(false);
    DiamondData::SetPaintAtTouch(atTouch);
    StartGame({TwoColours()});
    StepSeconds(3.0f);
    ASSERT_TRUE(Hud().TutorialActive());
    const auto x = [](const engine::Ref<engine::Transform>& t) {
      return t->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition().x;
    };
    ASSERT_EQ(Hud().image_TutorialTiles.size(), 5u);
    // The row's tile centres, 60 apart around the row's middle.
    const float tileX[] = {-120.0f, -60.0f, 0.0f, 60.0f, 120.0f};
    const auto filledCount = [&] {
      int n = 0;
      // A tile counts as filled when its colour equals the HUD's filled colour exactly, so the
      // animation has to switch colours in one step; a gradual fade would be missed until its end.
      for (const auto& tile : Hud().image_TutorialTiles) n += tile->color() == Hud().tutorialTileFilled ? 1 : 0;
      return n;
    };
    // Over two passes (3.8 s each): a tile fills only while the cursor stands on it, one at a
    // time in order, and the cursor never stands beyond the next tile to fill.
    int fills = 0, previous = filledCount();
    float handBefore = x(Hud().transform_TutorialHand), handTravel = 0.0f;
    // 228 frames are 7.6 s at the fixture's 30 frames a second, which is two passes of 3.8 s.
    for (int frame = 0; frame < 228; ++frame) {
      rt_.Step();
      const float cursor = x(Hud().transform_TutorialCursor);
      const int filled = filledCount();
      if (filled == previous + 1) {
        ++fills;
        // The tile just filled has index filled - 1: when the count goes from 2 to 3, the cursor
        // must stand at tileX[2], which is 0.
        EXPECT_NEAR(cursor, tileX[filled - 1], 0.5f) << "a tile filled away from the cursor at frame " << frame;
      } else {
        // Between fills the count may stay as it is or fall to zero when a new pass begins; a jump
        // of two or a partial loss is an error.
        EXPECT_TRUE(filled == previous || filled == 0) << "frame " << frame << ": " << previous << " -> " << filled;
      }
      // With two tiles filled, the cursor may go as far as the third at 0 but not beyond. The test
      // for fewer than five also keeps the index inside the array.
      if (filled < 5) EXPECT_LE(cursor, tileX[filled] + 0.5f) << "the cursor ran ahead at frame " << frame;
      previous = filled;
      const float hand = x(Hud().transform_TutorialHand);
      // Adds up movement to the right and ignores the way back, which would otherwise cancel the
      // distance between passes.
      if (hand > handBefore) handTravel += hand - handBefore;
      handBefore = hand;
    }
    // Two passes of five tiles make ten fills; nine leaves room for one that falls on the edge of
    // the observed window.
    EXPECT_GE(fills, 9) << "each tile of both passes is tapped once";
    EXPECT_GT(handTravel, 150.0f) << "the hand glides across its pad";
    const std::string words = Hud().text_Tutorial->text();
    EXPECT_NE(words.find("glide slowly"), std::string::npos) << words;
    EXPECT_EQ(words.find("anywhere") != std::string::npos, !atTouch) << words;

    // Dismissed, nothing of it keeps moving.
    Hud().HideTutorial();
    const float left = x(Hud().transform_TutorialHand);
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(x(Hud().transform_TutorialHand), left);
    levels_.diamondLevels.clear();
  }
}

TEST_F(HudFlowTest, FinishedCardNamesThePictureInThePlayersLanguage) {
  DiamondData::SetHasShownTutorial(true);
  StartGame({TwoColours("cat_face")});
  const struct {
    const char* language;
    const char* name;
  } cases[] = {{"de", "Katzengesicht"}, {"ja", "ネコの顔"}, {"en", "Cat face"}};
  engine::i18n::Start(language_setting::kTextDomain, LocaleDir(), "en");
  for (const auto& c : cases) {
    engine::i18n::UseLanguage(c.language);
    // The words are put together when this is called, so it has to follow every change of
    // language.
    Hud().ShowFinishedWords();
    EXPECT_EQ(Hud().text_FinishedName->text(), c.name) << c.language;
  }
}

TEST_F(HudFlowTest, ProgressBarReadsAsAPercentageRoundedDown) {
  DiamondData::SetHasShownTutorial(true);
  StartGame({TwoColours()});
  StepSeconds(3.0f);
  EXPECT_EQ(Hud().text_Progress->text(), "0%");
  DiamondSection* section = Canvas().GetCurrentSection();
  ASSERT_EQ(section->tiles.size(), 64u);
  for (int i = 0; i < 16; ++i) Place(section->tiles[static_cast<size_t>(i)]);
  EXPECT_EQ(Hud().text_Progress->text(), "25%");
  // 63 of 64 tiles are 98.4375 percent, shown as 98. The loop starts at 16 because the first 16
  // tiles already have their diamonds.
  for (int i = 16; i < 63; ++i) Place(section->tiles[static_cast<size_t>(i)]);
  EXPECT_EQ(Hud().text_Progress->text(), "98%") << "100% only when the picture is done";
}

TEST_F(HudFlowTest, ResumedPictureShowsItsStoredProgressFromTheStart) {
  DiamondData::SetHasShownTutorial(true);
  DiamondSaveData seed;
  DiamondLevelState& stored = seed.GetStateFor("pair");
  // One entry for each painted pixel, numbers 0 to 15. They are stored under "pair", the default
  // name of the picture started below, or the game would not find them.
  for (int p = 0; p < 16; ++p) stored.AddPixelToOrder({p});
  DiamondData::SaveLevelData(seed);
  StartGame({TwoColours()});
  EXPECT_EQ(Hud().text_Progress->text(), "25%") << "16 of 64 tiles were painted before";
  EXPECT_FLOAT_EQ(Hud().image_Progress->fillAmount(), 0.25f);
}

TEST_F(HudFlowTest, ColourRowRestsWithEveryChipWholeAtItsEdges) {
  DiamondData::SetHasShownTutorial(true);
  const engine::Color six[] = {kRed, kGreen, kBlue, engine::Color(0.9f, 0.8f, 0.1f, 1.0f),
                               engine::Color(0.6f, 0.2f, 0.8f, 1.0f), engine::Color(0.1f, 0.8f, 0.8f, 1.0f)};
  // The index walks through the pixels row by row, so pixel (0, 1) gets 8 % 6 = 2, blue. Every
  // colour occurs 10 or 11 times, which gives the row six chips.
  StartGame({MakePicture("six", 8, 8, [&](int x, int y) { return six[(x + 8 * y) % 6]; })});
  StepSeconds(3.0f);
  ASSERT_EQ(State(), DiamondGameState::Paint_Section);
  engine::RectTransform* view = Hud().scrollRect->viewRect();
  for (const engine::Color& c : six) {
    Hud().SetColor(c);
    StepSeconds(0.2f);
    engine::Ui().ForceUpdateCanvases();
    const engine::Rect v = view->screenRect();
    for (const auto& [color, ref] : Hud().buttons()) {
      // Entries without a button and buttons that are not shown have no place in the row, so they
      // are left out of the edge check.
      if (!ref || !ref->gameObject().activeInHierarchy()) continue;
      const engine::Rect b = ref->gameObject().GetComponent<engine::RectTransform>()->screenRect();
      // A chip must lie wholly inside the view or wholly beyond one edge. Half a pixel of slack on
      // each side keeps rounding in the layout from counting as a cut.
      const bool inside = b.x >= v.x - 0.5f && b.x + b.width <= v.x + v.width + 0.5f;
      const bool outside = b.x + b.width <= v.x + 0.5f || b.x >= v.x + v.width - 0.5f;
      EXPECT_TRUE(inside || outside) << "a chip is cut at the bar's edge: " << b.x << " in " << v.x << ".." << v.x + v.width;
    }
    // The selected chip is the one whole in view.
    const engine::Rect s = Hud().buttons().at(c)->gameObject().GetComponent<engine::RectTransform>()->screenRect();
    EXPECT_GE(s.x, v.x - 0.5f);
    EXPECT_LE(s.x + s.width, v.x + v.width + 0.5f);
  }
}

}  // namespace
}  // namespace facet::testing

namespace facet::testing {
namespace {

/// 8 x 8 red with three green tiles in its last row.
engine::PicturePtr ThreeGreen() {
  // Row 7 is the bottom row, so the picture has 3 green and 61 red tiles: one colour few enough
  // for the automatic hint and one far too many.
  return MakePicture("three", 8, 8, [](int x, int y) { return y == 7 && x < 3 ? kGreen : kRed; });
}

TEST_F(HudFlowTest, TheLastTilesOfAColourPulseAfterAWaitAndTheHintButtonShowsThemAtOnce) {
  DiamondData::SetHasShownTutorial(true);
  StartGame({ThreeGreen()});
  StepSeconds(0.5f);
  ASSERT_EQ(State(), DiamondGameState::Paint_Section);
  DiamondHint* hint = Hud().gameObject().GetComponentInChildren<DiamondHint>();
  ASSERT_NE(hint, nullptr);
  DiamondSection* section = Canvas().GetCurrentSection();

  // Red has 61 tiles left: no hint however long the player waits, until the button asks.
  Hud().SetColor(kRed);
  StepSeconds(DiamondHint::kIdleSeconds + 1.0f);
  EXPECT_FALSE(hint->Showing());
  // The button overrides the limit on remaining tiles as well as the wait, so all 61 red tiles are
  // marked.
  hint->button->Press();
  StepSeconds(0.1f);
  EXPECT_EQ(hint->HintedTiles().size(), 61u);

  // Green has 3: they pulse after the wait, and only then.
  Hud().SetColor(kGreen);
  StepSeconds(0.1f);
  EXPECT_FALSE(hint->Showing()) << "a colour change ends the hint";
  for (DiamondTile* t : section->tiles)
    if (t->color == kRed) EXPECT_EQ(t->highlight && t->highlight->activeSelf(), false) << "red's markers are off again";
  // Together with the 0.1 s above, this ends 0.9 s before the idle time is up; the next 1.2 s
  // carry it 0.3 s past. Changing the colour restarted the count, so time spent on red does not
  // shorten the wait.
  StepSeconds(DiamondHint::kIdleSeconds - 1.0f);
  EXPECT_FALSE(hint->Showing());
  StepSeconds(1.2f);
  ASSERT_TRUE(hint->Showing());
  std::vector<DiamondTile*> hinted = hint->HintedTiles();
  ASSERT_EQ(hinted.size(), 3u);
  // The starting values lie outside the expected scales, so the first sample replaces both. The 24
  // frames that follow cover 0.8 s of the pulse.
  float smallest = 10.0f, largest = 0.0f;
  for (int i = 0; i < 24; ++i) {
    rt_.Step();
    const float s = hinted[0]->highlight->transform().localScale().x;
    smallest = std::min(smallest, s);
    largest = std::max(largest, s);
  }
  EXPECT_TRUE(hinted[0]->highlight->activeSelf());
  EXPECT_GT(largest - smallest, 0.2f) << "the marker pulses";
  EXPECT_FALSE(hint->ArrowShown()) << "the tiles are in view";

  // A diamond placed ends it; the wait starts again.
  Place(hinted[0]);
  rt_.Step();
  EXPECT_FALSE(hint->Showing());
  // A marker that was pulsing must return to its normal size when the hint ends, and not stay at
  // whatever scale it had at that moment.
  EXPECT_FLOAT_EQ(hinted[1]->highlight->transform().localScale().x, 1.0f);

  // With the tiles out of the camera's view, an arrow at the screen's edge points towards them.
  StepSeconds(DiamondHint::kIdleSeconds + 0.5f);
  ASSERT_TRUE(hint->Showing());
  engine::Camera* view = DiamondCamera::Instance()->camera_Raycast.Get();
  const engine::Vec3 tile = hinted[1]->transform().position();
  view->transform().SetPosition(view->transform().position() + engine::Vec3(60.0f, 0.0f, 0.0f));
  rt_.Step();
  const engine::Vec3 seen = view->WorldToScreenPoint(tile);
  const engine::Vec2 screen(rt_.input().screenWidth(), rt_.input().screenHeight());
  ASSERT_GT(seen.z, 0.0f);
  // Makes sure the camera shift really took the tile off the screen while leaving it in front of
  // the camera; otherwise no arrow would be due and the checks below would say nothing.
  ASSERT_TRUE(seen.x < 0 || seen.y < 0 || seen.x > screen.x || seen.y > screen.y) << seen.x << "," << seen.y;
  rt_.Step();
  ASSERT_TRUE(hint->ArrowShown());
  const engine::Vec3 at = hint->arrow->transform().position();
  EXPECT_TRUE(at.x >= 0 && at.x <= screen.x && at.y >= 0 && at.y <= screen.y) << at.x << "," << at.y;
  // It points from the screen's middle towards where the tile projects.
  const engine::Vec2 towards = glm::normalize(engine::Vec2(seen.x, seen.y) - screen * 0.5f);
  // Turning the unit x vector by the arrow's rotation gives its direction, so the arrow must point
  // right when unrotated. A dot product above 0.95 allows about 18 degrees of deviation.
  const engine::Vec3 pointing = hint->arrow->transform().rotation() * engine::Vec3(1.0f, 0.0f, 0.0f);
  EXPECT_GT(glm::dot(glm::normalize(engine::Vec2(pointing.x, pointing.y)), towards), 0.95f);
}

}  // namespace
}  // namespace facet::testing
