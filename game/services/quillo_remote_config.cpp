/*
 * Turns remote texts into a table of on/off switches. InitializeQuilloRemoteConfig asks GetBool
 * for each key, and GetBool reads the text from the services layer and settles on a value, using
 * the default when the text is empty or unreadable. Game code then reads only the table, so a
 * remote value that changes later has no effect until the table is filled again.
 */
#include "game/services/quillo_remote_config.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "game/services/vexa.h"

namespace facet {
namespace {

// Built on first use, so no static initialisation order matters. The transparent std::less<> lets
// find take a string_view without building a std::string.
std::map<std::string, bool, std::less<>>& Table() {
  static std::map<std::string, bool, std::less<>> table;
  return table;
}

const char* BoolText(bool v) { return v ? "True" : "False"; }

/// "true" or "false" in any case, with surrounding white space.
bool TryParseBool(std::string_view text, bool* out) {
  // Takes unsigned char because std::isspace is undefined for negative values other than EOF,
  // which a plain char can produce for non-ASCII bytes.
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  auto equalsNoCase = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  if (equalsNoCase(text, "true")) {
    *out = true;
    return true;
  }
  if (equalsNoCase(text, "false")) {
    *out = false;
    return true;
  }
  // Leaves *out untouched, so callers must test the result before using it.
  return false;
}

// Overwrites an existing entry, which the second Set of USE_FAST_DIAMONDS relies on; a plain
// insert would keep the first value.
void Set(std::string_view key, bool value) { Table().insert_or_assign(std::string(key), value); }

}  // namespace

const std::map<std::string, bool, std::less<>>& QuilloRemoteConfig::remoteConfig() { return Table(); }

void QuilloRemoteConfig::ResetForNewRun() { Table().clear(); }

bool QuilloRemoteConfig::GetRemoteConfigValue(std::string_view key, bool defaultValue) {
  const auto& table = Table();
  auto it = table.find(key);
  // A stored false is returned as false even when the caller's default is true; the default counts
  // only for a key the table lacks.
  return it == table.end() ? defaultValue : it->second;
}

// Tries the words first, then the digits. " TRUE " gives true and "0" gives false, while "yes"
// logs a warning and gives defaultVal.
bool QuilloRemoteConfig::GetBool(std::string_view key, bool defaultVal) {
  engine::log::Info("SetDefaultConfig:: Enter");
  const std::string text = VexaAnalytics::GetStringValue(key);
  if (text.empty()) {
    // A switch the remote values leave out simply takes its default: a trace, not a problem.
    engine::log::Diagnostic(engine::LogLevel::Warning,
                            fmt::format("Can't find firebase value for key {}, returning default value ({})", key,
                                        BoolText(defaultVal)));
    return defaultVal;
  }
  bool parsed = false;
  if (TryParseBool(text, &parsed)) {
    engine::log::Info("Returning remote bool value : " + std::string(key) + " , " + BoolText(parsed));
    return parsed;
  }
  // Compares the untrimmed text, since TryParseBool strips only its own view: "1" is accepted, but
  // " 1 " falls through to the default.
  if (text == "1") {
    engine::log::Info("Returning remote string value : " + std::string(key) + " , 1");
    return true;
  }
  if (text == "0") {
    engine::log::Info("Returning remote string value : " + std::string(key) + " , 0");
    return false;
  }
  engine::log::Warningf("Can't parse firebase value {} for key {}, returning default value ({})", text, key,
                        BoolText(defaultVal));
  engine::log::Info("SetDefaultConfig:: Exit: Key = " + std::string(key) + " Value =" + BoolText(defaultVal));
  return defaultVal;
}

void QuilloRemoteConfig::InitializeQuilloRemoteConfig() {
  Set(USE_FAST_INPUT, GetBool(USE_FAST_INPUT, false));
  Set(USE_FAST_DIAMONDS, GetBool(USE_FAST_DIAMONDS, false));
  Set(USE_QUICK_LEVEL_PROGRESSION, GetBool(USE_QUICK_LEVEL_PROGRESSION, true));
  Set(USE_COLOR_SEGMENT_INTERSTITIALS, GetBool(USE_COLOR_SEGMENT_INTERSTITIALS, true));
  Set(USE_FAST_FTUE, GetBool(USE_FAST_FTUE, false));
  // The fast placement animation is always used; the remote value is still read and logged.
  Set(USE_FAST_DIAMONDS, true);
  Set(WAIT_FOR_HIGHLIGHT, GetBool(WAIT_FOR_HIGHLIGHT, false));
}

}  // namespace facet
