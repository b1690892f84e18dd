/*
 * Keeps a saved record of which sections of each painting were begun and completed, and sends an
 * event when a section starts or is first completed. The section handlers load the record if
 * needed, find or create the painting's entry, update it, fill the shared parameters, log the
 * event and save. Completing a level removes its entry, so playing the painting again counts as a
 * new mission. The record is stored as one JSON string in the preferences, and text that cannot be
 * read gives an empty record.
 */
#include "game/services/diamond_analytics.h"

#include <algorithm>
#include <climits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/preference_store.h"
#include "game/flow/diamond_game_manager.h"
#include "game/services/quillo_manager.h"
#include "game/services/reachability.h"

namespace facet {
namespace {

// Nesting limit for saved text. The saved form needs four levels (object, entry array, entry
// object, id array), so real data stays far below it.
constexpr int kMaxDepth = 16;

// Keeps the ids unique and in order of arrival; PositionOf depends on that order. False means the
// id was already there.
bool AddOnce(std::vector<int32_t>& list, int32_t value) {
  if (std::find(list.begin(), list.end(), value) != list.end()) return false;
  list.push_back(value);
  return true;
}

// Gives the 1-based place of the value, or 0 when it is absent: in {7, 3}, 3 gives 2 and 5 gives
// 0.
int PositionOf(const std::vector<int32_t>& list, int32_t value) {
  auto it = std::find(list.begin(), list.end(), value);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin()) + 1;
}

// Writes *out only on success. A number with a fraction part, even 3.0, is refused.
bool ReadInt32(const nlohmann::json& v, int32_t* out) {
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return false;
    *out = static_cast<int32_t>(n);
    return true;
  }
  if (v.is_number_unsigned()) return false;  // beyond int64, so beyond int32 too
  return false;
}

// One bad item fails the whole list, and *out may then hold the items read before it.
bool ReadIntList(const nlohmann::json& v, std::vector<int32_t>* out) {
  if (!v.is_array()) return false;
  out->clear();
  for (const auto& item : v) {
    int32_t n = 0;
    if (!ReadInt32(item, &n)) return false;
    out->push_back(n);
  }
  return true;
}

// Unknown keys are skipped and missing ones leave the entry's defaults, but a known key of the
// wrong type fails the entry.
bool ReadEntry(const nlohmann::json& v, DiamondAnalyticsEntry* entry) {
  if (!v.is_object()) return false;
  for (const auto& [key, member] : v.items()) {
    bool ok = true;
    if (key == "missionID") ok = ReadInt32(member, &entry->missionID);
    else if (key == "textureName") {
      ok = member.is_string();
      if (ok) entry->textureName = member.get<std::string>();
    } else if (key == "sectionsBegun") ok = ReadIntList(member, &entry->sectionsBegun);
    else if (key == "sectionsCompleted") ok = ReadIntList(member, &entry->sectionsCompleted);
    else if (key == "segmentsBegun") ok = ReadIntList(member, &entry->segmentsBegun);
    else if (key == "segmentsCompleted") ok = ReadIntList(member, &entry->segmentsCompleted);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Entry and record

bool DiamondAnalyticsEntry::AddSectionsBegun(int32_t id) { return AddOnce(sectionsBegun, id); }
bool DiamondAnalyticsEntry::AddSectionCompleted(int32_t id) { return AddOnce(sectionsCompleted, id); }
bool DiamondAnalyticsEntry::AddSegmentBegun(int32_t id) { return AddOnce(segmentsBegun, id); }
bool DiamondAnalyticsEntry::AddSegmentCompleted(int32_t id) { return AddOnce(segmentsCompleted, id); }
// Positions come from the begun lists, so an id that was completed but never begun gives 0.
int DiamondAnalyticsEntry::GetSectionID(int32_t id) const { return PositionOf(sectionsBegun, id); }
int DiamondAnalyticsEntry::GetSegmentID(int32_t id) const { return PositionOf(segmentsBegun, id); }

// The reference points into entries, so finish with it before an entry is added or removed.
DiamondAnalyticsEntry& DiamondAnalyticsRecord::GetEntryFor(std::string_view missionTexture) {
  for (DiamondAnalyticsEntry& e : entries)
    if (e.textureName == missionTexture) return e;
  // The count is never lowered when a level is removed, so mission numbers are not reused. With a
  // count of 4 a new painting becomes mission 5, and if it is removed and started again, mission
  // 6. At INT32_MAX the count stays put instead of overflowing.
  if (missionCount < INT32_MAX) ++missionCount;
  DiamondAnalyticsEntry entry;
  entry.missionID = missionCount;
  entry.textureName = std::string(missionTexture);
  entries.push_back(std::move(entry));
  return entries.back();
}

void DiamondAnalyticsRecord::RemoveLevel(std::string_view textureID) {
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const DiamondAnalyticsEntry& e) { return e.textureName == textureID; });
  if (it != entries.end()) entries.erase(it);
}

