#pragma once
// The photo library's pictures as levels of their own ("My pictures"): never locked, never behind
// a video, outside the catalogue's groups, indices, "NXL" and next-level rule. A picture's id is
// its file name without extension; its saved state is a level state like any other, keyed by it.
// The game scene plays the pending photo level when one is set, else the catalogue level "NXL".
#include <string>
#include <vector>

#include "game/level/diamond_level_definitions.h"

namespace facet::photo_levels {

/// The photo level the next game scene plays, or "" for the catalogue's level.
const std::string& Pending();
void SetPending(std::string id);
void ClearPending();

/// Every picture of the photo library as a level, in the library's order.
std::vector<DiamondLevel> All();
/// The picture with this id as a level; a level without a picture when there is none.
DiamondLevel Find(const std::string& id);
/// Deletes the picture's file and its saved state. False (logged) when there is no such picture
/// or its file cannot be removed; the saved state then stays.
bool Remove(const std::string& id);

}  // namespace facet::photo_levels
