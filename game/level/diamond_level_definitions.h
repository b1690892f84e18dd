#pragma once
// The level catalogue: an ordered list of level pictures, each optionally locked behind a rewarded
// video. A level's position is its level index; its picture's asset name is its level id.
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/picture.h"

namespace facet {

struct DiamondLevel {
  DiamondLevel() = default;
  DiamondLevel(engine::PicturePtr picture, bool requiresVideo = false)
      : texture(std::move(picture)), requiresRewardedVideo(requiresVideo) {}

  /// The level picture; its `name` (the file name without extension) is the level id.
  engine::PicturePtr texture;
  /// The level must be unlocked with a rewarded video before it can be played.
  bool requiresRewardedVideo = false;
  /// The theme the gallery files the level under ("Animals", "Food", ...); empty for none.
  std::string theme;
  /// Why the level cannot be played (its picture or its catalogue entry is bad); empty when it
  /// can. Such a level keeps its place (the levels after it keep their indices), has no picture,
  /// shows as unavailable and is passed over when the next level is chosen.
  std::string unavailable;
  /// The id of an unavailable level as its catalogue entry gives it (when it gives one).
  std::string unavailableID;

  /// The level id: the picture's asset name (for an unavailable level, unavailableID).
  const std::string& LevelID() const;
  /// Whether the level can be played: it has a picture and nothing is wrong with it.
  bool Available() const { return unavailable.empty() && texture && !texture->Empty(); }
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
