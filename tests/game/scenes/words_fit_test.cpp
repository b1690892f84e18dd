// Every screen in every language, at the window shapes players use: no text of the interface
// stands out of its box or cuts a word in two. The texts are measured in the system's fonts as the window draws them
// (fontconfig, HarfBuzz), in the catalogues the build compiled; the pop-ups and a level's moments
// are brought up so that their words are laid out too.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/i18n/translate.h"
#include "engine/storage/preference_store.h"
#include "engine/text/font_library.h"
#include "engine/text/font_measurer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/content/asset_dir.h"
#include "game/gallery/diamond_finished_view.h"
#include "game/gallery/diamond_settings_panel.h"
#include "game/gallery/gallery_tabs.h"
#include "game/hud/diamond_ui.h"
#include "game/level/language_setting.h"
#include "game/scenes/scenes.h"
#include "game/services/quillo_remote_config.h"
#include "game/services/vexa.h"

namespace facet {
namespace {

struct WindowShape {
  float width, height;
};
constexpr WindowShape kShapes[] = {{540.0f, 960.0f}, {1280.0f, 720.0f}, {1024.0f, 768.0f}};

/// The scenes a player sees after the start-up, by build index.
constexpr int kScenes[] = {1, 2, 3, 4, 5};

std::string PathOf(const engine::Transform& t) {
  return t.parent() ? PathOf(*t.parent()) + "/" + t.gameObject().name : t.gameObject().name;
}

/// The languages of po/LINGUAS and English.
std::vector<std::string> Languages() {
  std::vector<std::string> out{"en"};
  std::ifstream in(FACET_TEST_DATA "/../../po/LINGUAS");
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') out.push_back(line);
  return out;
}

class WordsFit : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    fonts_ = new engine::FontLibrary();
    std::string error;
    ASSERT_TRUE(fonts_->Init(&error)) << error;
    engine::MeasureTextsWith(fonts_);
  }
  static void TearDownTestSuite() {
    engine::MeasureTextsWith(nullptr);
    delete fonts_;
    fonts_ = nullptr;
    engine::i18n::UseLanguage("en");
  }

  /// A word of a text that spaces break into lines which is wider than the text's box: the lines
  /// fit, but the word is cut in two ("Freischalte" / "n"). Japanese breaks between characters.
  static std::string CutWord(const engine::Text& text) {
    engine::RectTransform* rect = text.rectTransform();
    if (!text.wrap || !rect || engine::i18n::Language() == "ja") return {};
    const float size = text.ResolvedFontSize();
    std::string word;
    for (size_t i = 0; i <= text.text().size(); ++i) {
      const char c = i < text.text().size() ? text.text()[i] : ' ';
      if (c != ' ' && c != '\n') {
        word += c;
        continue;
      }
      if (!word.empty() && engine::MeasureText(word, size, text.bold, 0.0f).x > rect->rect().width + 0.5f) return word;
      word.clear();
    }
    return {};
  }

  /// The texts of the scene that stand out of their boxes or cut a word, with where they are.
  static std::vector<std::string> Overflowing(const std::string& where) {
    std::vector<std::string> out;
    for (engine::Text* text : engine::FindObjectsOfType<engine::Text>(true)) {
      if (text->text().empty()) continue;
      const std::string place = where + " " + PathOf(text->transform()) + ": \"" + text->text() + "\"";
      if (text->Overflows()) out.push_back(place);
      if (const std::string word = CutWord(*text); !word.empty()) out.push_back(place + " cuts \"" + word + "\"");
    }
    return out;
  }

  /// What a player opens or meets on a screen, one after the other: the settings panel where there
  /// is one, the publisher's panels, and in a level the offers, the restart question, the tutorial,
  /// the finished words and the finished view's messages.
  static std::vector<std::function<void()>> Moments() {
    return {
        [] {
          for (DiamondSettingsPanel* panel : engine::FindObjectsOfType<DiamondSettingsPanel>(true)) panel->Open();
        },
        [] { VexaManager::Instance().ShowPrivacySettings(); },
        [] { VexaManager::Instance().ShowPrivacyPolicy(); },
        [] { VexaManager::Instance().ShowTermsOfUse(); },
        [] { VexaManager::Instance().ShowRatingPrompt(); },
        [] {
          if (DiamondUI* hud = engine::FindFirstObjectOfType<DiamondUI>()) hud->OfferPowerUp(DiamondToolMode::RV_Bomb);
        },
        [] {
          if (DiamondUI* hud = engine::FindFirstObjectOfType<DiamondUI>()) hud->OfferPowerUp(DiamondToolMode::RV_Rainbow);
        },
        [] {
          if (DiamondUI* hud = engine::FindFirstObjectOfType<DiamondUI>()) hud->AskRestart();
        },
        [] {
          if (DiamondUI* hud = engine::FindFirstObjectOfType<DiamondUI>()) hud->ShowTutorial();
        },
        [] {
          if (DiamondUI* hud = engine::FindFirstObjectOfType<DiamondUI>()) hud->ShowFinishedWords();
        },
        [] {
          if (DiamondFinishedView* view = engine::FindFirstObjectOfType<DiamondFinishedView>(true))
            view->ShowMessage(Tr("Time-lapse cancelled: nothing was saved"));
        },
    };
  }

  static void Step(engine::Runtime& rt, float seconds) {
    for (int i = 0; i < static_cast<int>(std::ceil(seconds * 30.0f)); ++i) rt.Step();
  }

  static engine::FontLibrary* fonts_;
};

engine::FontLibrary* WordsFit::fonts_ = nullptr;

TEST_P(WordsFit, EveryScreenAtEveryWindowShape) {
  const std::string language = GetParam();
  engine::i18n::Start(language_setting::kTextDomain, LocaleDir(), language);
  // The catalogue of the language is there: a word of the settings panel reads translated.
  if (language != "en") {
    ASSERT_NE(Tr("Settings"), "Settings") << "no catalogue for " << language << " in " << LocaleDir();
  }

  std::set<std::string> problems;
  for (const WindowShape& shape : kShapes) {
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    QuilloRemoteConfig::ResetForNewRun();
    GalleryTabs::ForgetForNewRun();
    engine::RuntimeOptions options;
    options.screenWidth = shape.width;
    options.screenHeight = shape.height;
    engine::Runtime rt(std::move(options));
    RegisterScenes(rt, LaunchOptions{});
    ASSERT_TRUE(rt.scenes().LoadSceneNow(0));
    Step(rt, 1.0f);
    for (int scene : kScenes) {
      ASSERT_TRUE(rt.scenes().LoadSceneNow(scene));
      Step(rt, 1.0f);
      const std::string where = language + " " + std::to_string(static_cast<int>(shape.width)) + "x" +
                                std::to_string(static_cast<int>(shape.height)) + " scene " + std::to_string(scene);
      for (const std::function<void()>& moment : Moments()) {
        moment();
        rt.Step();
        for (std::string& p : Overflowing(where)) problems.insert(std::move(p));
      }
    }
    QuilloRemoteConfig::ResetForNewRun();
    GalleryTabs::ForgetForNewRun();
  }
  std::string list;
  for (const std::string& p : problems) list += "\n  " + p;
  EXPECT_TRUE(problems.empty()) << problems.size() << " texts stand out of their boxes:" << list;
}

INSTANTIATE_TEST_SUITE_P(Languages, WordsFit, ::testing::ValuesIn(Languages()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace facet
