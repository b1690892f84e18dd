#include "engine/i18n/translate.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct State {
  std::string domain;  ///< empty until Start
  std::string language = "en";
  /// LANGUAGE as the environment gave it before the first switch wrote over it (absent: unset),
  /// and the value the last switch wrote.
  std::optional<std::string> givenVariable;
  std::optional<std::string> writtenVariable;
};

State& Current() {
  static State state;
  return state;
}

/// gettext's catalogue counter moves with textdomain(): cached look-ups of the language before are
/// dropped.
void Reload() {
  if (!Current().domain.empty()) textdomain(Current().domain.c_str());
}

std::string ReplaceNumber(std::string text, long long n) {
  const std::string number = std::to_string(n);
  for (std::size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", at + number.size()))
    text.replace(at, 2, number);
  return text;
}

/// "de_AT.UTF-8@euro" gives the language "de" and the region "AT".
struct LocaleName {
  std::string language;
  std::string region;
};

LocaleName Parse(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  const std::size_t underscore = name.find('_');
  return {std::string(name.substr(0, underscore)),
          underscore == std::string_view::npos ? std::string() : std::string(name.substr(underscore + 1))};
}

/// The offered code that `name` asks for, or "" when none is.
std::string Offered(std::string_view name, std::span<const std::string_view> offered) {
  const LocaleName parsed = Parse(name);
  if (parsed.language.empty() || parsed.language == "C" || parsed.language == "POSIX") return "en";
  auto has = [&](const std::string& code) {
    for (std::string_view o : offered)
      if (o == code) return true;
    return false;
  };
  if (!parsed.region.empty() && has(parsed.language + "_" + parsed.region)) return parsed.language + "_" + parsed.region;
  if (has(parsed.language)) return parsed.language;
  if (parsed.language == "en") return "en";
  // Portuguese of any region reads the Brazilian words sooner than English ones.
  if (parsed.language == "pt" && has("pt_BR")) return "pt_BR";
  return "";
}

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

std::string Tr(const char* text) {
  if (Current().domain.empty()) return text;
  return dgettext(Current().domain.c_str(), text);
}

std::string TrMarked(const char* text) { return Tr(text); }

std::string TrN(const char* one, const char* many, long long n) {
  const unsigned long count = static_cast<unsigned long>(n < 0 ? -n : n);
  const char* form = Current().domain.empty() ? (count == 1 ? one : many)
                                              : dngettext(Current().domain.c_str(), one, many, count);
  return ReplaceNumber(form, n);
}

std::string TrC(const char* context, const char* text) {
  if (Current().domain.empty()) return text;
  // A catalogue keeps a text of a context under "context\4text"; an untranslated one comes back
  // as that key, which reads as the text.
  const std::string key = std::string(context) + '\004' + text;
  const char* found = dgettext(Current().domain.c_str(), key.c_str());
  return found == key.c_str() ? std::string(text) : std::string(found);
}

std::string TrMarkedC(const char* context, const char* text) { return TrC(context, text); }

namespace engine::i18n {

void Start(std::string_view domain, const std::filesystem::path& folder, std::string_view language) {
  // gettext translates nothing in the "C" locale; C.UTF-8 is built into the C library, so that no
  // installed locale is needed and numbers, dates and sorting keep the "C" rules.
  if (!std::setlocale(LC_MESSAGES, "C.UTF-8")) std::setlocale(LC_MESSAGES, "C.utf8");
  State& state = Current();
  state.domain = domain;
  bindtextdomain(state.domain.c_str(), folder.c_str());
  // The catalogues are UTF-8 and so are the texts drawn, whatever the terminal's character set.
  bind_textdomain_codeset(state.domain.c_str(), "UTF-8");
  // The C library's own messages (the reasons of failed file operations in the log) look in the
  // game's folder, which has none of them: the log stays English in every language.
  bindtextdomain("libc", folder.c_str());
  UseLanguage(language);
}

void UseLanguage(std::string_view language) {
  Current().language = language.empty() ? "en" : std::string(language);
  // The language gettext reads at each look-up; the first call adds it to the environment (before
  // threads start), later ones only replace its value. The player's own value is kept first.
  State& state = Current();
  if (!state.writtenVariable)
    if (const char* given = std::getenv("LANGUAGE")) state.givenVariable = given;
  setenv("LANGUAGE", state.language.c_str(), 1);
  state.writtenVariable = state.language;
  Reload();
}

const std::string& Language() { return Current().language; }

std::string Fill(std::string_view text, std::initializer_list<Blank> blanks) {
  std::string out(text);
  for (const Blank& blank : blanks) {
    const std::string place = "{" + std::string(blank.name) + "}";
    for (std::size_t at = out.find(place); at != std::string::npos; at = out.find(place, at + blank.value.size()))
      out.replace(at, place.size(), blank.value);
  }
  return out;
}

std::string LanguageFromEnvironment(std::span<const std::string_view> offered) {
  // The player's LANGUAGE, not the one a switch of language wrote.
  const State& state = Current();
  const char* list = Variable("LANGUAGE");
  if (list && state.writtenVariable && *state.writtenVariable == list)
    list = state.givenVariable && !state.givenVariable->empty() ? state.givenVariable->c_str() : nullptr;
  if (list) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string found = Offered(rest.substr(0, colon), offered);
      if (!found.empty()) return found;
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return "en";
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = Variable(name)) {
      const std::string found = Offered(value, offered);
      return found.empty() ? "en" : found;
    }
  }
  return "en";
}

}  // namespace engine::i18n
