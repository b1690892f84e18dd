#pragma once
// The player's choice of language, kept in the preferences ("LANGUAGE": a code as "de" or
// "pt_BR"; absent or empty follows the system), and the languages the game speaks.
#include <span>
#include <string>
#include <string_view>

namespace facet::language_setting {

inline constexpr std::string_view kLanguageKey = "LANGUAGE";
/// The game's text domain: its catalogues are `<LocaleDir()>/<code>/LC_MESSAGES/facet.mo`.
inline constexpr std::string_view kTextDomain = "facet";

/// A choice of the settings panel: its code ("" for the system's language) and its name, written
/// in that language so that a player who reads no other finds it.
struct Choice {
  std::string_view code;
  std::string_view name;
};

/// System first, then English and the translations, in the panel's order.
std::span<const Choice> Choices();

/// The stored choice: "" (the system's) or one of Choices(); a stored code the game no longer
/// speaks reads as "".
std::string Chosen();
/// Stores `code` ("" for the system's) and flushes at once.
void SetChosen(std::string_view code);

/// The language to speak: the stored choice, else the one the environment asks for (LANGUAGE,
/// then LC_ALL, LC_MESSAGES, LANG) among Choices(), else "en".
std::string InUse();

/// The name of Choices() for `code`; the system choice's name for an unknown one.
std::string_view NameOf(std::string_view code);

}  // namespace facet::language_setting
