#pragma once
// The player's settings pop-up, in the gallery and behind the game's gear: switches for sound,
// music, vibration, painting where the finger touches, large text and reduced motion, volume sliders for sound and music, which write the preferences at once, the
// desktop keys, and links to the publisher's privacy screens. Also DiamondLoadingIcon, a spinning
// icon for waiting screens.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

namespace facet {

class DiamondSettingsPanel : public engine::Component {
 public:
  /// One on/off switch: an object shown while on, one shown while off, and the tap target.
  struct SettingsButton {
    engine::Ref<engine::GameObject> image_Active;
    engine::Ref<engine::GameObject> image_Inactive;
    engine::Ref<engine::Button> button;

    void SetEnabled(bool enabled);
  };

  SettingsButton btn_Haptics;
  SettingsButton btn_Audio;
  /// The music's own switch, and the volumes of sound effects and music (sound_settings).
  SettingsButton btn_Music;
  engine::Ref<engine::Slider> slider_SoundVolume;
  engine::Ref<engine::Slider> slider_MusicVolume;
  /// "Paint where I touch" (DiamondData::PaintAtTouch).
  SettingsButton btn_PaintAtTouch;
  /// Large text and reduced motion (view_settings).
  SettingsButton btn_LargeText;
  SettingsButton btn_ReduceMotion;
  /// The language row: a pill naming the language in use that steps to the next choice
  /// (language_setting::Choices()).
  engine::Ref<engine::Button> button_Language;
  engine::Ref<engine::Text> text_LanguageName;
  engine::Ref<engine::Button> button_PrivacySettings;
  engine::Ref<engine::Button> button_TermsOfUse;
  engine::Ref<engine::Button> button_PrivacyPolicy;
  /// The entry at the bottom that opens the wax mini-game (scene WAX_SCENE).
  engine::Ref<engine::Button> button_WaxGame;
  static constexpr int WAX_SCENE = 3;
  /// Exactly one of the two groups shows: the first where the publisher asks for privacy settings.
  engine::Ref<engine::GameObject> panel_PrivacySettings;
  engine::Ref<engine::GameObject> panel_PrivacyPolicy;

  /// Registers the click handlers (once; later calls do nothing).
  void Initialize();
  void ToggleHaptics();
  void ToggleAudio();
  void ToggleMusic();
  void TogglePaintAtTouch();
  void ToggleLargeText();
  void ToggleReduceMotion();
  /// Stores the next language choice and speaks it from now on: the gallery is built again at
  /// once with the panel open; other scenes keep their words until the next scene loads.
  void NextLanguage();
  /// The gallery's panel opens by itself once after a language change built the gallery again.
  static bool TakeReopenRequest();
  /// Opens and closes the panel (its object).
  void Open();
  void Close();
  bool IsOpen() const;
  void ShowPrivacyPolicy();
  void ShowTermsOfUse();
  void ShowPrivacySettings();
  /// Closes the panel and loads the wax mini-game.
  void OpenWaxGame();

  /// Shows the stored switch values and the privacy group the publisher asks for.
  void OnEnable() override;

 private:
  bool initialized_ = false;
};

/// Spins rect_Target about the vertical axis, 180 degrees every 2 seconds, from the moment its
/// object is created; stops where it stands when disabled and does not start again.
class DiamondLoadingIcon : public engine::Component {
 public:
  static constexpr float HALF_TURN_SECONDS = 2.0f;

  engine::Ref<engine::RectTransform> rect_Target;

  void Awake() override;
  void OnDisable() override;

  const engine::TweenHandle& spin() const { return spin_; }

 private:
  engine::TweenHandle spin_;
};

}  // namespace facet
