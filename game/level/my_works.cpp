/*
 * Keeps two preference records, the list of finished ids and the copies of paintings being redone.
 * Each change reads a whole record, edits it in memory and writes it back. KeepCopy belongs before
 * a picture is started over; RecordFinished later drops that copy.
 */
#include "game/level/my_works.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/storage/preference_store.h"

namespace facet::my_works {
namespace {

// The copies are stored as a saved-progress record of their own (one state per copy).
DiamondSaveData Copies() {
  // A record that can't be read counts as no copies.
  std::optional<DiamondSaveData> stored = DiamondSaveData::FromSaveString(engine::Prefs().GetString(kCopiesKey, ""));
  return stored ? std::move(*stored) : DiamondSaveData{};
}

void StoreCopies(const DiamondSaveData& copies) {
  if (copies.levelStates.empty())
    engine::Prefs().DeleteKey(kCopiesKey);
  else
    engine::Prefs().SetString(kCopiesKey, copies.ToSaveString());
}

void DropCopy(DiamondSaveData& copies, std::string_view levelID) {
  std::erase_if(copies.levelStates, [&](const DiamondLevelState& s) { return s.levelID == levelID; });
}

}  // namespace

std::vector<std::string> All() {
  std::vector<std::string> ids;
  // Parsing without exceptions turns damaged text into a value that is not an array, hence an
  // empty list.
  const nlohmann::json stored = nlohmann::json::parse(engine::Prefs().GetString(kWorksKey, "[]"), nullptr, false);
  if (!stored.is_array()) return ids;
  for (const nlohmann::json& id : stored) {
    // A repeated id keeps its first place.
    if (id.is_string() && std::find(ids.begin(), ids.end(), id.get<std::string>()) == ids.end())
      ids.push_back(id.get<std::string>());
  }
  return ids;
}

bool RecordFinished(const std::string& levelID) {
  if (levelID.empty()) return false;
  std::vector<std::string> ids = All();
  DiamondSaveData copies = Copies();
  const size_t copiesBefore = copies.levelStates.size();
  DropCopy(copies, levelID);
  if (copies.levelStates.size() != copiesBefore) StoreCopies(copies);
  // With a, b, c stored, finishing a gives b, c, a and returns true; finishing c leaves the list
  // alone and returns false, even if a copy was dropped.
  const bool alreadyLast = !ids.empty() && ids.back() == levelID;
  if (!alreadyLast) {
    std::erase(ids, levelID);
    ids.push_back(levelID);
    engine::Prefs().SetString(kWorksKey, nlohmann::json(ids).dump());
  }
  engine::Prefs().Flush();
  return !alreadyLast;
}

void KeepCopy(const DiamondLevelState& finished) {
  if (!finished.completed || finished.levelID.empty()) return;
  DiamondSaveData copies = Copies();
  // Removing the older copy first keeps one state per picture.
  DropCopy(copies, finished.levelID);
  copies.AddLevelState(finished);
  StoreCopies(copies);
  engine::Prefs().Flush();
}

std::optional<DiamondLevelState> KeptCopy(std::string_view levelID) {
  DiamondSaveData copies = Copies();
  for (DiamondLevelState& s : copies.levelStates)
    if (s.levelID == levelID) return std::move(s);
  return std::nullopt;
}

}  // namespace facet::my_works
