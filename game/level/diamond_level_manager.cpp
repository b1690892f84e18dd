/*
 * Decides which level can be played next from the catalogue and the save record, and brings saved
 * states and stored level numbers into line with them. The functions keep no state of their own:
 * group counts feed the lock test, and the lock test feeds the choice of the next level. Most take
 * the record as non-const because looking up a level without a state appends an empty one. Only
 * the unlocking of a level and the fitting of stored levels write to the preference store; the
 * other changes stay in the caller's objects.
 */
#include "game/level/diamond_level_manager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "game/level/diamond_data.h"

namespace facet {

namespace {

// Calls `fn(level)` for each level of group `groupIndex` that exists in the catalogue.
template <class Fn>
void ForEachLevelInGroup(int groupIndex, const DiamondLevelDefinitions& definitions, Fn fn) {
  // The product is taken in 64 bits so a huge group index cannot overflow. In a catalogue of 8
  // levels, group 1 spans 6 to 11 and only 6 and 7 are visited.
  const int64_t start = int64_t{groupIndex} * DiamondLevelManager::LEVELS_PER_SECTION;
  for (int64_t i = start; i < start + DiamondLevelManager::LEVELS_PER_SECTION; ++i) {
    if (i >= 0 && i < definitions.Count()) fn(definitions.diamondLevels[static_cast<size_t>(i)]);
  }
}

// Both flags count because resetting progress clears `completed` but keeps `previouslyCompleted`,
// so replaying a finished level does not take it out of its group's count.
bool IsDone(const DiamondLevelState& state) { return state.completed || state.previouslyCompleted; }

}  // namespace

// Division truncates toward zero, so levels 0 to 5 give group 0, and so do -1 to -5; callers that
// index with the level must check its sign themselves.
int DiamondLevelManager::GetGroupForLevel(int levelIndex) { return levelIndex / LEVELS_PER_SECTION; }

int DiamondLevelManager::GetStartIndexForGroup(int groupIndex) { return groupIndex * LEVELS_PER_SECTION; }

int DiamondLevelManager::GetNumberCompletedInGroup(int groupIndex, DiamondSaveData& data,
                                                   const DiamondLevelDefinitions& definitions) {
  int count = 0;
  ForEachLevelInGroup(groupIndex, definitions, [&](const DiamondLevel& level) {
    if (IsDone(data.GetStateFor(level.LevelID()))) ++count;
  });
  return count;
}

int DiamondLevelManager::GetNumberStartedInGroup(int groupIndex, DiamondSaveData& data,
                                                 const DiamondLevelDefinitions& definitions) {
  int count = 0;
  ForEachLevelInGroup(groupIndex, definitions, [&](const DiamondLevel& level) {
    const DiamondLevelState& state = data.GetStateFor(level.LevelID());
    // An entry with an empty pixel list does not make a level started, so the entries are
    // inspected rather than just counted.
    const bool started = std::any_of(state.pixelOrder.begin(), state.pixelOrder.end(),
                                     [](const PixelOrderEntry& e) { return !e.entries.empty(); });
    if (started) ++count;
  });
  return count;
}

// Group 0 is open, as is a group listed in `unlockedGroups`. Any other group opens through a
// finished or started level of its own, or through four finished levels in the group before: with
// three of levels 0 to 5 done and group 1 untouched, group 1 is locked.
bool DiamondLevelManager::IsGroupLocked(int groupIndex, DiamondSaveData& data, const DiamondLevelDefinitions& definitions) {
  if (groupIndex == 0) return false;
  if (std::find(data.unlockedGroups.begin(), data.unlockedGroups.end(), groupIndex) != data.unlockedGroups.end()) {
    return false;
  }
  return GetNumberCompletedInGroup(groupIndex, data, definitions) <= 0 &&
         GetNumberStartedInGroup(groupIndex, data, definitions) <= 0 &&
         GetNumberCompletedInGroup(groupIndex - 1, data, definitions) < LEVELS_REQUIRED_TO_UNLOCK;
}

namespace {

/// GetNextLevelIndex, optionally passing over `currentLevel` itself (a skipped level).
int NextLevelFrom(int currentLevel, bool passOverCurrent, DiamondSaveData& data,
                  const DiamondLevelDefinitions& definitions) {
  // A candidate must be available and not finished before. The index is used unchecked, so both
  // loops below keep it within the catalogue.
  const auto open = [&](int i) {
    return !(passOverCurrent && i == currentLevel) && definitions.diamondLevels[static_cast<size_t>(i)].Available() &&
           !data.GetStateFor(definitions.diamondLevels[static_cast<size_t>(i)].LevelID()).previouslyCompleted;
  };
  const int groupCurrent = DiamondLevelManager::GetGroupForLevel(currentLevel);
  const int groupNext = DiamondLevelManager::GetGroupForLevel(currentLevel + 1);
  // The search runs forward when the following level shares the group or its group is open. It
  // begins at the current level itself, so an unfinished one is returned again unless it is being
  // skipped.
  if (groupCurrent == groupNext || !DiamondLevelManager::IsGroupLocked(groupNext, data, definitions)) {
    for (int i = std::max(0, currentLevel); i < definitions.Count(); ++i)
      if (open(i)) return i;
    return 0;
  }
  // The next group is shut, so the search goes back to the start of this one: from level 11 with
  // group 2 locked, it tries 6 to 11 and finds levels left unfinished earlier.
  const int start = DiamondLevelManager::GetStartIndexForGroup(groupCurrent);
  for (int i = std::max(0, start); i < start + DiamondLevelManager::LEVELS_PER_SECTION && i < definitions.Count(); ++i)
    if (open(i)) return i;
  // Only a skipped level is left in its group: it is played again.
  if (passOverCurrent) return currentLevel;
  // Six finished levels would have opened the next group, so a full group of available levels does
  // not get here.
  engine::log::Error("THIS SHOULD NEVER HAPPEN");
  return start;
}

}  // namespace

int DiamondLevelManager::GetNextLevelIndex(int currentLevel, DiamondSaveData& data,
                                           const DiamondLevelDefinitions& definitions) {
  return NextLevelFrom(currentLevel, false, data, definitions);
}

int DiamondLevelManager::GetLevelIndexAfterSkip(int currentLevel, DiamondSaveData& data,
                                                const DiamondLevelDefinitions& definitions) {
  return NextLevelFrom(currentLevel, true, data, definitions);
}

bool DiamondLevelManager::CanAutoplayLevel(int levelIndex, DiamondSaveData& data,
                                           const DiamondLevelDefinitions& definitions) {
  // The range is tested first because GetLevel would quietly answer with the first level for a bad
  // index.
  if (levelIndex < 0 || levelIndex >= definitions.Count()) {
    engine::log::Error("CanAutoplayLevel: level index " + std::to_string(levelIndex) + " is outside the catalogue");
    return false;
  }
  if (!definitions.diamondLevels[static_cast<size_t>(levelIndex)].Available()) return false;
  const bool needsVideo = definitions.GetLevel(levelIndex).requiresRewardedVideo;
  const DiamondLevelState& state = data.GetStateFor(definitions.diamondLevels[static_cast<size_t>(levelIndex)].LevelID());
  return (!needsVideo || state.unlocked) && !state.previouslyCompleted;
}

// A result of 0 can mean level 0 itself or that nothing qualifies; callers cannot tell the two
// apart.
int DiamondLevelManager::FirstPlayableUnfinished(DiamondSaveData& data, const DiamondLevelDefinitions& definitions) {
  for (int i = 0; i < definitions.Count(); ++i) {
    const DiamondLevel& level = definitions.diamondLevels[static_cast<size_t>(i)];
    if (level.Available() && !IsGroupLocked(GetGroupForLevel(i), data, definitions) &&
        !IsDone(data.GetStateFor(level.LevelID()))) {
      return i;
    }
  }
  return 0;
}

void DiamondLevelManager::FitStoredLevels(DiamondSaveData& data, const DiamondLevelDefinitions& definitions) {
  // With no levels nothing could fit, so the stored numbers are left as they are.
  if (definitions.Count() == 0) return;
  // The range test must come first, since it guards the indexing after it. A finished level still
  // fits; only its place, availability and group matter.
  const auto fits = [&](int i) {
    return i >= 0 && i < definitions.Count() && definitions.diamondLevels[static_cast<size_t>(i)].Available() &&
           !IsGroupLocked(GetGroupForLevel(i), data, definitions);
  };
  struct Stored {
    std::string_view key;
    int (*get)();
    void (*set)(int);
  };
  const Stored stored[] = {{DiamondData::kLastLevelKey, &DiamondData::LastPlayed, &DiamondData::SetLastPlayed},
                           {DiamondData::kNextLevelKey, &DiamondData::NextLevelIndex, &DiamondData::SetNextLevelIndex}};
  for (const Stored& s : stored) {
    const int value = s.get();
    if (fits(value)) continue;
    const int first = FirstPlayableUnfinished(data, definitions);
    engine::log::Warning("The stored level " + std::string(s.key) + " = " + std::to_string(value) +
                         " does not fit the catalogue of " + std::to_string(definitions.Count()) +
                         " levels (outside it, unavailable or locked); set to level " + std::to_string(first));
    s.set(first);
  }
}

bool DiamondLevelManager::IsFirstPlay(const DiamondSaveData& data) { return GetLevelsCompleted(data) == 0; }

int DiamondLevelManager::GetLevelsCompleted(const DiamondSaveData& data) {
  // Counts over the saved states rather than the catalogue, so it needs no lookup that would
  // append a state, and a state whose level has left the catalogue still counts.
  return static_cast<int>(std::count_if(data.levelStates.begin(), data.levelStates.end(), IsDone));
}

void DiamondLevelManager::UnlockLevel(DiamondSaveData& data, std::string_view name) {
  // The flag must be set before the save, which writes the whole record. A level with no state yet
  // gets one here.
  data.GetStateFor(name).unlocked = true;
  DiamondData::SaveLevelData(data);
}

bool DiamondLevelManager::ValidateLevelState(DiamondLevelState& state, const DiamondLevel& level) {
  // A layout with a zero dimension has no sections to walk, and the all-done test below would
  // otherwise hold for it.
  if (state.width == 0 || state.height == 0) return true;
  if (!level.texture || level.texture->Empty()) {
    engine::log::Warning("Cannot check the saved state of " + state.levelID + ": the level has no picture");
    return true;
  }
  const int W = level.texture->Width();
  const int H = level.texture->Height();
  // A stored layout that does not cover the picture exactly (a damaged or crafted save) is left
  // alone: walking it would read sections that do not exist, or complete a level from the few
  // pixels a smaller layout covers.
  if (state.width <= 0 || state.height <= 0 || state.sectionWidth <= 0 || state.sectionHeight <= 0 ||
      int64_t{state.width} * state.sectionWidth != W || int64_t{state.height} * state.sectionHeight != H) {
    engine::log::Warning("The saved layout of " + state.levelID + " does not fit its " + std::to_string(W) + "x" +
                         std::to_string(H) + " picture; left unchanged");
    return true;
  }
  bool changed = false;
  bool allDone = true;
  for (int col = 0; col < state.width; ++col) {
    for (int row = 0; row < state.height; ++row) {
      // A section's id is the pixel index of its top-left corner. In a picture 32 wide with 8x8
      // sections, column 1, row 2 gives 8 + 16 * 32 = 520.
      const int id = col * state.sectionWidth + row * state.sectionHeight * W;
      const bool placed = AreSectionPixelsCompleted(state, id, W, H);
      const bool recorded = state.IsSectionCompleted(id);
      if (!recorded && placed) {
        state.SetSectionCompleted(id);
        changed = true;
      }
      // A recorded section counts as done without its pixels being looked at again.
      allDone = allDone && (recorded || placed);
    }
  }
  // SetCompleted also sets `previouslyCompleted`, which makes the next-level search pass over this
  // level. False reports that the state was altered.
  if (allDone && !state.completed) {
    state.SetCompleted(true);
    return false;
  }
  return !changed;
}

bool DiamondLevelManager::AreSectionPixelsCompleted(DiamondLevelState& state, int section, int levelWidth, int) {
  if (state.IsSectionCompleted(section)) return true;
  // Undoes the corner index: 520 in a picture 32 wide gives x = 8 and y = 16, so columns 8 to 15
  // and rows 16 to 23 are checked.
  const int x = section % levelWidth;
  const int y = section / levelWidth;
  for (int i = x; i < x + state.sectionWidth; ++i) {
    for (int j = y; j < y + state.sectionHeight; ++j) {
      // ContainsPixel first brings the pixel cache up to date with the placements, which is why
      // the state cannot be const.
      if (!state.ContainsPixel(i + j * levelWidth)) return false;
    }
  }
  return true;
}

int DiamondLevelManager::GetPixelIndexFor(int x, int y, int width, int) { return x + y * width; }

std::pair<int, int> DiamondLevelManager::GetCoordinateForPixel(int i, int width, int height) {
  // A zero width would divide by zero below.
  if (width <= 0) {
    engine::log::Error("GetCoordinateForPixel: picture width " + std::to_string(width) + " is not positive");
    return {0, 0};
  }
  // The row is flipped to count from the bottom: index 23 in a 10x8 picture is column 3, row 8 - 2
  // - 1 = 5. GetPixelIndexFor expects rows from the top, so this pair cannot be passed straight
  // back to it.
  return {i % width, height - (i / width) - 1};
}

int DiamondLevelManager::GetIndexForSection(int sx, int sy, int width, int) { return sx + sy * width; }

std::pair<int, int> DiamondLevelManager::GetCoordinateForSection(int section, int width, int) {
  if (width <= 0) {
    engine::log::Error("GetCoordinateForSection: picture width " + std::to_string(width) + " is not positive");
    return {0, 0};
  }
  // No flip here, so GetIndexForSection turns the pair back into the same id.
  return {section % width, section / width};
}

}  // namespace facet
