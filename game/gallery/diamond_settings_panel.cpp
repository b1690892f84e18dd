/*
 * Connects the switches, sliders and buttons of the settings panel to the stores that keep the
 * settings, and spins a loading icon. Initialize adds the listeners once; whenever the panel is
 * enabled, OnEnable copies the stored values into the controls, so Open only has to activate the
 * object. A toggle writes the opposite value and then reads the setting back to draw its button. A
 * change of language in the gallery reloads the scene, and reopenRequested carries the wish to
 * open the panel again across that reload.
 */
#include "game/gallery/diamond_settings_panel.h"

#include <span>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/i18n/translate.h"
#include "game/level/diamond_data.h"
#include "game/level/language_setting.h"
#include "game/level/sound_settings.h"
#include "game/level/view_settings.h"
#include "game/services/music_player.h"
#include "game/services/vexa.h"

namespace facet {
namespace {

constexpr int kGalleryScene = 1;
// Lives outside the panel object, so it survives the scene reload that NextLanguage starts.
bool reopenRequested = false;

/// The name the language row shows for a choice: the language's own name, "System" in the words
/// of the language in use.
std::string ChoiceName(std::string_view code) {
  return code.empty() ? Tr("System") : std::string(language_setting::NameOf(code));
}

}  // namespace

// Shows one of the two pictures and hides the other. The button itself stays usable in both
// states.
void DiamondSettingsPanel::SettingsButton::SetEnabled(bool enabled) {
  if (engine::GameObject* on = image_Active.Get()) on->SetActive(enabled);
  if (engine::GameObject* off = image_Inactive.Get()) off->SetActive(!enabled);
}

void DiamondSettingsPanel::Initialize() {
  // A second round would add each listener twice, and a toggle that ran twice per tap would end
  // where it began.
  if (initialized_) return;
  initialized_ = true;
  // Ties a button to one of the panel's methods and skips a button that isn't set. The listener
  // holds a bare `this`, so the panel has to exist for as long as its buttons can be pressed.
  auto bind = [this](const engine::Ref<engine::Button>& button, void (DiamondSettingsPanel::*handler)()) {
    if (engine::Button* b = button.Get()) b->onClick.AddListener([this, handler] { (this->*handler)(); });
  };
  bind(btn_Haptics.button, &DiamondSettingsPanel::ToggleHaptics);
  bind(btn_Audio.button, &DiamondSettingsPanel::ToggleAudio);
  bind(btn_Music.button, &DiamondSettingsPanel::ToggleMusic);
  // Slider values from 0 to 1 are stored as whole percents. Adding 0.5 rounds to the nearest:
  // 0.426 becomes 43.1 and is stored as 43, where a plain cast would give 42.
  if (engine::Slider* s = slider_SoundVolume.Get())
    s->onValueChanged.AddListener([](float v) { sound_settings::SetSoundVolume(static_cast<int>(v * 100.0f + 0.5f)); });
  if (engine::Slider* s = slider_MusicVolume.Get()) {
    s->onValueChanged.AddListener([](float v) {
      sound_settings::SetMusicVolume(static_cast<int>(v * 100.0f + 0.5f));
      if (MusicPlayer* music = MusicPlayer::Instance()) music->Refresh();
    });
  }
  bind(btn_PaintAtTouch.button, &DiamondSettingsPanel::TogglePaintAtTouch);
  bind(button_Language, &DiamondSettingsPanel::NextLanguage);
  bind(btn_LargeText.button, &DiamondSettingsPanel::ToggleLargeText);
  bind(btn_ReduceMotion.button, &DiamondSettingsPanel::ToggleReduceMotion);
  bind(button_PrivacyPolicy, &DiamondSettingsPanel::ShowPrivacyPolicy);
  bind(button_TermsOfUse, &DiamondSettingsPanel::ShowTermsOfUse);
  bind(button_PrivacySettings, &DiamondSettingsPanel::ShowPrivacySettings);
  bind(button_WaxGame, &DiamondSettingsPanel::OpenWaxGame);
}

void DiamondSettingsPanel::OpenWaxGame() {
  Close();
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().LoadScene(WAX_SCENE);
}

void DiamondSettingsPanel::ToggleHaptics() {
  DiamondData::SetUseHaptics(!DiamondData::UseHaptics());
  btn_Haptics.SetEnabled(DiamondData::UseHaptics());
}

void DiamondSettingsPanel::ToggleAudio() {
  DiamondData::SetUseAudio(!DiamondData::UseAudio());
  btn_Audio.SetEnabled(DiamondData::UseAudio());
}

void DiamondSettingsPanel::ToggleMusic() {
  sound_settings::SetUseMusic(!sound_settings::UseMusic());
  btn_Music.SetEnabled(sound_settings::UseMusic());
  if (MusicPlayer* music = MusicPlayer::Instance()) music->Refresh();
}

void DiamondSettingsPanel::TogglePaintAtTouch() {
  DiamondData::SetPaintAtTouch(!DiamondData::PaintAtTouch());
  btn_PaintAtTouch.SetEnabled(DiamondData::PaintAtTouch());
}

void DiamondSettingsPanel::ToggleLargeText() {
  view_settings::SetLargeText(!view_settings::LargeText());
  btn_LargeText.SetEnabled(view_settings::LargeText());
}

void DiamondSettingsPanel::ToggleReduceMotion() {
  view_settings::SetReduceMotion(!view_settings::ReduceMotion());
  btn_ReduceMotion.SetEnabled(view_settings::ReduceMotion());
}

// Moves to the choice after the current one and wraps at the end: with four choices and the last
// chosen, (3 + 1) % 4 gives 0. A stored code that isn't in the list also leads to the first
// choice. The list must not be empty, since choices[next] is read without a check.
void DiamondSettingsPanel::NextLanguage() {
  const std::span<const language_setting::Choice> choices = language_setting::Choices();
  const std::string chosen = language_setting::Chosen();
  std::size_t next = 0;
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i].code == chosen) next = (i + 1) % choices.size();
  language_setting::SetChosen(choices[next].code);
  // The order matters: InUse is asked after the new choice has been stored, and the name is set
  // after the switch, so that "System" appears in the new language.
  engine::i18n::UseLanguage(language_setting::InUse());
  engine::log::Info("Language: " + engine::i18n::Language() + " (chosen in the settings)");
  if (engine::Text* name = text_LanguageName.Get()) name->SetText(ChoiceName(choices[next].code));
  engine::Runtime* rt = engine::Runtime::Current();
  // Outside the gallery scene nothing is reloaded, and the method ends with the new name in the
  // language row.
  if (rt && rt->scenes().ActiveScene() && rt->scenes().ActiveScene()->buildIndex() == kGalleryScene) {
    reopenRequested = true;
    rt->scenes().ReloadActiveScene();
  }
}

