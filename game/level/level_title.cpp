/*
 * Turns level ids into readable titles and looks those up for translation.
 */
#include "game/level/level_title.h"

#include "engine/i18n/translate.h"

namespace facet {

// Separator runs become one space, and those at either end vanish: "__big-_cat_" gives "Big cat".
std::string LevelTitle(const std::string& levelID) {
  std::string title;
  title.reserve(levelID.size());
  for (char c : levelID) {
    const bool gap = c == '_' || c == '-' || c == ' ';
    if (gap) {
      if (!title.empty() && title.back() != ' ') title += ' ';
      continue;
    }
    title += c;
  }
  while (!title.empty() && title.back() == ' ') title.pop_back();
  // Only a to z is raised; other first characters stay as they are.
  if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') title[0] = static_cast<char>(title[0] - 'a' + 'A');
  return title;
}

std::string PictureTitle(const std::string& levelID) {
  return TrMarkedC("picture title", LevelTitle(levelID).c_str());
}

}  // namespace facet
