#include "game/scenes/settings_panel_builder.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/i18n/translate.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "game/content/gallery_art.h"
#include "game/gallery/diamond_settings_panel.h"
#include "game/scenes/scene_ui.h"

namespace facet {
namespace {

namespace art = gallery_art;
using engine::Color;
using engine::Vec2;
using namespace scene_ui;

const Color kSwitchOn{0.26f, 0.76f, 0.52f, 1.0f};
const Color kTrack{0.90f, 0.86f, 0.93f, 1.0f};
constexpr Vec2 kCardSize{880.0f, 1840.0f};
/// Heights of the switch rows below the card's top edge, and the gap between rows.
constexpr float kFirstRowY = -270.0f;
constexpr float kRowStep = 132.0f;
/// The keys' words stand between the last switch row and the credits.
constexpr float kKeysTopY = kFirstRowY - 6 * kRowStep - 64.0f;
constexpr float kKeysBottomY = -1284.0f;
// TRANSLATORS: the package and file names stay as they are.
constexpr const char* kEmojiCreditText = TrNoop(
    "Level pictures made from the emoji images of fonts-noto-color-emoji, Apache License 2.0 "
    "(assets/levels/quick/EMOJI-NOTICE.txt)");

/// The words of a row shrink down to this share of their size to stay in their box, in every language.
constexpr float kRowFit = 0.7f;
/// The words of a switch row end this far left of its track.
constexpr float kLabelGap = 30.0f;
/// Width of the words of a switch row: from the card's margin to the gap before the track.
constexpr float kLabelWidth = kCardSize.x - 80.0f - 80.0f - 190.0f - kLabelGap;

/// An on/off switch row: a label, an optional note under it, and a track with an "on" and an
/// "off" look.
DiamondSettingsPanel::SettingsButton SettingsSwitch(engine::Transform* card, const std::string& name,
                                                    const std::string& label, float y, const std::string& note = "") {
  const float labelY = note.empty() ? y : y + 22.0f;
  // One line whatever the font's hinting does at a small scale: a broken line would run into the note.
  engine::Text* words =
      AddText(Placed(name + "Label", card, Vec2(0.0f, 1.0f), Vec2(0.0f, 0.5f), Vec2(80.0f, labelY), Vec2(kLabelWidth, 70.0f)),
              label, 42.0f, kInk, engine::TextAnchor::MiddleLeft, true);
  words->wrap = false;
  words->fitFloor = kRowFit;
  if (!note.empty())
    AddText(Placed(name + "Note", card, Vec2(0.0f, 1.0f), Vec2(0.0f, 0.5f), Vec2(80.0f, y - 38.0f), Vec2(kLabelWidth, 56.0f)),
            note, 30.0f, kSubtle, engine::TextAnchor::MiddleLeft, false)
        ->fitFloor = kRowFit;
  engine::RectTransform* track = Placed(name, card, Vec2(1.0f, 1.0f), Vec2(1.0f, 0.5f), Vec2(-80.0f, y), Vec2(190.0f, 100.0f));
  engine::Image* hit = AddImage(track, art::Pill(), kTrack, true);
  DiamondSettingsPanel::SettingsButton sw;
  sw.button = track->gameObject().AddComponent<engine::Button>();
  sw.button->targetGraphic = hit;
  engine::RectTransform* on = Box("On", &track->transform(), Vec2(0.0f), Vec2(1.0f));
  AddImage(on, art::Pill(), kSwitchOn);
  AddImage(Placed("Knob", &on->transform(), Vec2(1.0f, 0.5f), Vec2(1.0f, 0.5f), Vec2(-10.0f, 0.0f), Vec2(80.0f)),
           art::Disc(), Color::White());
  engine::RectTransform* off = Box("Off", &track->transform(), Vec2(0.0f), Vec2(1.0f));
  AddImage(Placed("Knob", &off->transform(), Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(10.0f, 0.0f), Vec2(80.0f)),
           art::Disc(), Color::White());
  sw.image_Active = &on->gameObject();
  sw.image_Inactive = &off->gameObject();
  return sw;
}

/// A volume slider on a switch row, between its words and its track: a pill track, a fill up to
/// the value and a round handle.
engine::Slider* VolumeSlider(engine::Transform* card, const std::string& name, float y) {
  engine::RectTransform* rect = Placed(name, card, Vec2(1.0f, 1.0f), Vec2(1.0f, 0.5f), Vec2(-80.0f - 190.0f - 40.0f, y),
                                       Vec2(300.0f, 70.0f));
  AddImage(rect, engine::Sprite{}, Color(1.0f, 1.0f, 1.0f, 0.0f), true);  // the whole row takes the finger
  engine::RectTransform* track = Box("Track", &rect->transform(), Vec2(0.0f, 0.5f), Vec2(1.0f, 0.5f), Vec2(0.0f, -9.0f),
                                     Vec2(0.0f, 9.0f));
  AddImage(track, art::Pill(), kTrack);
  engine::RectTransform* fill = Box("Fill", &track->transform(), Vec2(0.0f), Vec2(1.0f));
  AddImage(fill, art::Pill(), kSwitchOn);
  engine::RectTransform* handle = Placed("Handle", &rect->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(54.0f));
  AddImage(handle, art::Disc(), Color::White());
  AddImage(Placed("Ring", &handle->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(30.0f)), art::Disc(), kSwitchOn);
  auto* slider = rect->gameObject().AddComponent<engine::Slider>();
  slider->fillRect = fill;
  slider->handleRect = handle;
  return slider;
}

/// The language row: its words and, where a switch's track stands, a wider pill naming the
/// language in use; a tap steps to the next one.
void LanguageRow(engine::Transform* card, DiamondSettingsPanel* panel, float y) {
  constexpr Vec2 kPill{330.0f, 96.0f};
  engine::Text* words = AddText(Placed("LanguageLabel", card, Vec2(0.0f, 1.0f), Vec2(0.0f, 0.5f), Vec2(80.0f, y),
                                       Vec2(kCardSize.x - 160.0f - kPill.x - kLabelGap, 70.0f)),
                                Tr("Language"), 42.0f, kInk, engine::TextAnchor::MiddleLeft, true);
  words->wrap = false;
  words->fitFloor = kRowFit;
  engine::RectTransform* pill = Placed("Language", card, Vec2(1.0f, 1.0f), Vec2(1.0f, 0.5f), Vec2(-80.0f, y), kPill);
  engine::Image* hit = AddImage(pill, art::Pill(), kTrack, true);
  auto* button = pill->gameObject().AddComponent<engine::Button>();
  button->targetGraphic = hit;
  panel->button_Language = button;
  engine::Text* name = AddText(Box("Name", &pill->transform(), Vec2(0.0f), Vec2(1.0f), Vec2(24.0f, 0.0f), Vec2(-24.0f, 0.0f)),
                               "", 36.0f, kInk, engine::TextAnchor::MiddleCenter, true);
  name->wrap = false;
  name->fitFloor = kRowFit;
  panel->text_LanguageName = name;
}

}  // namespace

DiamondSettingsPanel* BuildSettingsPanel(engine::Transform* parent) {
  engine::RectTransform* card = Popup("SettingsPanel", parent, kCardSize, Tr("Settings"), "");
  engine::Transform* cardT = &card->transform();
  engine::GameObject& root = cardT->parent()->gameObject();
  root.SetActive(false);
  auto* panel = root.AddComponent<DiamondSettingsPanel>();
  panel->btn_Audio = SettingsSwitch(cardT, "Sound", Tr("Sound"), kFirstRowY);
  panel->slider_SoundVolume = VolumeSlider(cardT, "SoundVolume", kFirstRowY);
  panel->btn_Music = SettingsSwitch(cardT, "Music", Tr("Music"), kFirstRowY - kRowStep);
  panel->slider_MusicVolume = VolumeSlider(cardT, "MusicVolume", kFirstRowY - kRowStep);
  panel->btn_Haptics = SettingsSwitch(cardT, "Vibration", Tr("Vibration"), kFirstRowY - 2 * kRowStep);
  panel->btn_PaintAtTouch = SettingsSwitch(cardT, "PaintAtTouch", Tr("Paint where I touch"),
                                           kFirstRowY - 3 * kRowStep, Tr("Off: drag anywhere, the cursor follows"));
  LanguageRow(cardT, panel, kFirstRowY - 4 * kRowStep);
  panel->btn_LargeText = SettingsSwitch(cardT, "LargeText", Tr("Large text"), kFirstRowY - 5 * kRowStep);
  panel->btn_ReduceMotion = SettingsSwitch(cardT, "ReduceMotion", Tr("Reduce motion"), kFirstRowY - 6 * kRowStep,
                                           Tr("No shaking, bouncing or pulsing"));
  // The keys, between the last row and the credits over the buttons; longer words shrink.
  AddText(Box("Keys", cardT, Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(80.0f, kKeysBottomY), Vec2(-80.0f, kKeysTopY)),
          TrMarked(kDesktopKeysText), 34.0f, kSubtle, engine::TextAnchor::MiddleLeft, false)
      ->fitFloor = kRowFit;

  // Credits: the licence of the emoji images the level pictures are made from.
  AddText(Box("Credits", cardT, Vec2(0.0f, 0.0f), Vec2(1.0f, 0.0f), Vec2(80.0f, 468.0f), Vec2(-80.0f, 548.0f)),
          TrMarked(kEmojiCreditText), 22.0f, kSubtle, engine::TextAnchor::MiddleCenter, false);

  engine::RectTransform* privacySettings = Box("PrivacySettingsGroup", cardT, Vec2(0.0f), Vec2(1.0f));
  panel->button_PrivacySettings = PillButton("PrivacySettings", &privacySettings->transform(), Vec2(0.5f, 0.0f),
                                             Vec2(0.0f, 400.0f), Vec2(600.0f, 110.0f), kAccent, Tr("Privacy settings"));
  panel->panel_PrivacySettings = &privacySettings->gameObject();
  engine::RectTransform* privacyPolicy = Box("PrivacyPolicyGroup", cardT, Vec2(0.0f), Vec2(1.0f));
  panel->button_PrivacyPolicy = PillButton("PrivacyPolicy", &privacyPolicy->transform(), Vec2(0.5f, 0.0f),
                                           Vec2(0.0f, 400.0f), Vec2(600.0f, 110.0f), kAccent, Tr("Privacy policy"));
  panel->panel_PrivacyPolicy = &privacyPolicy->gameObject();
  panel->button_TermsOfUse = PillButton("TermsOfUse", cardT, Vec2(0.5f, 0.0f), Vec2(0.0f, 250.0f),
                                        Vec2(600.0f, 110.0f), kSubtle, Tr("Terms of use"));
  panel->button_WaxGame = PillButton("WaxGame", cardT, Vec2(0.5f, 0.0f), Vec2(0.0f, 105.0f), Vec2(600.0f, 110.0f),
                                     kSwitchOn, Tr("Wax mini-game"));

  engine::RectTransform* closeRect = Placed("Close", cardT, Vec2(1.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(-30.0f, -30.0f),
                                            Vec2(100.0f));
  engine::Image* closeDisc = AddImage(closeRect, art::Disc(), kTrack, true);
  auto* closeButton = closeRect->gameObject().AddComponent<engine::Button>();
  closeButton->targetGraphic = closeDisc;
  AddImage(Placed("X", &closeRect->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(70.0f)), art::CloseIcon(), kInk);
  engine::Ref<DiamondSettingsPanel> panelRef(panel);
  closeButton->onClick.AddListener([panelRef] {
    if (DiamondSettingsPanel* p = panelRef.Get()) p->Close();
  });
  panel->Initialize();
  return panel;
}

}  // namespace facet
