#include "game/level/my_works.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/storage/preference_store.h"

namespace facet::my_works {

std::vector<std::string> All() {
  std::vector<std::string> ids;
  const nlohmann::json stored = nlohmann::json::parse(engine::Prefs().GetString(kWorksKey, "[]"), nullptr, false);
  if (!stored.is_array()) return ids;
  for (const nlohmann::json& id : stored) {
    if (id.is_string() && std::find(ids.begin(), ids.end(), id.get<std::string>()) == ids.end())
      ids.push_back(id.get<std::string>());
  }
  return ids;
}

bool RecordFinished(const std::string& levelID) {
  if (levelID.empty()) return false;
  std::vector<std::string> ids = All();
  if (std::find(ids.begin(), ids.end(), levelID) != ids.end()) return false;
  ids.push_back(levelID);
  engine::Prefs().SetString(kWorksKey, nlohmann::json(ids).dump());
  engine::Prefs().Flush();
  return true;
}

}  // namespace facet::my_works