// Reads and clears the flag in one step, so one change of language reopens the panel once.
bool DiamondSettingsPanel::TakeReopenRequest() { return std::exchange(reopenRequested, false); }

void DiamondSettingsPanel::Open() { gameObject().SetActive(true); }

void DiamondSettingsPanel::Close() { gameObject().SetActive(false); }

bool DiamondSettingsPanel::IsOpen() const { return gameObject().activeSelf(); }

void DiamondSettingsPanel::ShowPrivacyPolicy() { VexaManager::Instance().ShowPrivacyPolicy(); }

void DiamondSettingsPanel::ShowTermsOfUse() { VexaManager::Instance().ShowTermsOfUse(); }

void DiamondSettingsPanel::ShowPrivacySettings() { VexaManager::Instance().ShowPrivacySettings(); }

void DiamondSettingsPanel::OnEnable() {
  btn_Haptics.SetEnabled(DiamondData::UseHaptics());
  btn_Audio.SetEnabled(DiamondData::UseAudio());
  btn_Music.SetEnabled(sound_settings::UseMusic());
  // The reverse of the conversion in Initialize: a stored 43 puts the slider at 0.43.
  if (engine::Slider* s = slider_SoundVolume.Get()) s->SetValue(sound_settings::SoundVolume() / 100.0f, false);
  if (engine::Slider* s = slider_MusicVolume.Get()) s->SetValue(sound_settings::MusicVolume() / 100.0f, false);
  btn_PaintAtTouch.SetEnabled(DiamondData::PaintAtTouch());
  btn_LargeText.SetEnabled(view_settings::LargeText());
  btn_ReduceMotion.SetEnabled(view_settings::ReduceMotion());
  if (engine::Text* name = text_LanguageName.Get()) name->SetText(ChoiceName(language_setting::Chosen()));
  const bool privacySettings = VexaManager::Instance().ShouldShowPrivacySettings();
  // One of the two privacy panels is shown and the other hidden, depending on what VexaManager
  // answers.
  if (engine::GameObject* p = panel_PrivacySettings.Get()) p->SetActive(privacySettings);
  if (engine::GameObject* p = panel_PrivacyPolicy.Get()) p->SetActive(!privacySettings);
}

void DiamondLoadingIcon::Awake() {
  engine::RectTransform* target = rect_Target.Get();
  if (!target) {
    engine::log::Warning("A loading icon has nothing to spin");
    return;
  }
  // Each loop adds half a turn to where the last one ended, from 0 to 180 and then 180 to 360
  // degrees, without end. Linear easing keeps the speed even, so the joins between loops don't
  // show.
  spin_ = engine::Tweens()
              .RotateEuler(&target->transform(), engine::Vec3(0.0f, 180.0f, 0.0f), HALF_TURN_SECONDS)
              .SetRelative()
              .SetEase(engine::EaseType::Linear)
              .SetLoops(-1, engine::LoopType::Incremental);
}

// The spin repeats without end and wouldn't stop by itself, so it is ended when the icon is
// disabled.
void DiamondLoadingIcon::OnDisable() { spin_.Kill(false); }

}  // namespace facet