std::string DiamondAnalyticsRecord::ToSaveString() const {
  nlohmann::ordered_json root;
  root["missionCount"] = missionCount;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const DiamondAnalyticsEntry& e : entries) {
    nlohmann::ordered_json o;
    o["missionID"] = e.missionID;
    o["textureName"] = e.textureName;
    o["sectionsBegun"] = e.sectionsBegun;
    o["sectionsCompleted"] = e.sectionsCompleted;
    o["segmentsBegun"] = e.segmentsBegun;
    o["segmentsCompleted"] = e.segmentsCompleted;
    list.push_back(std::move(o));
  }
  root["entries"] = std::move(list);
  // Compact output on one line. Invalid UTF-8 in a texture name is replaced, where the default
  // handler would throw.
  return root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<DiamondAnalyticsRecord> DiamondAnalyticsRecord::FromSaveString(std::string_view text) {
  bool tooDeep = false;
  const nlohmann::json::parser_callback_t depthCheck = [&tooDeep](int depth, nlohmann::json::parse_event_t,
                                                                  nlohmann::json&) {
    // Returning false only discards the value while parsing goes on, so the flag is what makes the
    // whole text rejected afterwards.
    if (depth > kMaxDepth) tooDeep = true;
    return !tooDeep;
  };
  // With exceptions off, a syntax error yields a discarded value, which the next line tests.
  const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), depthCheck, false);
  if (tooDeep || doc.is_discarded() || !doc.is_object()) return std::nullopt;
  DiamondAnalyticsRecord record;
  for (const auto& [key, member] : doc.items()) {
    if (key == "missionCount") {
      if (!ReadInt32(member, &record.missionCount)) return std::nullopt;
    } else if (key == "entries") {
      if (!member.is_array()) return std::nullopt;
      for (const auto& item : member) {
        DiamondAnalyticsEntry entry;
        // A single unreadable entry rejects the whole record, so the caller never gets a partial
        // one.
        if (!ReadEntry(item, &entry)) return std::nullopt;
        record.entries.push_back(std::move(entry));
      }
    }
  }
  return record;
}

// ---------------------------------------------------------------------------------------------
// The component

DiamondAnalyticsRecord DiamondAnalytics::LoadData() {
  // Set before reading, so an empty or bad save is not read again on each event. The empty record
  // returned then replaces the stored text at the next SaveData.
  loaded_ = true;
  const std::string text = engine::Prefs().GetString(kSaveKey, "");
  if (text.empty()) {
    engine::log::Info("Null save string analytics");
    return {};
  }
  std::optional<DiamondAnalyticsRecord> record = DiamondAnalyticsRecord::FromSaveString(text);
  if (!record) {
    engine::log::Warning("Bad load analytics!");
    return {};
  }
  engine::log::Info("Successfully loaded analytics");
  engine::log::Info(record->ToSaveString());
  return *record;
}

// Always reads the store again and replaces data, so changes not yet saved are lost; the handlers
// use EnsureLoaded instead.
void DiamondAnalytics::Initialize() { data = LoadData(); }

void DiamondAnalytics::EnsureLoaded() {
  if (!loaded_) Initialize();
}

