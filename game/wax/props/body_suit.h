#pragma once
// BodySuit: a named outfit of a character dressing screen, the objects it puts on.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace facet {

struct BodySuit {
  std::string suitName;
  std::vector<engine::Ref<engine::GameObject>> suitParts;
};

}  // namespace facet
