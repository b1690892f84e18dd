#pragma once
// A level's title for the player, made from its id: "cat_face" reads "Cat face".
#include <string>

namespace facet {

std::string LevelTitle(const std::string& levelID);

/// The title as the player reads it: LevelTitle in the language in use (context "picture title";
/// the build adds every shipped title to the translations' template).
std::string PictureTitle(const std::string& levelID);

}  // namespace facet
