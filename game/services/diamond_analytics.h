#pragma once
// DiamondAnalytics: reports the player's progress through a painting to the publisher layer's
// analytics. A painting in progress is a mission with a number given on its first report; every
// section started or finished is reported with the mission's number and the section's position
// among the sections begun. The bookkeeping is saved under the preference "ANA".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/instance.h"
#include "game/services/vexa.h"

namespace facet {

struct DiamondAnalyticsEntry {
  int32_t missionID = 0;
  std::string textureName;
  std::vector<int32_t> sectionsBegun;
  std::vector<int32_t> sectionsCompleted;
  std::vector<int32_t> segmentsBegun;      ///< kept empty
  std::vector<int32_t> segmentsCompleted;  ///< kept empty

  /// Each adds the value to its list when absent and answers whether it was added.
  bool AddSectionsBegun(int32_t sectionID);
  bool AddSectionCompleted(int32_t sectionID);
  bool AddSegmentBegun(int32_t segmentID);
  bool AddSegmentCompleted(int32_t segmentID);
  /// Position of the value in sectionsBegun / segmentsBegun, from 1; 0 when absent.
  int GetSectionID(int32_t sectionID) const;
  int GetSegmentID(int32_t segmentID) const;

  friend bool operator==(const DiamondAnalyticsEntry&, const DiamondAnalyticsEntry&) = default;
};

struct DiamondAnalyticsRecord {
  /// Missions ever opened; the last mission number given out.
  int32_t missionCount = 0;
  /// One entry per painting in progress, in the order opened.
  std::vector<DiamondAnalyticsEntry> entries;

  /// The entry of `missionTexture`; a new mission (next number, empty lists) when there is none.
  DiamondAnalyticsEntry& GetEntryFor(std::string_view missionTexture);
  /// Removes the first entry of `textureID`, if any.
  void RemoveLevel(std::string_view textureID);
  /// Compact JSON: {"missionCount":N,"entries":[{"missionID":..,"textureName":..,...}]}.
  std::string ToSaveString() const;
  /// Reads the stored form. Missing members keep their defaults; text that is not JSON, members
  /// of the wrong type and numbers outside the 32-bit range give no record.
  static std::optional<DiamondAnalyticsRecord> FromSaveString(std::string_view text);

  friend bool operator==(const DiamondAnalyticsRecord&, const DiamondAnalyticsRecord&) = default;
};

class DiamondAnalytics : public engine::SceneSingleton<DiamondAnalytics> {
 public:
  static constexpr std::string_view kSaveKey = "ANA";

  static constexpr std::string_view MISSION_STARTED = "missionStarted";
  static constexpr std::string_view MISSION_COMPLETED = "missionCompleted";
  static constexpr std::string_view MISSION_ID = "missionID";
  static constexpr std::string_view PAINTING_ID = "paintingID";
  static constexpr std::string_view ONLINE = "online";
  static constexpr std::string_view PAINTING_INDEX = "paintingIndex";
  static constexpr std::string_view MISSION_TYPE = "missionType";
  static constexpr std::string_view NEW = "new";
  static constexpr std::string_view CONTINUE = "continue";
  static constexpr std::string_view SECTION_ID = "sectionID";
  static constexpr std::string_view TOOL_CHANGE = "toolChange";
  static constexpr std::string_view COLOR_CHANGE = "colorChange";
  static constexpr std::string_view SEGMENT_ID = "segmentID";  ///< not sent
  static constexpr std::string_view LOCATION = "location";     ///< not sent

  /// The record in use.
  DiamondAnalyticsRecord data;
  /// The parameters of the event being built (cleared and refilled per event).
  VexaParameters parameters;
  bool toolChanged = false;
  bool colorChanged = false;

  /// Reads the record from "ANA" (a fresh one when absent or unreadable).
  DiamondAnalyticsRecord LoadData();
  /// data = LoadData().
  void Initialize();
  /// Writes `data` under "ANA" and flushes.
  void SaveData();

  void HandleLevelStarted(std::string_view textureID);
  void HandleSectionStarted(std::string_view textureID, int sectionID);
  void HandleSectionCompleted(std::string_view textureID, int sectionID);
  void HandleLevelCompleted(std::string_view textureID);
  void HandleSegmentStarted(std::string_view textureID, int sectionID, int segmentID);
  void HandleSegmentCompleted(std::string_view textureID, int sectionID, int segmentID);
  void HandleToolChange() { toolChanged = true; }
  void HandleColorChange() { colorChanged = true; }

 private:
  /// Loads the record before the first report when nobody did.
  void EnsureLoaded();
  /// Clears `parameters` and sets the five common ones for `entry`.
  void BuildParameters(const DiamondAnalyticsEntry& entry);

  bool loaded_ = false;
};

}  // namespace facet
