/*
 * Keeps the language choice as a code that is checked against one fixed table both when stored and
 * when read, and falls back on the environment when no language is chosen.
 */
#include "game/level/language_setting.h"

#include <array>
#include <vector>

#include "engine/i18n/translate.h"
#include "engine/storage/preference_store.h"

namespace facet::language_setting {
namespace {

constexpr std::array<Choice, 7> kChoices{{
    {"", "System"},
    {"en", "English"},
    {"de", "Deutsch"},
    {"fr", "Français"},
    {"es", "Español"},
    {"pt_BR", "Português (Brasil)"},
    {"ja", "日本語"},
}};

bool Offered(std::string_view code) {
  for (const Choice& c : kChoices)
    if (c.code == code) return true;
  return false;
}

}  // namespace

std::span<const Choice> Choices() { return kChoices; }

std::string Chosen() {
  std::string code = engine::Prefs().GetString(kLanguageKey);
  return Offered(code) ? code : std::string();
}

void SetChosen(std::string_view code) {
  // An unknown code is stored as "", which means the system's language.
  engine::Prefs().SetString(kLanguageKey, Offered(code) ? code : std::string_view());
  engine::Prefs().Flush();
}

std::string InUse() {
  if (std::string chosen = Chosen(); !chosen.empty()) return chosen;
  // Built once, as the table is constant; the empty system entry is left out because it names no
  // language.
  static const std::vector<std::string_view> codes = [] {
    std::vector<std::string_view> out;
    for (const Choice& c : kChoices)
      if (!c.code.empty()) out.push_back(c.code);
    return out;
  }();
  return engine::i18n::LanguageFromEnvironment(codes);
}

std::string_view NameOf(std::string_view code) {
  for (const Choice& c : kChoices)
    if (c.code == code) return c.name;
  // Relies on the system choice staying first in the table.
  return kChoices[0].name;
}

}  // namespace facet::language_setting
