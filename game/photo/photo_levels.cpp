/*
 * Presents the stored photos as levels and remembers which one is to be played next. The id links
 * the parts: it names the PNG in the library folder, keys the saved level state and is the value
 * held as pending. Remove therefore has to clear up all three.
 */
#include "game/photo/photo_levels.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "game/photo/diamond_color_utility.h"

namespace facet::photo_levels {
namespace {

namespace fs = std::filesystem;

// A local static is built at its first use, so the id does not depend on the start-up order of
// other globals.
std::string& PendingId() {
  static std::string id;
  return id;
}

/// An id names a file of the library: no path of its own.
bool PlainId(const std::string& id) {
  return !id.empty() && id.find('/') == std::string::npos && id != "." && id != "..";
}

}  // namespace

const std::string& Pending() { return PendingId(); }
void SetPending(std::string id) { PendingId() = std::move(id); }
void ClearPending() { PendingId().clear(); }

std::vector<DiamondLevel> All() {
  std::vector<DiamondLevel> levels;
  for (engine::PicturePtr& picture : DiamondColorUtility::GetAllSavedTextures()) levels.emplace_back(std::move(picture));
  return levels;
}

DiamondLevel Find(const std::string& id) {
  if (!PlainId(id)) return {};
  const fs::path file = fs::path(DiamondColorUtility::Folder()) / (id + ".png");
  return DiamondLevel(DiamondColorUtility::LoadSavedTexture(file.string()));
}

bool Remove(const std::string& id) {
  const fs::path file = fs::path(DiamondColorUtility::Folder()) / (id + ".png");
  std::error_code ec;
  // The id is checked before the file is touched. Removing a missing file returns false with ec
  // clear, so the warning then carries no system message.
  if (!PlainId(id) || !fs::remove(file, ec)) {
    engine::log::Warning("There is no picture " + id + " to remove" + (ec ? ": " + ec.message() : ""));
    return false;
  }
  DiamondSaveData save = DiamondData::LoadLevelData();
  const auto before = save.levelStates.size();
  save.levelStates.erase(std::remove_if(save.levelStates.begin(), save.levelStates.end(),
                                        [&](const DiamondLevelState& s) { return s.levelID == id; }),
                         save.levelStates.end());
  // A picture that had no saved state causes no write of the save file.
  if (save.levelStates.size() != before) DiamondData::SaveLevelData(save);
  if (Pending() == id) ClearPending();
  engine::log::Info("Removed the picture " + id);
  return true;
}

}  // namespace facet::photo_levels
