#pragma once
// "My works": every painting the player finished (catalogue levels, the picture of the day, own
// pictures), in the order they were finished, kept under the preference "WORKS" as a JSON list
// of level ids. The saved-progress record is not touched.
#include <string>
#include <string_view>
#include <vector>

namespace facet::my_works {

inline constexpr std::string_view kWorksKey = "WORKS";

/// The finished paintings' ids, first finished first (a damaged record reads as none).
std::vector<std::string> All();
/// Adds `levelID` at the end when it is not kept yet (a painting keeps its first place when it
/// is finished again), flushed at once. Returns whether it was added.
bool RecordFinished(const std::string& levelID);

}  // namespace facet::my_works
