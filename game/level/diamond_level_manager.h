#pragma once
// The progression rules over a catalogue and the saved progress: groups of 6 levels, which groups
// are locked, which level comes next, and the repair of stored level states. Also the index
// arithmetic that ties pixels and sections to integers (x + y * W, y from the top).
#include <utility>

#include "game/level/diamond_level_definitions.h"
#include "game/level/diamond_save_data.h"

namespace facet {

class DiamondLevelManager {
 public:
  DiamondLevelManager() = delete;

  /// Levels per group.
  static constexpr int LEVELS_PER_SECTION = 6;
  /// Completed levels of a group that open the next group.
  static constexpr int LEVELS_REQUIRED_TO_UNLOCK = 4;

  static int GetGroupForLevel(int levelIndex);
  static int GetStartIndexForGroup(int groupIndex);
  /// Levels of the group (that exist in the catalogue) whose state is completed or previouslyCompleted.
  static int GetNumberCompletedInGroup(int groupIndex, DiamondSaveData& data, const DiamondLevelDefinitions& definitions);
  /// Levels of the group (that exist in the catalogue) with at least one placed pixel.
  static int GetNumberStartedInGroup(int groupIndex, DiamondSaveData& data, const DiamondLevelDefinitions& definitions);
  static bool IsGroupLocked(int groupIndex, DiamondSaveData& data, const DiamondLevelDefinitions& definitions);
  /// The level to play after `currentLevel` (the first not previouslyCompleted from `currentLevel` on).
  static int GetNextLevelIndex(int currentLevel, DiamondSaveData& data, const DiamondLevelDefinitions& definitions);
  /// The level to play after skipping `currentLevel` (not finished): the level GetNextLevelIndex
  /// would give had it been finished, passing over it. A group the skip did not open stays shut.
  static int GetLevelIndexAfterSkip(int currentLevel, DiamondSaveData& data, const DiamondLevelDefinitions& definitions);
  /// Whether the level may start without the gallery: not video-locked (or unlocked) and never finished.
  static bool CanAutoplayLevel(int levelIndex, DiamondSaveData& data, const DiamondLevelDefinitions& definitions);
  /// The first level that can be played now and is not finished: available, in an open group
  /// (0 when there is none).
  static int FirstPlayableUnfinished(DiamondSaveData& data, const DiamondLevelDefinitions& definitions);
  /// The stored last and next level ("LAST_LEVEL", "NXL") were reckoned in the catalogue of their
  /// time: one that does not fit this catalogue (outside it, unavailable, or in a locked group)
  /// is set to FirstPlayableUnfinished, with a warning.
  static void FitStoredLevels(DiamondSaveData& data, const DiamondLevelDefinitions& definitions);
  static bool IsFirstPlay(const DiamondSaveData& data);
  static int GetLevelsCompleted(const DiamondSaveData& data);
  /// Sets `unlocked` on the state of level `name` and saves the record at once.
  static void UnlockLevel(DiamondSaveData& data, std::string_view name);
  /// Records sections whose pixels are all placed, and completes the level when every section is
  /// done. True when nothing had to change.
  static bool ValidateLevelState(DiamondLevelState& state, const DiamondLevel& level);

  static int GetPixelIndexFor(int x, int y, int width, int height);
  /// (column, row counted from the bottom) of pixel index `i` in a picture of width x height.
  static std::pair<int, int> GetCoordinateForPixel(int i, int width, int height);
  static int GetIndexForSection(int sx, int sy, int width, int height);
  /// (column, row from the top) of the first tile of section `section`.
  static std::pair<int, int> GetCoordinateForSection(int section, int width, int height);

 private:
  static bool AreSectionPixelsCompleted(DiamondLevelState& state, int section, int levelWidth, int levelHeight);
};

}  // namespace facet