void DiamondAnalytics::SaveData() {
  const std::string text = data.ToSaveString();
  engine::log::Info("Saving: " + text);
  engine::Prefs().SetString(kSaveKey, text);
  engine::Prefs().Flush();
}

void DiamondAnalytics::BuildParameters(const DiamondAnalyticsEntry& entry) {
  // The parameters are shared by all events, so clearing them keeps one event's tool and colour
  // values out of the next. Callers must add their own values after this call.
  parameters.Clear();
  parameters.Set(MISSION_ID, static_cast<int64_t>(entry.missionID));
  parameters.Set(PAINTING_ID, entry.textureName);
  parameters.Set(ONLINE, static_cast<int64_t>(NetworkReachable() ? 1 : 0));
  // The painting's 1-based catalogue position, as the game controller counts it.
  int index = 0;
  if (QuilloManager* quillo = QuilloManager::Instance())
    index = quillo->GetLevelDefinitions().GetIndexForLevel(entry.textureName);
  parameters.Set(PAINTING_INDEX, static_cast<int64_t>(index));
  DiamondGameManager* game = DiamondGameManager::Instance();
  // Without a game manager the mission is reported as continued.
  const bool isNew = game && game->IsNewGame();
  parameters.Set(MISSION_TYPE, std::string(isNew ? NEW : CONTINUE));
  engine::log::Diagnostic(engine::LogLevel::Error, std::string("New game? ") + (isNew ? "True" : "False"));
}

void DiamondAnalytics::HandleLevelStarted(std::string_view /*textureID*/) {
  engine::log::Diagnostic(engine::LogLevel::Warning, "HANDLE LEVEL STARTED!");
}

void DiamondAnalytics::HandleSectionStarted(std::string_view textureID, int sectionID) {
  EnsureLoaded();
  engine::log::Diagnostic(engine::LogLevel::Warning, "HANDLE SECTION STARTED! " + std::to_string(sectionID) + " " + std::string(textureID));
  DiamondAnalyticsEntry& entry = data.GetEntryFor(textureID);
  // The result is ignored on purpose of the flow: starting a section again sends the event again,
  // but the section keeps its first position.
  entry.AddSectionsBegun(sectionID);
  BuildParameters(entry);
  // Sends the order in which the section was begun, not its id: if section 7 was begun first and 3
  // second, 3 is sent as 2.
  parameters.Set(SECTION_ID, static_cast<int64_t>(entry.GetSectionID(sectionID)));
  VexaAnalytics::LogEvent(VexaAnalytics::kFirebaseTarget, MISSION_STARTED, parameters, false, false);
  SaveData();
}

void DiamondAnalytics::HandleSectionCompleted(std::string_view textureID, int sectionID) {
  EnsureLoaded();
  DiamondAnalyticsEntry& entry = data.GetEntryFor(textureID);
  // A repeated completion ends here, with no event or save, and leaves the tool and colour flags
  // as they are.
  if (!entry.AddSectionCompleted(sectionID)) return;
  BuildParameters(entry);
  parameters.Set(SECTION_ID, static_cast<int64_t>(entry.GetSectionID(sectionID)));
  parameters.Set(TOOL_CHANGE, toolChanged);
  parameters.Set(COLOR_CHANGE, colorChanged);
  VexaAnalytics::LogEvent(VexaAnalytics::kFirebaseTarget, MISSION_COMPLETED, parameters, false, false);
  // Reset only after the event has carried them, so the next completion reports just the changes
  // made since this one.
  toolChanged = false;
  colorChanged = false;
  SaveData();
}

void DiamondAnalytics::HandleLevelCompleted(std::string_view textureID) {
  EnsureLoaded();
  // A painting without an entry gets one here that is removed at once, which still raises
  // missionCount; the save below keeps that count.
  data.GetEntryFor(textureID);
  data.RemoveLevel(textureID);
  SaveData();
}

void DiamondAnalytics::HandleSegmentStarted(std::string_view, int, int) {}
void DiamondAnalytics::HandleSegmentCompleted(std::string_view, int, int) {}

}  // namespace facet
