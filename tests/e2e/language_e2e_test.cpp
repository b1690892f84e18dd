// The language of a run: the environment's (LANGUAGE first) unless the player chose one in the
// settings panel, named in the log; the command line stays English whatever the language.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/preference_store.h"
#include "game/level/language_setting.h"
#include "tests/support/e2e_run.h"

namespace {

using facet::e2e::Quoted;
using facet::e2e::ReadText;

class LanguageRun : public facet::e2e::FolderTest {
 protected:
  LanguageRun() : FolderTest("facet_language") {}
  /// The log of a short headless run under `env`.
  std::string Run(const std::string& env) {
    std::filesystem::remove(dir_ / "facet.log");
    const std::string args = "--headless --ads never --frames 3 --data-dir " + Quoted(dir_.string());
    EXPECT_EQ(facet::e2e::RunFacet(args, dir_ / "out.txt", env), 0) << ReadText(dir_ / "out.txt");
    return ReadText(dir_ / "facet.log");
  }
  void Choose(const std::string& code) {
    auto store = engine::PreferenceStore::Open(dir_ / "preferences.sqlite3");
    ASSERT_TRUE(store);
    store->SetString(facet::language_setting::kLanguageKey, code);
    ASSERT_TRUE(store->Flush());
  }
};

TEST_F(LanguageRun, TheEnvironmentGivesTheLanguageUntilThePlayerChoosesOne) {
  struct Case {
    const char* env;
    const char* line;
  };
  const Case cases[] = {
      {"LANGUAGE=de LANG=fr_FR.UTF-8", "Language: de"},
      {"LANGUAGE= LC_ALL= LC_MESSAGES= LANG=pt_BR.UTF-8", "Language: pt_BR"},
      {"LANGUAGE=ja_JP", "Language: ja"},
      {"LANGUAGE=sv LANG=sv_SE.UTF-8", "Language: en"},
  };
  for (const Case& c : cases) {
    const std::string log = Run(c.env);
    EXPECT_NE(log.find(c.line), std::string::npos) << c.env << "\n" << log;
  }
  // The player's choice outweighs the environment; a code the game does not speak follows it again.
  Choose("fr");
  EXPECT_NE(Run("LANGUAGE=de").find("Language: fr"), std::string::npos);
  Choose("xx");
  EXPECT_NE(Run("LANGUAGE=es").find("Language: es"), std::string::npos);
}

TEST_F(LanguageRun, TheCommandLineStaysEnglish) {
  ASSERT_EQ(facet::e2e::RunFacet("--help", dir_ / "en.txt"), 0);
  ASSERT_EQ(facet::e2e::RunFacet("--help", dir_ / "de.txt", "LANGUAGE=de LANG=de_DE.UTF-8"), 0);
  const std::string english = ReadText(dir_ / "en.txt");
  EXPECT_NE(english.find("--data-dir DIR"), std::string::npos) << english;
  EXPECT_EQ(ReadText(dir_ / "de.txt"), english);
}

}  // namespace
