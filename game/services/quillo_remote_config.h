#pragma once
// QuilloRemoteConfig: the table of remotely tuned gameplay switches. The start-up (QuilloManager)
// fills it once per run from the publisher layer's remote values, with a fixed default for each
// key; until then every lookup gives the caller's default.
#include <map>
#include <string>
#include <string_view>

namespace facet {

class QuilloRemoteConfig {
 public:
  QuilloRemoteConfig() = delete;

  static constexpr std::string_view USE_FAST_INPUT = "input_Fast";
  static constexpr std::string_view USE_FAST_DIAMONDS = "diamond_Fast";
  static constexpr std::string_view USE_QUICK_LEVEL_PROGRESSION = "level_Quick";
  static constexpr std::string_view USE_COLOR_SEGMENT_INTERSTITIALS = "inter_ColorSegment";
  static constexpr std::string_view USE_FAST_FTUE = "ftue_SkipMenu";
  static constexpr std::string_view WAIT_FOR_HIGHLIGHT = "delay_Highlight";

  /// The table's value for `key` when the table holds it, else `defaultValue`.
  static bool GetRemoteConfigValue(std::string_view key, bool defaultValue);
  /// Fills the table from the remote values (each key with its default; "diamond_Fast" is then
  /// forced on). Called once per run by QuilloManager.
  static void InitializeQuilloRemoteConfig();

  /// The table (read-only view, for tests and the debug controls).
  static const std::map<std::string, bool, std::less<>>& remoteConfig();
  /// Empties the table (a new run in the same process: tests).
  static void ResetForNewRun();

 private:
  /// Reads and parses one remote value; the default when missing or unreadable.
  static bool GetBool(std::string_view key, bool defaultVal);
};

}  // namespace facet
