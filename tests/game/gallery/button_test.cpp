/*
 * Opens the gallery over a small catalogue, usually with a prepared save, and checks what the
 * level cards show and what a tap on one leads to. Level ids carry their index, so the state saved
 * for "lvl1" is the one card 1 shows. Saved states are filled in before Open receives them;
 * stepping the runtime then lets delayed thumbnails and video results arrive. The outcome of a tap
 * is read from the panels of ui_, the overlays of Layer() and DiamondData::NextLevelIndex.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/input/input.h"
#include "engine/render/material.h"
#include "engine/ui/selectable.h"
#include "tests/game/gallery/gallery_fixture.h"

namespace facet::testing {
namespace {

TEST_F(GalleryTest, ThumbnailsShowProgressThroughTheMask) {
  DiamondSaveData save;
  DiamondLevelState partial = LaidOut("lvl1");
  partial.AddPixelToOrder({0, 5});
  partial.AddPixelToOrder({11});
  save.AddLevelState(partial);
  DiamondLevelState finished = LaidOut("lvl2");
  finished.SetCompleted(true);
  save.AddLevelState(finished);
  DiamondLevelState replayed = LaidOut("lvl3");
  replayed.previouslyCompleted = true;
  save.AddLevelState(replayed);
  Open(Catalogue(6), &save);
  StepSeconds(0.1f);
  const auto buttons = Buttons();

  // Never opened: all grey, the picture is its own mask, nothing allocated.
  DiamondLevelSelectButton* fresh = buttons[0];
  ASSERT_TRUE(fresh->thumbnailReady());
  EXPECT_EQ(fresh->cleanupTexture(), nullptr);
  EXPECT_EQ(fresh->image_GreyscaleMask->sprite().picture, fresh->levelDefinition().texture);
  EXPECT_TRUE(Shown(fresh->image_GreyscaleTexture.Get()));
  EXPECT_EQ(fresh->image_GreyscaleTexture->material->maskTexture(), fresh->levelDefinition().texture);

  // In progress: exactly the placed pixels are transparent in the mask; pixel 0 is the top-left.
  DiamondLevelSelectButton* progress = buttons[1];
  const engine::PicturePtr& mask = progress->cleanupTexture();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->filterMode, engine::FilterMode::Point);
  EXPECT_EQ(progress->image_GreyscaleMask->sprite().picture, mask);
  EXPECT_EQ(progress->image_GreyscaleTexture->material->maskTexture(), mask);
  EXPECT_EQ(progress->image_Texture->sprite().picture, progress->levelDefinition().texture) << "no pixels copied";
  for (int p = 0; p < kPicW * kPicH; ++p) {
    const bool placed = p == 0 || p == 5 || p == 11;
    // Pixel numbers run from the top row while GetPixel counts rows from the bottom, hence the
    // flip. On this 4 x 3 picture pixel 11 is column 11 % 4 = 3 and row 2 from the top, read at y
    // = 3 - 1 - 2 = 0.
    EXPECT_EQ(mask->GetPixel(p % kPicW, kPicH - 1 - p / kPicW).a, placed ? 0.0f : 1.0f) << p;
  }
  EXPECT_EQ(mask->GetPixel(0, kPicH - 1).a, 0.0f) << "top-left";
  // What the renderer shows: colour where placed, grey elsewhere.
  const engine::Color texel = progress->levelDefinition().texture->GetPixel(1, 1);
  const engine::Color atPlaced = mask->GetPixel(1, 1);  // pixel 5: column 1, row 1 from the top = row 1 from the bottom
  EXPECT_EQ(engine::ShadePicture(engine::ShaderKind::PictureGreyscale, texel, &atPlaced, engine::Color::White()), texel);

  // Finished (now or before): full colour whatever the mask.
  EXPECT_FALSE(Shown(buttons[2]->image_GreyscaleTexture.Get()));
  // The test sets nothing but previouslyCompleted on card 3's state, and that is enough to hide
  // the grey layer.
  EXPECT_FALSE(Shown(buttons[3]->image_GreyscaleTexture.Get()));
  EXPECT_TRUE(Shown(buttons[2]->image_Texture.Get()));
  EXPECT_TRUE(Shown(buttons[2]->image_Completed.Get()));
  EXPECT_FALSE(Shown(buttons[1]->image_Completed.Get()));

  progress->Cleanup();
  EXPECT_EQ(progress->cleanupTexture(), nullptr);
  EXPECT_FALSE(progress->image_Texture->hasSprite());
  EXPECT_FALSE(progress->image_GreyscaleTexture->hasSprite());
  // The material refers to the mask separately from the image's sprite, so clearing the sprites is
  // not enough to let go of it.
  EXPECT_EQ(progress->image_GreyscaleTexture->material->maskTexture(), nullptr);
  EXPECT_TRUE(progress->levelDefinition().texture) << "the catalogue's picture stays";
}

// Only the cards near the view are built with the gallery; they follow the thumbnail schedule
// (level i after i x 0.01 s). A card scrolled near later is built then, its thumbnail at once and
// its state from the saved progress, and cards far behind are dropped.
TEST_F(GalleryTest, ThumbnailsWaitTheirLevelsDelayAndFarCardsComeWhenScrolledNear) {
  DiamondSaveData save;
  // The save is still empty here, so GetStateFor has to add the entry and return the stored state
  // itself; with a copy, the badge check on card 58 would fail.
  save.GetStateFor("lvl58").SetCompleted(true);
  Open(Catalogue(60), &save);
  const auto buttons = Buttons();
  // Twelve is the least that makes the later wait check valid: the last card then has index 11 or
  // more and is due at 0.11 s, after the 0.1 s step.
  ASSERT_GE(buttons.size(), 12u);
  ASSERT_LT(buttons.size(), 60u) << "far cards wait until the list comes near them";
  for (size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i]->levelIndex(), static_cast<int>(i));
  const int last = buttons.back()->levelIndex();
  EXPECT_TRUE(buttons[0]->thumbnailReady()) << "level 0 at once";
  EXPECT_FALSE(buttons.back()->thumbnailReady());
  StepSeconds(0.1f);
  EXPECT_TRUE(buttons[5]->thumbnailReady());
  EXPECT_FALSE(buttons.back()->thumbnailReady());
  StepSeconds(static_cast<float>(last) * 0.01f);
  for (DiamondLevelSelectButton* b : buttons) EXPECT_TRUE(b->thumbnailReady()) << b->levelIndex();

  ui_->scrollRect->SetVerticalNormalizedPosition(0.0f);  // to the end of the list
  rt_.Step();
  rt_.Step();
  // Scrolling drops cards, so pointers in buttons may dangle and a card's place in the list no
  // longer equals its level. The list is fetched again and keyed by level index.
  std::map<int, DiamondLevelSelectButton*> built;
  for (DiamondLevelSelectButton* b : Buttons()) built[b->levelIndex()] = b;
  // Guards the lookups below: operator[] on a missing key would insert a null pointer, which the
  // checks then dereference.
  ASSERT_TRUE(built.count(59) && built.count(58));
  EXPECT_FALSE(built.count(0)) << "the first cards are dropped far behind";
  EXPECT_TRUE(built[59]->thumbnailReady()) << "a card built on the way gets its thumbnail at once";
  EXPECT_TRUE(Shown(built[58]->image_Completed.Get()));
  EXPECT_FALSE(Shown(built[59]->image_Completed.Get()));

  ui_->scrollRect->SetVerticalNormalizedPosition(1.0f);  // back to the top
  rt_.Step();
  ASSERT_NE(ui_->highlightedButton(), nullptr);
  EXPECT_EQ(ui_->highlightedButton()->levelIndex(), 0);
  EXPECT_TRUE(ui_->highlightedButton()->isHighlighted()) << "rebuilt with its highlight";
}

// Levels 1, 2 and 3 are gated in the catalogue, but only level 1 shows the lock: a recorded pixel
// opens level 2 and the unlocked flag opens level 3.
TEST_F(GalleryTest, VideoBadgeFollowsTheGateAndThePlayersProgress) {
  DiamondSaveData save;
  DiamondLevelState started("lvl2");
  started.AddPixelToOrder({4});
  save.AddLevelState(started);
  DiamondLevelState unlocked("lvl3");
  unlocked.unlocked = true;
  save.AddLevelState(unlocked);
  Open(Catalogue(6, {1, 2, 3}), &save);
  const auto buttons = Buttons();
  EXPECT_FALSE(Shown(buttons[0]->image_LockIcon.Get()));
  EXPECT_TRUE(Shown(buttons[1]->image_LockIcon.Get()));
  EXPECT_FALSE(Shown(buttons[2]->image_LockIcon.Get())) << "a started gated level is never gated again";
  EXPECT_FALSE(Shown(buttons[3]->image_LockIcon.Get()));

  buttons[2]->button_Level->Press();
  EXPECT_TRUE(Layer().Overlays().empty()) << "no video";
  EXPECT_EQ(DiamondData::NextLevelIndex(), 2);
  EXPECT_TRUE(IsOpen(ui_->panel_Fade));
}

// Reward and start are separate steps: the first tap ends with the gate open and saved, and a
// second tap is needed to start the level.
TEST_F(GalleryTest, SuccessfulLevelVideoUnlocksWithoutStarting) {
  Open(Catalogue(6, {1}));
  StepSeconds(0.2f);
  DiamondLevelSelectButton* gated = Buttons()[1];
  gated->button_Level->Press();
  EXPECT_TRUE(IsOpen(ui_->panel_Blocker));
  ASSERT_EQ(Layer().Overlays().size(), 1u);
  EXPECT_EQ(Layer().Overlays()[0].location, "LevelUnlock");
  // How long the video runs before it is closed decides the reward; the next test closes it at
  // once and gets none.
  StepSeconds(1.2f);
  ASSERT_TRUE(Layer().PressClose());
  StepSeconds(0.1f);
  EXPECT_FALSE(IsOpen(ui_->panel_Blocker));
  EXPECT_FALSE(Shown(gated->image_LockIcon.Get()));
  EXPECT_TRUE(gated->levelState().unlocked);
  // Loads the progress from storage again, which shows that the unlock was saved and not just set
  // on the card's state.
  EXPECT_TRUE(DiamondData::LoadLevelData().GetStateFor("lvl1").unlocked);
  EXPECT_TRUE(log_.Contains("Unlocking: Level_1_lvl1 lvl1"));
  EXPECT_FALSE(IsOpen(ui_->panel_Fade)) << "the level does not start";
  EXPECT_EQ(ActiveScene(), 1);

  gated->button_Level->Press();  // the next tap starts it
  EXPECT_TRUE(IsOpen(ui_->panel_Fade));
  EXPECT_EQ(DiamondData::NextLevelIndex(), 1);
}

TEST_F(GalleryTest, LevelVideoClosedEarlyOrMissingKeepsTheGate) {
  VexaConfig never = QuickConfig();
  never.ads = VexaAdAvailability::Never;
  Open(Catalogue(6, {1}), nullptr, never);
  DiamondLevelSelectButton* gated = Buttons()[1];
  gated->button_Level->Press();
  EXPECT_TRUE(IsOpen(ui_->panel_NoVideo));
  EXPECT_FALSE(IsOpen(ui_->panel_Blocker));
  EXPECT_TRUE(Shown(gated->image_LockIcon.Get()));

  ui_->HideNoVideoPanel();
  // Overrides the Never setting of this gallery, so the second tap gets a video to close.
  Layer().SetRewardedReady(true);
  gated->button_Level->Press();
  ASSERT_TRUE(Layer().PressClose());  // at once: no reward
  StepSeconds(0.1f);
  EXPECT_FALSE(IsOpen(ui_->panel_Blocker));
  EXPECT_TRUE(Shown(gated->image_LockIcon.Get()));
  EXPECT_FALSE(DiamondData::LoadLevelData().GetStateFor("lvl1").unlocked);
}

// Level 7 is held back twice, by its own video gate and by its locked group 1. The group takes
// precedence, so the tap opens the group panel and no level video.
TEST_F(GalleryTest, TapInALockedGroupOffersTheGroupFirst) {
  Open(Catalogue(12, {7}));
  StepSeconds(0.2f);
  Buttons()[7]->button_Level->Press();
  EXPECT_TRUE(IsOpen(ui_->panel_LevelUnlock));
  EXPECT_EQ(ui_->currentGroupSelection, 1);
  EXPECT_TRUE(Layer().Overlays().empty()) << "not the level's video";

  ui_->button_UnlockGroup->Press();
  EXPECT_FALSE(IsOpen(ui_->panel_LevelUnlock));
  ASSERT_EQ(Layer().Overlays().size(), 1u);
  EXPECT_EQ(Layer().Overlays()[0].location, "GroupUnlock");
}

// A tap on a finished card opens a question instead of the level. The test answers it in turn with
// the keep button, the back key and the repaint button, each after a new tap.
TEST_F(GalleryTest, TappingAFinishedLevelAsksBeforePaintingItAgain) {
  DiamondSaveData save;
  DiamondLevelState finished = LaidOut("lvl2");
  finished.AddPixelToOrder({0});
  finished.SetCompleted(true);
  save.AddLevelState(finished);
  Open(Catalogue(6), &save);
  StepSeconds(0.2f);
  DiamondLevelSelectButton* button = Buttons()[2];

  // "Keep it" (and the back key) leave the painting finished and in colour.
  button->button_Level->Press();
  ASSERT_TRUE(IsOpen(ui_->panel_Repaint));
  EXPECT_EQ(ui_->repaintLevel(), 2);
  EXPECT_EQ(ui_->image_RepaintPicture->sprite().picture, button->levelDefinition().texture);
  EXPECT_FALSE(IsOpen(ui_->panel_Fade)) << "nothing starts before the answer";
  // This button is found by its path below the panel, so renaming either object breaks the lookup;
  // the assertion catches that before the dereference.
  engine::Transform* keep = ui_->panel_Repaint->transform().Find("Card/KeepIt");
  ASSERT_NE(keep, nullptr);
  keep->gameObject().GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(IsOpen(ui_->panel_Repaint));
  button->button_Level->Press();
  // Key down and key up go into separate frames, so the gallery sees one complete press. Scene 1
  // afterwards shows that the key closed the question and did not leave the gallery.
  engine::GetInput().InjectKey(engine::Key::Escape, true);
  rt_.Step();
  engine::GetInput().InjectKey(engine::Key::Escape, false);
  rt_.Step();
  EXPECT_FALSE(IsOpen(ui_->panel_Repaint));
  EXPECT_EQ(ActiveScene(), 1);
  EXPECT_TRUE(DiamondData::LoadLevelData().GetStateFor("lvl2").completed);
  EXPECT_TRUE(Shown(button->image_Texture.Get()));
  EXPECT_FALSE(Shown(button->image_GreyscaleTexture.Get()));

  // "Paint again" starts it.
  button->button_Level->Press();
  ui_->button_Repaint->Press();
  EXPECT_FALSE(IsOpen(ui_->panel_Repaint));
  EXPECT_TRUE(IsOpen(ui_->panel_Fade));
  EXPECT_EQ(DiamondData::NextLevelIndex(), 2);

  // A level in progress or never opened starts at once.
  DiamondData::SetNextLevelIndex(0);
  // The previous gallery is already starting level 2, so a new one is opened and its cards fetched
  // afresh. With the index set back to 0, the 1 expected below can only come from this tap.
  Open(Catalogue(6), &save);
  Buttons()[1]->button_Level->Press();
  EXPECT_FALSE(IsOpen(ui_->panel_Repaint));
  EXPECT_EQ(DiamondData::NextLevelIndex(), 1);
}

TEST_F(GalleryTest, StartedLevelsShowTheirPercentageAndNoOthers) {
  DiamondSaveData save;
  DiamondLevelState partial = LaidOut("lvl1");
  partial.AddPixelToOrder({0, 5});
  partial.AddPixelToOrder({11});
  save.AddLevelState(partial);
  DiamondLevelState finished = LaidOut("lvl2");
  // One recorded pixel would give a percentage, so the hidden label on card 2 is due to the
  // completed flag and not to a lack of pixels.
  finished.AddPixelToOrder({0});
  finished.SetCompleted(true);
  save.AddLevelState(finished);
  Open(Catalogue(6), &save);
  const auto buttons = Buttons();
  ASSERT_TRUE(buttons[1]->object_Progress);
  EXPECT_TRUE(buttons[1]->object_Progress->activeSelf());
  EXPECT_EQ(buttons[1]->text_Progress->text(), "25%");  // 3 of 12 pixels
  EXPECT_FALSE(buttons[0]->object_Progress->activeSelf()) << "never opened";
  EXPECT_FALSE(buttons[2]->object_Progress->activeSelf()) << "finished";
}

}  // namespace
}  // namespace facet::testing
