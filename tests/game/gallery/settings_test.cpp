/*
 * Drives the gallery's settings panel the way a player does, by pressing its buttons, and checks
 * what is shown, what is stored and which overlay or scene follows. The gallery tests first open a
 * catalogue through the shared fixture and then take the panel from ui_; a language change
 * rebuilds the gallery, so both must be fetched again after it. Two layout tests measure screen
 * rectangles and need a forced canvas update first. The loading icon and the tab button are tested
 * at the end on a bare runtime without a gallery.
 */
#include <gtest/gtest.h>

#include "engine/i18n/translate.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/content/asset_dir.h"
#include "game/gallery/diamond_gallery_section.h"
#include "game/level/language_setting.h"
#include "game/services/diamond_banner_manager.h"
#include "tests/game/gallery/gallery_fixture.h"
#include "tests/support/scoped_env.h"

namespace facet::testing {
namespace {

// An unset reference counts as not active, so it is the checks for true that also prove a
// reference is set.
bool Active(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }

TEST_F(GalleryTest, SwitchesShowTheStoredPreferencesAndToggleThem) {
  Open(Catalogue(6));
  DiamondSettingsPanel* panel = ui_->settings.Get();
  ASSERT_NE(panel, nullptr);
  panel->gameObject().SetActive(true);
  EXPECT_TRUE(Active(panel->btn_Audio.image_Active)) << "on by default";
  EXPECT_FALSE(Active(panel->btn_Audio.image_Inactive));
  EXPECT_TRUE(Active(panel->btn_Haptics.image_Active));

  panel->btn_Audio.button->Press();
  EXPECT_FALSE(DiamondData::UseAudio());
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(engine::Prefs().GetInt(DiamondData::kAudioKey, -1), 0);
  EXPECT_FALSE(Active(panel->btn_Audio.image_Active));
  EXPECT_TRUE(Active(panel->btn_Audio.image_Inactive));
  EXPECT_TRUE(DiamondData::UseHaptics()) << "the other switch is untouched";
  panel->btn_Audio.button->Press();
  EXPECT_TRUE(DiamondData::UseAudio());
  EXPECT_TRUE(Active(panel->btn_Audio.image_Active));

  // Pressed while audio is back on, so each switch is seen to change its own preference.
  panel->btn_Haptics.button->Press();
  EXPECT_FALSE(DiamondData::UseHaptics());
  EXPECT_TRUE(Active(panel->btn_Haptics.image_Inactive));

  // Stored off from outside: the panel shows it when it opens again.
  DiamondData::SetUseAudio(false);
  panel->gameObject().SetActive(false);
  panel->gameObject().SetActive(true);
  EXPECT_TRUE(Active(panel->btn_Audio.image_Inactive));
}

TEST_F(GalleryTest, PrivacySettingsGroupWhereThePublisherAsksForIt) {
  Open(Catalogue(6));  // the quick configuration asks for privacy settings
  DiamondSettingsPanel* panel = ui_->settings.Get();
  panel->gameObject().SetActive(true);
  EXPECT_TRUE(Active(panel->panel_PrivacySettings));
  EXPECT_FALSE(Active(panel->panel_PrivacyPolicy));
  panel->button_PrivacySettings->Press();
  // The press must bring up exactly one overlay, and its kind shows that the button is wired to
  // the right one.
  ASSERT_EQ(Layer().Overlays().size(), 1u);
  EXPECT_EQ(Layer().Overlays()[0].kind, VexaManager::OverlayKind::PrivacySettings);

  // The choice is made again on every opening.
  panel->gameObject().SetActive(false);
  // Both groups are set the wrong way round by hand while the panel is closed; opening it can only
  // pass if it decides again instead of keeping what it finds.
  panel->panel_PrivacySettings->SetActive(false);
  panel->panel_PrivacyPolicy->SetActive(true);
  panel->gameObject().SetActive(true);
  EXPECT_TRUE(Active(panel->panel_PrivacySettings));
  EXPECT_FALSE(Active(panel->panel_PrivacyPolicy));
}

TEST_F(GalleryTest, PrivacyPolicyGroupElsewhere) {
  // Same configuration as the other tests but for this one flag, so the flag alone accounts for
  // the other group showing.
  VexaConfig config = QuickConfig();
  config.showPrivacySettings = false;
  Open(Catalogue(6), nullptr, config);
  DiamondSettingsPanel* panel = ui_->settings.Get();
  panel->gameObject().SetActive(true);
  EXPECT_FALSE(Active(panel->panel_PrivacySettings));
  EXPECT_TRUE(Active(panel->panel_PrivacyPolicy));
  panel->button_PrivacyPolicy->Press();
  panel->button_TermsOfUse->Press();
  // The overlays are listed in the order of the two presses, policy first and terms second.
  ASSERT_EQ(Layer().Overlays().size(), 2u);
  EXPECT_EQ(Layer().Overlays()[0].kind, VexaManager::OverlayKind::PrivacyPolicy);
  EXPECT_EQ(Layer().Overlays()[1].kind, VexaManager::OverlayKind::TermsOfUse);
}

TEST_F(GalleryTest, SettingsButtonOpensThePanelAndTheCloseButtonShutsIt) {
  Open(Catalogue(6));
  // The buttons are found by their path in the hierarchy, so renaming or moving one of these
  // objects means changing the path here.
  auto* open = ui_->gameObject().transform().Find("SafeArea/Header/SettingsButton");
  ASSERT_NE(open, nullptr);
  open->gameObject().GetComponent<engine::Button>()->Press();
  EXPECT_TRUE(ui_->settings->gameObject().activeSelf());
  auto* close = ui_->settings->transform().Find("Card/Close");
  ASSERT_NE(close, nullptr);
  close->gameObject().GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(ui_->settings->gameObject().activeSelf());
}

// The language pill steps through the choices; each one is stored and the gallery is built again
// in its words with the panel open. "System" follows the player's environment again, not the
// language the switch before it wrote.
TEST_F(GalleryTest, TheLanguagePillStepsThroughTheChoicesAndTheGalleryComesBackInItsWords) {
  // Stands for the player's environment until the test ends. It makes French the language of the
  // "System" choice.
  ScopedEnv language("LANGUAGE", "fr");
  // Has to come before Open, because the gallery takes its words while it is being built.
  engine::i18n::Start(language_setting::kTextDomain, LocaleDir(), language_setting::InUse());
  Open(Catalogue(6));
  // What one press must lead to: the preference written, the language's name on the pill and the
  // panel's title in that language.
  struct Step {
    const char* stored;
    const char* pill;
    const char* title;
  };
  // The rows follow the pill's own order, starting after "System", which is in force at the
  // beginning. The last press comes round to "System" again: its title is French, from the
  // environment, although the row before it switched to Japanese.
  const Step steps[] = {
      {"en", "English", "Settings"},          {"de", "Deutsch", "Einstellungen"}, {"fr", "Français", "Réglages"},
      {"es", "Español", "Ajustes"},           {"pt_BR", "Português (Brasil)", "Configurações"},
      {"ja", "日本語", "設定"},               {"", "Système", "Réglages"},
  };
  // A missing object or text gives "(none)", so a wrong path fails the comparison with a readable
  // message instead of dereferencing null.
  auto words = [](DiamondSettingsPanel* panel, const char* path) {
    engine::Transform* t = panel->transform().Find(path);
    engine::Text* text = t ? t->gameObject().GetComponentInChildren<engine::Text>(true) : nullptr;
    return text ? text->text() : std::string("(none)");
  };
  DiamondSettingsPanel* panel = ui_->settings.Get();
  ASSERT_NE(panel, nullptr);
  panel->Open();
  EXPECT_EQ(words(panel, "Card/Language"), "Système");
  for (const Step& step : steps) {
    panel->button_Language->Press();
    rt_.Step();  // the gallery is built again at the end of the frame
    rt_.Step();
    EXPECT_EQ(engine::Prefs().GetString(language_setting::kLanguageKey, "(unset)"), step.stored);
    // The rebuild replaces the gallery and its panel, so the old pointers must not be used after
    // the two steps. The next press goes to the panel fetched here.
    ui_ = DiamondLevelSelectUI::Instance();
    ASSERT_NE(ui_, nullptr);
    panel = ui_->settings.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsOpen()) << step.pill;
    EXPECT_EQ(words(panel, "Card/Language"), step.pill);
    EXPECT_EQ(words(panel, "Card/Title"), step.title) << step.pill;
  }
  // The language was switched through free functions and would stay as the last row left it; later
  // tests expect English words.
  engine::i18n::UseLanguage("en");
}

TEST_F(GalleryTest, TheEntryAtTheBottomClosesThePanelAndOpensTheWaxGame) {
  Open(Catalogue(6));
  DiamondSettingsPanel* panel = ui_->settings.Get();
  ASSERT_NE(panel, nullptr);
  panel->Open();
  auto* entry = panel->transform().Find("Card/WaxGame");
  ASSERT_NE(entry, nullptr);
  engine::SceneManager& scenes = engine::Runtime::Current()->scenes();
  // An empty scene stands in for the wax game. It must be registered before the press so that the
  // load has a target.
  scenes.Register(DiamondSettingsPanel::WAX_SCENE, "Wax", [](engine::Scene&) {});
  entry->gameObject().GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(panel->IsOpen());
  // The press only queues the load; the active scene changes in the next Step, which is why the
  // index is checked after it.
  ASSERT_TRUE(scenes.HasPendingLoad());
  engine::Runtime::Current()->Step();
  EXPECT_EQ(scenes.ActiveScene()->buildIndex(), 3);
}

TEST_F(GalleryTest, SettingsCardControlsStandApartAndItsWordsFitBeforeTheSwitches) {
  Open(Catalogue(6));
  DiamondSettingsPanel* panel = ui_->settings.Get();
  ASSERT_NE(panel, nullptr);
  panel->Open();
  // Without this the rectangles read below could date from before the panel was opened.
  engine::Ui().ForceUpdateCanvases();
  engine::Transform* card = panel->transform().Find("Card");
  ASSERT_NE(card, nullptr);
  const auto rectOf = [](engine::Component& c) { return c.gameObject().GetComponent<engine::RectTransform>()->screenRect(); };

  // No two of its buttons (switches, pills, the wax game's and the props' entries, close) overlap.
  std::vector<engine::Button*> buttons;
  for (engine::Button* b : card->gameObject().GetComponentsInChildren<engine::Button>(false)) buttons.push_back(b);
  // Keeps the pair loop from passing on an empty or half-built card.
  ASSERT_GE(buttons.size(), 8u);
  // Starting j at i + 1 compares each pair once and no button with itself: 8 buttons make 28
  // pairs.
  for (size_t i = 0; i < buttons.size(); ++i)
    for (size_t j = i + 1; j < buttons.size(); ++j)
      EXPECT_FALSE(rectOf(*buttons[i]).Overlaps(rectOf(*buttons[j])))
          << buttons[i]->gameObject().name << " overlaps " << buttons[j]->gameObject().name;

  // Each switch's words end before its track and fit their box on one line.
  for (const char* name : {"Sound", "Vibration", "PaintAtTouch"}) {
    SCOPED_TRACE(name);
    // A switch and its words are siblings tied by name: "Sound" goes with "SoundLabel".
    engine::Transform* label = card->Find(std::string(name) + "Label");
    engine::Transform* track = card->Find(name);
    ASSERT_TRUE(label && track);
    auto* text = label->gameObject().GetComponent<engine::Text>();
    const engine::Rect box = rectOf(*text);
    EXPECT_LT(box.x + box.width, rectOf(*track->gameObject().GetComponent<engine::Button>()).x);
    // Screen pixels per layout unit. The text is measured in layout units and the box in pixels: a
    // box of 300 pixels for 200 units gives 1.5, so a text 180 units wide takes 270 pixels and
    // fits.
    const float scale = box.width / label->gameObject().GetComponent<engine::RectTransform>()->rect().width;
    EXPECT_LE(engine::MeasureText(text->text(), text->fontSize, text->bold, 0.0f).x * scale, box.width);
  }
}

TEST_F(GalleryTest, OnAWideWindowEveryPopUpCardShowsWholeAboveTheBanner) {
  rt_.input().SetScreenSize(engine::Vec2(1280, 720));
  Open(Catalogue(6));
  // A banner of 90 pixels comes up: the screen's panels stand above it.
  auto* banner = engine::FindFirstObjectOfType<DiamondBannerManager>();
  ASSERT_NE(banner, nullptr);
  banner->HandleBannerSizeChange(90);
  engine::Transform* safe = ui_->gameObject().transform().Find("SafeArea");
  ASSERT_NE(safe, nullptr);
  int cards = 0;
  // Walks all children of the safe area and skips those without a "Card", so a new pop-up built
  // the same way is covered without being named here.
  for (engine::Transform* popUp : safe->children()) {
    engine::Transform* card = popUp->Find("Card");
    if (!card) continue;
    SCOPED_TRACE(popUp->gameObject().name);
    ++cards;
    // A closed pop-up has to be active to be laid out. Its former state is put back afterwards so
    // that it does not stay open while the next one is measured.
    const bool wasOpen = popUp->gameObject().activeSelf();
    popUp->gameObject().SetActive(true);
    engine::Ui().ForceUpdateCanvases();
    const engine::Rect r = card->gameObject().GetComponent<engine::RectTransform>()->screenRect();
    // The card must lie between the banner's top edge at 90 and the screen's at 720, with its
    // middle at half of 1280. Half a pixel is allowed for rounding.
    EXPECT_GE(r.y, 90.0f - 0.5f) << "under the banner";
    EXPECT_LE(r.y + r.height, 720.0f + 0.5f) << "off the top";
    EXPECT_NEAR(r.center().x, 640.0f, 0.5f);
    popUp->gameObject().SetActive(wasOpen);
  }
  // Guards against the loop skipping everything, for example if the cards were renamed.
  EXPECT_GE(cards, 6) << "settings, paint again, no video, unlock, the pictures' pop-ups";
}

// Only a runtime, which must exist before a test creates objects; as a member it does.
class LoadingIconTest : public ::testing::Test {
 protected:
  engine::Runtime rt_;
};

TEST_F(LoadingIconTest, SpinsHalfATurnEveryTwoSecondsAndStaysStillOnceDisabled) {
  engine::CreateCanvas("Canvas");
  engine::GameObject* holder = engine::GameObject::Create("Icon");
  // The holder stays inactive while the component is added and given its target, because
  // activating it starts the spin, which needs the target by then.
  holder->SetActive(false);
  engine::GameObject* target = engine::CreateUiObject("Target", &holder->transform());
  auto* icon = holder->AddComponent<DiamondLoadingIcon>();
  icon->rect_Target = target->GetComponent<engine::RectTransform>();
  holder->SetActive(true);
  ASSERT_TRUE(icon->spin().IsActive());
  for (int i = 0; i < 30; ++i) rt_.Step();  // 1 s: a quarter turn
  const engine::Vec3 forward = target->transform().forward();
  // A quarter turn about the vertical axis takes forward from z to x, hence x = 1.
  EXPECT_NEAR(forward.x, 1.0f, 0.05f);
  for (int i = 0; i < 60; ++i) rt_.Step();  // 3 s: the loop carried on past half a turn
  // 90 frames in all are 3 s, at 90 degrees a second 270 degrees, where forward points to -x.
  EXPECT_NEAR(target->transform().forward().x, -1.0f, 0.05f);

  holder->SetActive(false);
  EXPECT_FALSE(icon->spin().IsActive());
  EXPECT_FALSE(icon->spin().IsComplete()) << "stopped where it stands";
  // The rotation is noted after the stop and compared after a further second of being active:
  // enabling the holder again must not restart the spin.
  const engine::Quat still = target->transform().rotation();
  holder->SetActive(true);
  for (int i = 0; i < 30; ++i) rt_.Step();
  EXPECT_EQ(target->transform().rotation(), still);
}

TEST_F(LoadingIconTest, TabButtonSwapsItsPictureAndIcons) {
  engine::CreateCanvas("Canvas");
  engine::GameObject* holder = engine::GameObject::Create("Tab");
  auto* tab = holder->AddComponent<DiamondTabButton>();
  engine::GameObject* buttonObject = engine::CreateUiObject("Button", &holder->transform());
  auto* image = buttonObject->AddComponent<engine::Image>();
  tab->button_Tab = buttonObject->AddComponent<engine::Button>();
  // Two pictures of the same size, told apart below by pointer and not by their pixels.
  auto on = std::make_shared<engine::Picture>(2, 2);
  auto off = std::make_shared<engine::Picture>(2, 2);
  tab->enabledTabImage = engine::Sprite::FromPicture(on);
  tab->disabledTabImage = engine::Sprite::FromPicture(off);
  tab->enabledIcon = engine::CreateUiObject("On", &holder->transform())->AddComponent<engine::Image>();
  tab->disabledIcon = engine::CreateUiObject("Off", &holder->transform())->AddComponent<engine::Image>();
  // Goes to disabled first and then to enabled, so both calls have to change the picture and both
  // icons, and neither passes on the starting state alone.
  tab->SetDisabled();
  EXPECT_EQ(image->sprite().picture, off);
  EXPECT_FALSE(tab->enabledIcon->enabled());
  EXPECT_TRUE(tab->disabledIcon->enabled());
  tab->SetEnabled();
  EXPECT_EQ(image->sprite().picture, on);
  EXPECT_TRUE(tab->enabledIcon->enabled());
  EXPECT_FALSE(tab->disabledIcon->enabled());
}

}  // namespace
}  // namespace facet::testing
