#pragma once
// "My works": every painting the player finished (catalogue levels, the picture of the day, own
// pictures), in the order they were finished, kept under the preference "WORKS" as a JSON list
// of level ids. The saved-progress record is not touched.
//
// A picture shows once, as its latest finished painting. When a finished picture is started
// again, its finished painting is copied (placements and all) under the preference
// "WORK_COPIES", so that My works keeps showing it, with its view and time-lapse, while the new
// painting is under way; once the new painting is finished it takes the copy's card, at the end
// of the list.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/diamond_save_data.h"

namespace facet::my_works {

inline constexpr std::string_view kWorksKey = "WORKS";
inline constexpr std::string_view kCopiesKey = "WORK_COPIES";

/// The finished paintings' ids, first finished first (a damaged record reads as none).
std::vector<std::string> All();
/// Puts `levelID` at the end of the list (a picture finished again moves there from its old
/// place) and drops its kept copy, flushed at once. Returns whether the list changed.
bool RecordFinished(const std::string& levelID);
/// Keeps a copy of a finished painting that is about to be started over (an unfinished state
/// keeps nothing). Flushed at once.
void KeepCopy(const DiamondLevelState& finished);
/// The kept copy of `levelID`'s finished painting, if it is being painted again.
std::optional<DiamondLevelState> KeptCopy(std::string_view levelID);

}  // namespace facet::my_works
