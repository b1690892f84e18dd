/*
 * Looks levels up by position or picture name over one ordered vector, each search a linear scan
 * in which the first match wins.
 */
#include "game/level/diamond_level_definitions.h"

#include "engine/core/log.h"
#include "engine/i18n/translate.h"

namespace facet {

const std::string& DiamondLevel::LevelID() const {
  return texture ? texture->name : unavailableID;
}

const DiamondLevel& DiamondLevelDefinitions::GetLevel(int index) const {
  if (diamondLevels.empty()) {
    // Static because the caller receives a reference, which must outlive this call.
    static const DiamondLevel kEmpty;
    engine::log::Error("The level catalogue is empty");
    return kEmpty;
  }
  // Index 0 fails the first test and still gets front(), the level it names.
  if (index < 1 || index >= Count()) return diamondLevels.front();
  return diamondLevels[static_cast<size_t>(index)];
}

// The result is one above the position GetLevel takes: the first level's id gives 1, leaving 0 for
// an unknown id.
int DiamondLevelDefinitions::GetIndexForLevel(std::string_view missionID) const {
  for (size_t i = 0; i < diamondLevels.size(); ++i) {
    if (diamondLevels[i].LevelID() == missionID) return static_cast<int>(i) + 1;
  }
  return 0;
}

const DiamondLevel* DiamondLevelDefinitions::GetLevelByID(std::string_view levelID) const {
  for (const DiamondLevel& level : diamondLevels) {
    if (level.LevelID() == levelID) return &level;
  }
  return nullptr;
}

std::string DiamondLevelDefinitions::GetGroupNameFor(int index) const {
  // TRANSLATORS: the title of a group of levels in the gallery: Level 1, Level 2...
  return engine::i18n::Fill(Tr("Level {number}"), {{"number", std::to_string(static_cast<long long>(index) + 1)}});
}

}  // namespace facet
