#pragma once
// The player's words in the player's language, read from gettext catalogues (`<folder>/<code>/
// LC_MESSAGES/<domain>.mo`). Mark every text a player reads with Tr, TrN or TrC: the build
// collects the marked texts into the template the translations start from. Log lines, analytics
// names, saved keys and command-line texts are never marked.
//
//   engine::i18n::Start("facet", localeFolder, "de");   // once, early in main
//   label->SetText(Tr("Settings"));
//   count->SetText(TrN("%d stroke left", "%d strokes left", left));
//
// Until Start runs (and in a run that never calls it, as most tests), every text reads as written.
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

/// The text in the language in use; the text itself where no catalogue translates it.
std::string Tr(const char* text);

/// The form of `one`/`many` for the number `n` by the language's plural rule, with every "%d" in
/// it replaced by `n` (English and a language without a catalogue: `one` for 1, else `many`).
std::string TrN(const char* one, const char* many, long long n);

/// Tr for a short text that means different things in different places: `context` tells the
/// translator which ("tool" for "Brush", "month" for "May").
std::string TrC(const char* context, const char* text);

/// Marks a text kept in a constant for the template without translating it; the place that shows
/// it passes the constant to TrMarked.
constexpr const char* TrNoop(const char* text) { return text; }
/// Tr for a text marked with TrNoop.
std::string TrMarked(const char* text);
/// TrC for a text the template gets from a list the build adds (the picture titles made from the
/// catalogues' ids), not from a marked literal.
std::string TrMarkedC(const char* context, const char* text);

namespace engine::i18n {

/// Binds `domain` to its catalogue folder and switches to `language` (a code as "de", "pt_BR",
/// "ja", or "en" for the words as written). The program's messages category is set to C.UTF-8,
/// so that the rest of its locale (numbers in saved files and logs) stays "C", and the C library's
/// own messages (error reasons in the log) stay English. Call before other
/// threads start: it may add the LANGUAGE variable to the environment.
void Start(std::string_view domain, const std::filesystem::path& folder, std::string_view language);

/// Switches the language of later Tr calls (texts already on screen keep theirs). Safe while
/// other threads run once Start has run: it only replaces the value of an existing variable.
void UseLanguage(std::string_view language);

/// The code in use ("en" before Start).
const std::string& Language();

/// A named place in a translated text and what fills it: {"day", "2"} fills "{day}".
struct Blank {
  std::string_view name;
  std::string_view value;
};
/// `text` with each "{name}" of `blanks` replaced by its value (the translation orders them as its
/// language needs: "{weekday}, {day}. {month} {year}").
std::string Fill(std::string_view text, std::initializer_list<Blank> blanks);

/// The language that the environment asks for, as gettext reads it (LANGUAGE as it was before
/// Start wrote over it): the first entry of LANGUAGE
/// that is one of `offered`, else the language of LC_ALL, LC_MESSAGES or LANG (the first that is
/// set) when offered; "en" otherwise. A region is kept where it is offered ("pt_BR"), else
/// dropped ("de_AT" gives "de"); a Portuguese of another region gives "pt_BR" when it is offered.
std::string LanguageFromEnvironment(std::span<const std::string_view> offered);

}  // namespace engine::i18n
