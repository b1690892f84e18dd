#pragma once
// A level's title for the player, made from its id: "cat_face" reads "Cat face".
#include <string>

namespace facet {

std::string LevelTitle(const std::string& levelID);

}  // namespace facet
