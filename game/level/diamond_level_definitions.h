#pragma once
// The level catalogue: an ordered list of level pictures, each optionally locked behind a rewarded
// video. A level's position is its level index; its picture's asset name is its level id.
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/picture.h"

namespace facet {

struct DiamondLevel {
  /// The level picture; its `name` (the file name without extension) is the level id.
  engine::PicturePtr texture;
  /// The level must be unlocked with a rewarded video before it can be played.
  bool requiresRewardedVideo = false;

  /// The level id: the picture's asset name ("" without a picture).
  const std::string& LevelID() const;
};

class DiamondLevelDefinitions {
 public:
  std::vector<DiamondLevel> diamondLevels;
  /// Group titles as the catalogue carries them; the game titles groups with GetGroupNameFor.
  std::vector<std::string> groupNames;

  /// The level at `index`; an index past the end or below 1 gives the first level (an empty level,
  /// with an error logged, when the catalogue is empty).
  const DiamondLevel& GetLevel(int index) const;
  /// 1 + the position of the first level with this id, or 0 when there is none.
  int GetIndexForLevel(std::string_view missionID) const;
  /// The first level with this id, or null.
  const DiamondLevel* GetLevelByID(std::string_view levelID) const;
  /// "Level " + (index + 1).
  std::string GetGroupNameFor(int index) const;

  int Count() const { return static_cast<int>(diamondLevels.size()); }
};

}  // namespace facet
