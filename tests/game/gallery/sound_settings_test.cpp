/*
 * Follows the sound settings from the panel's controls through the stored preferences to the music
 * player, and tests the slider and the rendered loop on their own. Sliders work in fractions from
 * 0 to 1, while preferences hold whole percentages. The player is refreshed after each change of a
 * setting before its state is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>

#include "engine/core/template.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "game/content/music_loop.h"
#include "game/level/sound_settings.h"
#include "game/services/music_player.h"
#include "tests/game/gallery/gallery_fixture.h"

namespace facet::testing {
namespace {

// A button without an active image counts as off.
bool On(const DiamondSettingsPanel::SettingsButton& b) { return b.image_Active && b.image_Active->activeSelf(); }

TEST_F(GalleryTest, MusicSwitchAndVolumeSlidersWriteThePreferences) {
  engine::Prefs().SetInt(sound_settings::kSoundVolumeKey, 250);  // out of range: read as 100
  Open(Catalogue(6));
  DiamondSettingsPanel* panel = ui_->settings.Get();
  ASSERT_NE(panel, nullptr);
  panel->gameObject().SetActive(true);
  ASSERT_TRUE(panel->slider_SoundVolume && panel->slider_MusicVolume);
  EXPECT_TRUE(On(panel->btn_Music)) << "music is on by default";
  EXPECT_FLOAT_EQ(panel->slider_SoundVolume->value(), 1.0f);
  EXPECT_FLOAT_EQ(panel->slider_MusicVolume->value(), 0.6f);

  panel->btn_Music.button->Press();
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(engine::Prefs().GetInt(sound_settings::kMusicKey, -1), 0);
  EXPECT_FALSE(On(panel->btn_Music));
  EXPECT_TRUE(DiamondData::UseAudio()) << "the sound switch is its own";

  panel->slider_MusicVolume->SetValue(0.25f);
  EXPECT_EQ(engine::Prefs().GetInt(sound_settings::kMusicVolumeKey, -1), 25);
  EXPECT_EQ(sound_settings::SoundVolume(), 100);

  // A press on the slider's track sets the value under the finger: a third of the way along.
  engine::Ui().ForceUpdateCanvases();
  // The press point is worked out from the screen rectangle, so the layout has to be up to date
  // before it is read.
  auto* rect = panel->slider_SoundVolume->gameObject().GetComponent<engine::RectTransform>();
  const engine::Rect r = rect->screenRect();
  engine::PointerEventData e;
  e.position = engine::Vec2(r.x + r.width / 3.0f, r.y + r.height / 2.0f);
  panel->slider_SoundVolume->OnPointerDown(e);
  // A third of the track is 33.3 percent, kept as the whole number 33.
  EXPECT_EQ(sound_settings::SoundVolume(), 33);
  e.position.x = r.x + r.width * 2.0f;  // dragged past the end
  panel->slider_SoundVolume->OnDrag(e);
  EXPECT_EQ(sound_settings::SoundVolume(), 100);

  // Opened again, the panel shows what is stored.
  panel->gameObject().SetActive(false);
  sound_settings::SetMusicVolume(80);
  panel->gameObject().SetActive(true);
  // The slider last stood at 0.25, so 0.8 can only come from reading the preference afresh.
  EXPECT_FLOAT_EQ(panel->slider_MusicVolume->value(), 0.8f);
}

TEST(SliderTest, ValueIsLimitedMovesItsFillAndTellsOnlyChanges) {
  engine::Runtime rt;
  engine::GameObject* object = engine::GameObject::Create("Slider");
  object->AddComponent<engine::RectTransform>();
  engine::GameObject* fillObject = engine::GameObject::Create("Fill");
  auto* fill = fillObject->AddComponent<engine::RectTransform>();
  auto* slider = object->AddComponent<engine::Slider>();
  slider->fillRect = fill;
  std::vector<float> told;
  slider->onValueChanged.AddListener([&](float v) { told.push_back(v); });
  slider->SetValue(0.5f);
  slider->SetValue(0.5f);
  slider->SetValue(1.7f);
  slider->SetValue(-1.0f);
  // With false the value and the fill still move, but the listener is not told. Of the five calls
  // only three are heard: 0.5, then 1.7 limited to 1 and -1 limited to 0; the repeated 0.5 is no
  // change.
  slider->SetValue(0.2f, false);
  EXPECT_EQ(told, (std::vector<float>{0.5f, 1.0f, 0.0f}));
  EXPECT_FLOAT_EQ(slider->value(), 0.2f);
  EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.0f);
  // The fill spans from anchor 0 to the value, so its right anchor alone shows the level.
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.2f);
}

TEST(MusicLoopTest, NotesLieInTheLoopAndTheClipLoopsWithoutASeam) {
  const float seconds = CalmLoopSeconds();
  // 32 times 60/72 of a second, about 26.67 s.
  EXPECT_NEAR(seconds, 8 * 4 * 60.0f / 72.0f, 1e-3f);
  const std::vector<MusicNote> notes = CalmLoopNotes();
  EXPECT_GE(notes.size(), 60u);
  for (const MusicNote& n : notes) {
    EXPECT_GE(n.start, 0.0f);
    EXPECT_LT(n.start, seconds);
    EXPECT_GT(n.velocity, 0.0f);
  }
  // One A (440 Hz) near the end of a one-second clip: its release rings on at the clip's start,
  // and it sounds at its pitch (about 2 x 440 sign changes a second while it is held).
  const int rate = 8000;
  engine::AudioClipPtr clip = RenderMusic({{0.5f, 0.4f, 69, 0.5f}}, 1.0f, rate);
  ASSERT_EQ(clip->samples.size(), static_cast<size_t>(rate));
  int startPeak = 0;
  // Looks at the first 400 samples, 0.05 s. The note starts at sample 4000, so sound this early
  // must be its wrapped tail.
  for (int i = 0; i < rate / 20; ++i) startPeak = std::max(startPeak, std::abs(static_cast<int>(clip->samples[i])));
  EXPECT_GT(startPeak, 200) << "the release wraps round to the start";
  int crossings = 0;
  // Counts over 2000 samples, a quarter of a second, starting 100 samples after the note does.
  // That is 110 periods of 440 Hz, or 220 sign changes, and the window ends at sample 6100, before
  // the release.
  for (int i = rate / 2 + 100; i < rate / 2 + 100 + rate / 4; ++i)
    if ((clip->samples[i - 1] < 0) != (clip->samples[i] < 0)) ++crossings;
  EXPECT_NEAR(crossings, 2 * 440 / 4, 12);
  int peak = 0;
  for (int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // Peaks may reach 0.9 of the 16-bit range, 29490, with one step allowed for rounding.
  EXPECT_LE(peak, static_cast<int>(0.9f * 32767.0f) + 1);
}

TEST_F(GalleryTest, MusicPlaysOnceRenderedAndFollowsItsSwitchAndVolume) {
  Open(Catalogue(6));
  MusicPlayer* music = MusicPlayer::Ensure();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(MusicPlayer::Ensure(), music) << "one player for the run";
  // Gives up after 600 rounds, so a player that never gets ready fails the assertion below instead
  // of hanging the run. The 5 ms pauses add up to at least three seconds of waiting.
  for (int i = 0; i < 600 && !music->ready(); ++i) {
    rt_.Step();
    if (!music->ready()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(music->ready());
  EXPECT_TRUE(music->playing());
  EXPECT_FLOAT_EQ(music->volume(), MusicPlayer::kFullVolume * 0.6f);
  sound_settings::SetUseMusic(false);
  music->Refresh();
  EXPECT_FALSE(music->playing());
  sound_settings::SetUseMusic(true);
  // The switch is on again, so only the zero volume can keep the player silent.
  sound_settings::SetMusicVolume(0);
  music->Refresh();
  EXPECT_FALSE(music->playing()) << "silent at volume 0";
  sound_settings::SetMusicVolume(100);
  music->Refresh();
  EXPECT_TRUE(music->playing());
  EXPECT_FLOAT_EQ(music->volume(), MusicPlayer::kFullVolume);
  engine::GameObject::Destroy(&music->gameObject());
  rt_.Step();
  // After the destroyed player's step, Instance() must be null and not point at the old object.
  EXPECT_EQ(MusicPlayer::Instance(), nullptr);
}

}  // namespace
}  // namespace facet::testing
