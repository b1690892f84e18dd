// Tr, TrN and TrC read catalogues written here by a plain writer of the .mo format (sorted
// originals, no hash table), so that the test stands on gettext's reading alone.
#include "engine/i18n/translate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

using Entries = std::map<std::string, std::string>;  // original (with its NULs) to translation

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

/// Writes `<folder>/<code>/LC_MESSAGES/<domain>.mo` with the entries and a header naming the
/// plural rule.
void WriteCatalogue(const std::filesystem::path& folder, const std::string& code, const std::string& domain,
                    const std::string& pluralForms, Entries entries) {
  entries[""] = "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + pluralForms + "\n";
  const std::uint32_t n = static_cast<std::uint32_t>(entries.size());
  const std::uint32_t originals = 28, translations = originals + 8 * n, strings = translations + 8 * n;
  std::string head, table, body;
  Put32(head, 0x950412de);
  Put32(head, 0);
  Put32(head, n);
  Put32(head, originals);
  Put32(head, translations);
  Put32(head, 0);
  Put32(head, strings);
  std::string originalTable, translationTable;
  for (const auto& [key, value] : entries) {  // std::map keeps the keys in strcmp order
    Put32(originalTable, static_cast<std::uint32_t>(key.size()));
    Put32(originalTable, strings + static_cast<std::uint32_t>(body.size()));
    body += key;
    body.push_back('\0');
  }
  for (const auto& [key, value] : entries) {
    Put32(translationTable, static_cast<std::uint32_t>(value.size()));
    Put32(translationTable, strings + static_cast<std::uint32_t>(body.size()));
    body += value;
    body.push_back('\0');
  }
  const std::filesystem::path dir = folder / code / "LC_MESSAGES";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / (domain + ".mo"), std::ios::binary) << head << originalTable << translationTable << body;
}

std::string Plural(const std::string& one, const std::string& many) { return one + std::string(1, '\0') + many; }

TEST(Translate, TextsPluralsAndContextsFollowTheLanguageInUse) {
  TempFolder folder("facet_i18n");
  ASSERT_FALSE(folder.path().empty());
  WriteCatalogue(folder.path(), "de", "facet_test", "nplurals=2; plural=(n != 1);",
                 {{"Settings", "Einstellungen"},
                  {Plural("%d stroke left", "%d strokes left"), Plural("Noch %d Strich", "Noch %d Striche")},
                  {std::string("tool") + '\004' + "Brush", "Pinsel"},
                  {std::string("sound") + '\004' + "Brush", "Besen"}});
  // French counts 0 as one; Japanese has one form for every number.
  WriteCatalogue(folder.path(), "fr", "facet_test", "nplurals=2; plural=(n > 1);",
                 {{Plural("%d stroke left", "%d strokes left"), Plural("%d coup restant", "%d coups restants")}});
  WriteCatalogue(folder.path(), "ja", "facet_test", "nplurals=1; plural=0;",
                 {{"Settings", "設定"}, {Plural("%d stroke left", "%d strokes left"), "残り%d回"}});

  engine::i18n::Start("facet_test", folder.path(), "de");
  EXPECT_EQ(engine::i18n::Language(), "de");
  EXPECT_EQ(Tr("Settings"), "Einstellungen");
  EXPECT_EQ(Tr("Not in the catalogue"), "Not in the catalogue");
  EXPECT_EQ(TrC("tool", "Brush"), "Pinsel");
  EXPECT_EQ(TrC("sound", "Brush"), "Besen");
  EXPECT_EQ(TrC("colour", "Brush"), "Brush");

  struct Case {
    const char* language;
    long long n;
    const char* expected;
  };
  const Case cases[] = {
      {"de", 0, "Noch 0 Striche"}, {"de", 1, "Noch 1 Strich"},      {"de", 2, "Noch 2 Striche"},
      {"fr", 0, "0 coup restant"}, {"fr", 1, "1 coup restant"},     {"fr", 2, "2 coups restants"},
      {"ja", 1, "残り1回"},        {"ja", 12, "残り12回"},          {"en", 1, "1 stroke left"},
      {"en", 0, "0 strokes left"}, {"es", 3, "3 strokes left"},  // no Spanish catalogue: as written
  };
  for (const Case& c : cases) {
    engine::i18n::UseLanguage(c.language);
    EXPECT_EQ(TrN("%d stroke left", "%d strokes left", c.n), c.expected) << c.language << " " << c.n;
  }
  // A switch back after other languages reads the first catalogue again, not a cached look-up.
  engine::i18n::UseLanguage("ja");
  EXPECT_EQ(Tr("Settings"), "設定");
  engine::i18n::UseLanguage("en");
  EXPECT_EQ(Tr("Settings"), "Settings");
  engine::i18n::UseLanguage("de");
  EXPECT_EQ(Tr("Settings"), "Einstellungen");
}

TEST(Translate, FillPutsEachValueInEveryPlaceOfItsName) {
  // A value that holds a place's name is not filled again.
  EXPECT_EQ(engine::i18n::Fill("{year}年{month}{day}日 ({day})", {{"day", "2"}, {"month", "1月"}, {"year", "{day}"}}),
            "{day}年1月2日 (2)");
  EXPECT_EQ(engine::i18n::Fill("No place {here", {{"here", "x"}}), "No place {here");
}

TEST(Translate, TheEnvironmentsLanguageIsTheFirstOfferedOne) {
  const std::vector<std::string_view> offered{"en", "de", "fr", "pt_BR", "ja"};
  struct Case {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "en"},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de"},
      {nullptr, nullptr, nullptr, "de_AT.UTF-8@euro", "de"},
      {nullptr, nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", "ja"},   // LC_MESSAGES before LANG
      {nullptr, "fr_CA.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8", "fr"},  // LC_ALL before both
      {"", nullptr, nullptr, "fr_FR.UTF-8", "fr"},              // an empty LANGUAGE counts as unset
      {"sv:pt_BR:de", nullptr, nullptr, "de_DE.UTF-8", "pt_BR"},  // the first offered of the list
      {"pt_PT", nullptr, nullptr, nullptr, "pt_BR"},
      {"pt", nullptr, nullptr, nullptr, "pt_BR"},
      {"sv:nb", nullptr, nullptr, "de_DE.UTF-8", "en"},  // a list of none offered: as written
      {nullptr, nullptr, nullptr, "sv_SE.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "C.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "POSIX", "en"},
      {"en_GB:de", nullptr, nullptr, nullptr, "en"},
  };
  for (const Case& c : cases) {
    ScopedEnv language("LANGUAGE", c.language);
    ScopedEnv lcAll("LC_ALL", c.lcAll);
    ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
    ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(engine::i18n::LanguageFromEnvironment(offered), c.expected)
        << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
        << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
