/*
 * Drives the gallery scene through whole frames and checks what a player would see, together with
 * the record left in the preference store. A test usually fills a save record, passes it to Open,
 * presses buttons or keys, steps time forward and then reads panels, lock marks, log lines and
 * stored data. The record and the last played level have to be in place before Open, because the
 * scene reads them while it starts. Levels come in groups of six, and level i belongs to group i /
 * 6. Button and section pointers belong to the loaded scene, so they are fetched again after each
 * Open and not used once scene 2 has replaced the gallery.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/scroll_rect.h"
#include "game/level/diamond_level_manager.h"
#include "game/services/diamond_rv_indicator.h"
#include "tests/game/gallery/gallery_fixture.h"

namespace facet::testing {
namespace {

using engine::Image;

// Fourteen levels make groups of 6, 6 and 2, hence three sections. With no saved progress just
// group 0 is open, and group 1 shows how many of the four levels it needs from group 0 are
// finished.
TEST_F(GalleryTest, FreshProgressOpensOnlyGroupZeroAndHighlightsTheFirstLevel) {
  Open(Catalogue(14));
  ASSERT_EQ(ui_->sections().size(), 3u);
  DiamondGallerySection* g0 = Section(0);
  DiamondGallerySection* g1 = Section(1);
  EXPECT_TRUE(g0->levelCompleted->gameObject().activeSelf());
  EXPECT_FALSE(g0->levelDivider->gameObject().activeSelf());
  EXPECT_FALSE(g0->levelRV->button_Unlock->gameObject().activeSelf());
  EXPECT_FALSE(g1->levelCompleted->gameObject().activeSelf());
  EXPECT_TRUE(g1->levelDivider->gameObject().activeSelf());
  EXPECT_TRUE(g1->levelRV->button_Unlock->gameObject().activeSelf());
  EXPECT_EQ(g1->levelDivider->text_Progress->text(), "0/4");
  EXPECT_FLOAT_EQ(g1->levelDivider->image_Progress->fillAmount(), 0.0f);
  // The title counts from one, so the section with index 1 reads "Level 2".
  EXPECT_EQ(g1->levelDivider->gameObject().GetComponentInChildren<engine::Text>(true)->text(), "Level 2");
  EXPECT_EQ(g0->levelDivider->text_Progress->text(), "0/4") << "group 0 gets no progress text";

  // Buttons() walks the sections in order, so a button's position in the list should equal its
  // level index; the checks below rely on that.
  const auto buttons = Buttons();
  ASSERT_EQ(buttons.size(), 14u);
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(buttons[i]->levelIndex(), i);
    // Levels 6 to 13 fall in groups 1 and 2, both still closed, so their lock marks show.
    EXPECT_EQ(Shown(buttons[i]->image_GroupLock.Get()), i >= 6) << i;
    EXPECT_EQ(buttons[i]->isHighlighted(), i == 0) << i;
  }
  EXPECT_EQ(ui_->highlightedLevel(), 0);
  EXPECT_FALSE(IsOpen(ui_->panel_Fade));
  EXPECT_FALSE(IsOpen(ui_->panel_NoVideo));
  EXPECT_FALSE(IsOpen(ui_->panel_Blocker));
  EXPECT_FALSE(IsOpen(ui_->panel_LevelUnlock));
}

TEST_F(GalleryTest, SectionsFollowTheCatalogueLength) {
  struct Case {
    int levels;
    std::vector<int> perSection;
  };
  // Eight levels split into 6 + 2, and six fill one section exactly without adding an empty second
  // one. An empty catalogue still gets one section with no buttons, so code that reads section 0
  // has something to find.
  for (const Case& c : {Case{8, {6, 2}}, Case{6, {6}}, Case{0, {0}}}) {
    SCOPED_TRACE(c.levels);
    Open(Catalogue(c.levels));
    ASSERT_EQ(ui_->sections().size(), c.perSection.size());
    for (size_t g = 0; g < c.perSection.size(); ++g)
      EXPECT_EQ(static_cast<int>(Section(static_cast<int>(g))->buttonHost->children().size()), c.perSection[g]);
    EXPECT_TRUE(Section(0)->levelCompleted->gameObject().activeSelf()) << "group 0 is never locked";
    if (c.levels == 0) {
      EXPECT_EQ(ui_->highlightedButton(), nullptr);
    }
    // Leaves the gallery before the next case, so that the next Open builds it anew; the change of
    // scene is carried out during the following Step.
    rt_.scenes().LoadScene(2);
    rt_.Step();
  }
}

// Covers two ways a group opens without a video: four finished levels in the group before it, or a
// level of its own that has been started. Twenty levels make four groups, the last holding levels
// 18 and 19.
TEST_F(GalleryTest, CompletedAndStartedLevelsOpenGroups) {
  DiamondSaveData save;
  // States are keyed by picture name, which the synthetic catalogue sets to "lvl" plus the index.
  for (int i = 0; i < 4; ++i) save.GetStateFor("lvl" + std::to_string(i)).SetCompleted(true);
  DiamondLevelState started = LaidOut("lvl13");  // group 2, whose group before has nothing done
  started.AddPixelToOrder({0});
  save.AddLevelState(started);
  Open(Catalogue(20), &save);
  EXPECT_TRUE(Section(1)->levelCompleted->gameObject().activeSelf()) << "4 of group 0 done";
  EXPECT_EQ(Section(1)->levelDivider->text_Progress->text(), "4/4");
  EXPECT_FLOAT_EQ(Section(1)->levelDivider->image_Progress->fillAmount(), 1.0f);
  EXPECT_TRUE(Section(2)->levelCompleted->gameObject().activeSelf()) << "a started level opens its group";
  // Group 2 is open but has no finished level, and being open does not carry over: group 3 stays
  // closed at 0/4.
  EXPECT_TRUE(Section(3)->levelDivider->gameObject().activeSelf());
  EXPECT_EQ(Section(3)->levelDivider->text_Progress->text(), "0/4");
  const auto buttons = Buttons();
  EXPECT_FALSE(Shown(buttons[7]->image_GroupLock.Get()));
  EXPECT_TRUE(Shown(buttons[19]->image_GroupLock.Get()));
}

TEST_F(GalleryTest, HighlightFollowsTheLastPlayedLevel) {
  struct Case {
    const char* what;
    int lastPlayed;
    bool lastCompleted;
    bool groupsBeforeDone;  // levels 0..11 completed
    int expected;           // -1: none
  };
  // With levels 0 to 11 finished, groups 0, 1 and 2 are open, so 15 (group 2) is playable, and 12
  // is the first unfinished level when the stored index 99 is out of range. With nothing finished,
  // level 20 lies in closed group 3 and the highlight falls back to level 0.
  const Case cases[] = {
      {"last played unfinished", 15, false, true, 15},
      {"last played finished: the next level", 15, true, true, 16},
      // A stored level that does not fit this catalogue: its first playable unfinished level.
      {"outside the catalogue: the first unfinished level of the open groups", 99, false, true, 12},
      {"outside the catalogue, nothing done: the first level", 99, false, false, 0},
      {"in a locked group: the first level", 20, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh record per case, since Open overwrites the stored one; completed levels from one
    // case would otherwise open groups in the next.
    DiamondSaveData save;
    if (c.groupsBeforeDone)
      for (int i = 0; i < 12; ++i) save.GetStateFor("lvl" + std::to_string(i)).SetCompleted(true);
    if (c.lastCompleted) save.GetStateFor("lvl15").SetCompleted(true);
    DiamondData::SetLastPlayed(c.lastPlayed);
    // Without this the gallery would return to the tab and scroll position left by the previous
    // case instead of centring the highlighted level.
    GalleryTabs::ForgetForNewRun();  // each case is the first gallery of a run
    Open(Catalogue(30), &save);
    EXPECT_EQ(ui_->highlightedLevel(), c.expected);
    engine::ScrollRect* scroll = ui_->scrollRect.Get();
    // A normalized position of 1 is the top of the list, where the first level needs no scrolling.
    if (c.expected <= 0) {
      EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f) << "not scrolled";
    } else {
      // Centred, give or take the distance that brings the top edge to a card's top.
      const engine::Rect view = scroll->viewRect()->screenRect();
      // Read after Open has run a frame, so the rectangle reflects the scrolled layout. The
      // tolerance below is one card height, while the two edge checks still demand that the card
      // be wholly in view.
      const engine::Rect target = ui_->highlightedButton()->gameObject().GetComponent<engine::RectTransform>()->screenRect();
      EXPECT_NEAR(target.center().y, view.center().y, target.height) << "centred";
      EXPECT_GE(target.y, view.y);
      EXPECT_LE(target.y + target.height, view.y + view.height);
      EXPECT_LT(scroll->verticalNormalizedPosition(), 0.9f);
    }
    rt_.scenes().LoadScene(2);
    rt_.Step();
  }
}

// Opening the gallery completes records in which the pixels are placed but the section or level
// was never marked finished. Pixel ids run row by row in the 4 x 3 picture, id = y * 4 + x, so the
// left half holds 0, 1, 4, 5, 8, 9 and the right half 2, 3, 6, 7, 10, 11.
TEST_F(GalleryTest, StartRepairsStatesWhosePixelsAreAllPlaced) {
  DiamondSaveData save;
  DiamondLevelState full = LaidOut("lvl1");
  full.AddPixelToOrder({0, 1, 4, 5, 8, 9});   // section 0
  full.AddPixelToOrder({2, 3, 6, 7, 10, 11});  // section 2
  save.AddLevelState(full);
  // One full half: its section must be marked, but the level must stay unfinished.
  DiamondLevelState half = LaidOut("lvl2");
  half.AddPixelToOrder({0, 1, 4, 5, 8, 9});
  save.AddLevelState(half);
  // Has a full section too, but no catalogue level carries its name, so the repair must pass over
  // it.
  DiamondLevelState stranger = LaidOut("not_in_catalogue");
  stranger.AddPixelToOrder({0, 1, 4, 5, 8, 9});
  save.AddLevelState(stranger);
  Open(Catalogue(6), &save);

  // Loaded back from the store, not taken from the local record, to prove that the repair was
  // written out.
  DiamondSaveData stored = DiamondData::LoadLevelData();
  EXPECT_TRUE(stored.GetStateFor("lvl1").completed);
  EXPECT_TRUE(stored.GetStateFor("lvl1").previouslyCompleted);
  EXPECT_EQ(stored.GetStateFor("lvl2").sectionsCompleted, std::vector<int>{0});
  EXPECT_FALSE(stored.GetStateFor("lvl2").completed);
  EXPECT_TRUE(stored.GetStateFor("not_in_catalogue").sectionsCompleted.empty()) << "left alone";
  EXPECT_FALSE(Shown(Buttons()[1]->image_GreyscaleTexture.Get())) << "the repaired level shows in colour";
}

TEST_F(GalleryTest, NothingToRepairWritesNothing) {
  DiamondSaveData save;
  save.AddLevelState(LaidOut("lvl0"));
  // Saved here instead of through Open's parameter, and the log is cleared afterwards, so that a
  // "Saving: " line can come only from the gallery's own start.
  DiamondData::SaveLevelData(save);
  const std::string before = engine::Prefs().GetString(DiamondData::kLevelSaveKey);
  log_.Clear();
  Open(Catalogue(6));
  EXPECT_FALSE(log_.ContainsFragment("Saving: "));
  EXPECT_EQ(engine::Prefs().GetString(DiamondData::kLevelSaveKey), before);
}

// Follows a group unlock from the button through the rewarded video to the stored record. With
// twelve levels there are only groups 0 and 1, so unlocking group 1 must leave no lock mark
// anywhere.
TEST_F(GalleryTest, GroupVideoRemovesTheLockMarksAtOnce) {
  Open(Catalogue(12));
  // 0.2 s is six frames at 30 per second, past the 0.1 s load delay of QuickConfig.
  StepSeconds(0.2f);  // the video loads
  ASSERT_TRUE(VexaRewardedAds::IsReady());
  Section(1)->levelRV->button_Unlock->Press();
  EXPECT_TRUE(log_.Contains("Attempting to unlock: 1"));
  EXPECT_TRUE(IsOpen(ui_->panel_Blocker));
  ASSERT_EQ(Layer().Overlays().size(), 1u);
  EXPECT_EQ(Layer().Overlays()[0].location, "GroupUnlock");
  // The video lasts 1 s, so 1.2 s earns the reward. Nothing is unlocked until the overlay is
  // closed and the result has been delivered in the frames after it.
  StepSeconds(1.2f);  // watched to the end
  ASSERT_TRUE(Layer().PressClose());
  StepSeconds(0.1f);
  EXPECT_TRUE(log_.Contains("Unlocked: 1"));
  EXPECT_FALSE(IsOpen(ui_->panel_Blocker));
  EXPECT_TRUE(Section(1)->levelCompleted->gameObject().activeSelf());
  EXPECT_FALSE(Section(1)->levelRV->button_Unlock->gameObject().activeSelf());
  for (DiamondLevelSelectButton* b : Buttons()) EXPECT_FALSE(Shown(b->image_GroupLock.Get())) << b->levelIndex();
  EXPECT_EQ(Section(1)->levelDivider->text_Progress->text(), "0/4") << "progress text is left as it was";
  // The unlock is kept in the record apart from level progress, so the group stays open although
  // no level of group 0 is finished.
  EXPECT_EQ(DiamondData::LoadLevelData().unlockedGroups, std::vector<int>{1});
}

TEST_F(GalleryTest, GroupVideoClosedEarlyUnlocksNothing) {
  Open(Catalogue(12));
  StepSeconds(0.2f);
  ui_->UnlockGroup(1);
  // Only 0.3 s of the 1 s video has run when it is closed, so the result comes without the reward.
  // The blocker must still go away, or the gallery could not be used.
  StepSeconds(0.3f);
  ASSERT_TRUE(Layer().PressClose());
  StepSeconds(0.1f);
  EXPECT_FALSE(IsOpen(ui_->panel_Blocker));
  EXPECT_FALSE(log_.ContainsFragment("Unlocked: "));
  EXPECT_TRUE(Section(1)->levelDivider->gameObject().activeSelf());
  EXPECT_TRUE(Shown(Buttons()[6]->image_GroupLock.Get()));
  EXPECT_TRUE(DiamondData::LoadLevelData().unlockedGroups.empty());
}

TEST_F(GalleryTest, NoVideoOpensTheNoVideoPopupAndUnlocksNothing) {
  VexaConfig never = QuickConfig();
  // The layer keeps the configuration from the first Open, so this has to be passed in there and
  // cannot be changed by opening again.
  never.ads = VexaAdAvailability::Never;
  Open(Catalogue(12), nullptr, never);
  ui_->UnlockGroup(1);
  // Checked without stepping a frame: with no video ready the pop-up opens within the call, and
  // the blocker is not left up.
  EXPECT_TRUE(IsOpen(ui_->panel_NoVideo));
  EXPECT_FALSE(IsOpen(ui_->panel_Blocker));
  ui_->HideNoVideoPanel();

  // A ready video that the layer then fails to show comes back as a result without the reward.
  Layer().SetRewardedReady(true);
  // Applies to the next show, so it must come before UnlockGroup. This path gets past the
  // readiness check and fails later, which is why the blocker has to be cleared by the result.
  Layer().FailNextRewardedShow();
  ui_->UnlockGroup(1);
  StepSeconds(0.1f);
  EXPECT_FALSE(IsOpen(ui_->panel_Blocker));
  EXPECT_TRUE(DiamondData::LoadLevelData().unlockedGroups.empty());
  EXPECT_TRUE(Section(1)->levelDivider->gameObject().activeSelf());
}

TEST_F(GalleryTest, RvIndicatorsFollowTheVideoPoll) {
  Open(Catalogue(12));
  auto* indicator = Section(1)->levelRV->button_Unlock->gameObject().GetComponent<DiamondRVIndicator>();
  ASSERT_NE(indicator, nullptr);
  EXPECT_TRUE(indicator->initialized());
  // Open has run a single frame, less than the 0.1 s load delay.
  EXPECT_FALSE(indicator->isAvailable()) << "no video loaded yet";
  StepSeconds(2.1f);  // the next poll sees the loaded video
  EXPECT_TRUE(indicator->isAvailable());
  Layer().SetRewardedReady(false);
  // Availability is polled every 2 s, so a change may go unseen that long; 2.1 s is sure to
  // include a poll.
  StepSeconds(2.1f);
  EXPECT_FALSE(indicator->isAvailable());
}

// Indicators out of sight (a hidden button, a closed pop-up) follow the poll too, so that they
// are right when they show.
TEST_F(GalleryTest, RvIndicatorsOutOfSightFollowThePollToo) {
  Open(Catalogue(12));
  auto* indicator = Section(1)->levelRV->button_Unlock->gameObject().GetComponent<DiamondRVIndicator>();
  ASSERT_NE(indicator, nullptr);
  // Hides the indicator before the first video has loaded, so the value it later shows can only
  // have been set while it was inactive.
  indicator->gameObject().SetActive(false);
  StepSeconds(2.1f);
  EXPECT_TRUE(indicator->isAvailable());
  Layer().SetRewardedReady(false);
  StepSeconds(2.1f);
  EXPECT_FALSE(indicator->isAvailable());
}

TEST_F(GalleryTest, RefreshCountsUnknownIdsInGroupZero) {
  Open(Catalogue(12));
  DiamondLevelSelectButton* stray = Buttons()[8];
  // Puts an id that the catalogue lacks on a button of group 1 (8 / 6 = 1). The refresh finds the
  // group from the id, not from the index passed here, and so treats the button as part of open
  // group 0.
  stray->Initialize(DiamondLevelState("unknown"), DiamondLevel{LevelPicture(99), false}, 8);
  // Locked by hand, so that a missing mark afterwards is the work of the refresh.
  stray->SetLocked(true);
  ui_->RefreshButtonLocks();
  EXPECT_TRUE(log_.Contains("refreshing buttons"));
  EXPECT_FALSE(Shown(stray->image_GroupLock.Get())) << "an unknown id falls in group 0";
  EXPECT_TRUE(Shown(Buttons()[7]->image_GroupLock.Get()));
}

// The chosen level is handed to the game through DiamondData as soon as the button is pressed; the
// scene changes only when the fade has ended.
TEST_F(GalleryTest, StartingALevelFadesThenLoadsTheGame) {
  Open(Catalogue(6));
  Buttons()[3]->button_Level->Press();
  EXPECT_EQ(DiamondData::NextLevelIndex(), 3);
  ASSERT_TRUE(IsOpen(ui_->panel_Fade));
  engine::Image* fade = ui_->panel_Fade->GetComponent<engine::Image>();
  StepSeconds(0.2f);
  EXPECT_GT(fade->color().a, 0.0f);
  EXPECT_LT(fade->color().a, 1.0f);
  EXPECT_EQ(ActiveScene(), 1);
  // Together with the 0.2 s above this makes 14 frames, enough for the fade to finish and the
  // scene to load.
  StepSeconds(0.25f);
  EXPECT_EQ(ActiveScene(), 2);
}

// The fade to the game: from clear to opaque in FADE_DURATION seconds, easing in (slow start),
// and the game loads once it is opaque.
TEST_F(GalleryTest, StartingFadeRunsItsDurationEasingIn) {
  Open(Catalogue(6));
  Buttons()[2]->button_Level->Press();
  engine::Image* fade = ui_->panel_Fade->GetComponent<engine::Image>();
  ASSERT_NE(fade, nullptr);
  EXPECT_FLOAT_EQ(fade->color().a, 0.0f);
  const float step = 1.0f / 30.0f;
  const float d = DiamondLevelSelectUI::FADE_DURATION;
  // The limit of 60 frames, two seconds, ends the loop if the scene never changes.
  int frames = 0;
  for (; ActiveScene() == 1 && frames < 60; ++frames) {
    rt_.Step();
    // The fade image belongs to the gallery and is gone once the scene has changed, so its colour
    // must not be read after that.
    if (ActiveScene() != 1) break;
    // In-quad: alpha = (t / d)^2 at the tween's time t, which lies within this frame.
    const float late = std::min(1.0f, (frames + 1) * step / d);
    // The frame's start and end times bound the tween's own time, whichever moment of the frame it
    // uses. Halfway through the fade, t = d / 2, the alpha is 0.25, where a linear fade would give
    // 0.5.
    const float early = std::min(1.0f, frames * step / d);
    EXPECT_GE(fade->color().a, early * early - 1e-4f) << "frame " << frames;
    EXPECT_LE(fade->color().a, late * late + 1e-4f) << "frame " << frames;
  }
  EXPECT_EQ(ActiveScene(), 2);
  // Loaded within a frame of the fade's end, not before it.
  EXPECT_GE((frames + 1) * step, d - 1e-4f);
  // The break skips the increment, so frames + 1 steps have run when the scene changes.
  EXPECT_LE(frames * step, d + step);
}

// The group pop-up is the last one the back key closes before it leaves the gallery.
TEST_F(GalleryTest, BackKeyClosesTheGroupUnlockPopupBeforeQuitting) {
  Open(Catalogue(12));
  // Press and release get a frame each, so that the next call counts as a new press and not as a
  // key still held.
  auto pressBack = [&] {
    rt_.input().InjectKey(engine::Key::Escape, true);
    rt_.Step();
    rt_.input().InjectKey(engine::Key::Escape, false);
    rt_.Step();
  };
  ui_->ShowGroupUnlockPopup(1);
  ui_->ShowNoVideoAd();
  ASSERT_TRUE(IsOpen(ui_->panel_LevelUnlock));
  pressBack();
  EXPECT_FALSE(IsOpen(ui_->panel_NoVideo));
  EXPECT_TRUE(IsOpen(ui_->panel_LevelUnlock)) << "the no-video notice closes first";
  pressBack();
  EXPECT_FALSE(IsOpen(ui_->panel_LevelUnlock));
  EXPECT_FALSE(rt_.QuitRequested());
  EXPECT_EQ(ActiveScene(), 1);
  pressBack();
  EXPECT_TRUE(rt_.QuitRequested());
}

TEST_F(GalleryTest, BackKeyClosesOnePopupInOrderThenQuits) {
  Open(Catalogue(6));
  auto pressBack = [&] {
    rt_.input().InjectKey(engine::Key::Escape, true);
    rt_.Step();
    rt_.input().InjectKey(engine::Key::Escape, false);
    rt_.Step();
  };
  // Opened before the no-video notice and yet closed first: the order is fixed by kind of panel,
  // not by which opened last.
  ui_->settings->gameObject().SetActive(true);
  ui_->ShowNoVideoAd();
  pressBack();
  EXPECT_FALSE(ui_->settings->gameObject().activeSelf());
  EXPECT_TRUE(IsOpen(ui_->panel_NoVideo)) << "only the settings panel closes";

  // While an overlay of the layer is up, the key closes that overlay and must not reach the
  // gallery's pop-ups in the same press.
  Layer().ShowPrivacyPolicy();  // the publisher layer takes the key
  pressBack();
  EXPECT_TRUE(IsOpen(ui_->panel_NoVideo));
  EXPECT_TRUE(Layer().Overlays().empty());

  pressBack();
  EXPECT_FALSE(IsOpen(ui_->panel_NoVideo));
  EXPECT_FALSE(rt_.QuitRequested());
  pressBack();
  EXPECT_TRUE(rt_.QuitRequested());
}

TEST_F(GalleryTest, LeavingFreesTheGeneratedMasks) {
  DiamondSaveData save;
  // One placed pixel makes the level started but unfinished, so its thumbnail needs a generated
  // mask.
  DiamondLevelState s = LaidOut("lvl0");
  s.AddPixelToOrder({0});
  save.AddLevelState(s);
  Open(Catalogue(6), &save);
  DiamondLevelSelectButton* button = Buttons()[0];
  ASSERT_TRUE(button->thumbnailReady());
  // A weak pointer does not keep the picture alive, so it expires only if the button and every
  // other owner have let go. The button itself must not be touched after the scene change.
  std::weak_ptr<engine::Picture> mask = button->cleanupTexture();
  ASSERT_FALSE(mask.expired());
  rt_.scenes().LoadScene(2);
  rt_.Step();
  EXPECT_TRUE(mask.expired());
  EXPECT_EQ(DiamondLevelSelectUI::Instance(), nullptr);
}

TEST_F(GalleryTest, AGalleryLeftAloneStandsStillUntilTouched) {
  Open(Catalogue(12));
  // The highlight pulses a few times and the thumbnails come in; then nothing moves.
  StepSeconds(7.0f);
  // Counts the changed frames among 150, five seconds at 30 per second, long enough for the 2 s
  // checks to run at least twice.
  int changed = 0;
  for (int i = 0; i < 150; ++i) {
    rt_.Step();
    changed += rt_.FrameChanged();
  }
  // Five seconds: the video-availability and banner checks every 2 s find nothing new.
  EXPECT_EQ(changed, 0);
  // The pulse must end at normal size, not stop partway at an enlarged scale.
  EXPECT_FLOAT_EQ(ui_->highlightedButton()->image_Highlight->transform().localScale().x, 1.0f);
  // Shows that the stillness was idleness: a touch makes the very next frame change.
  rt_.input().InjectPointerDown(engine::Vec2(100.0f, 400.0f));
  rt_.Step();
  EXPECT_TRUE(rt_.FrameChanged());
}

}  // namespace
}  // namespace facet::testing
