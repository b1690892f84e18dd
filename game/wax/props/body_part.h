#pragma once
// BodyPart: one choosable part of a character dressing screen: its name, the objects that can be
// worn there, the buttons that step through them, the label that shows the name, the one worn
// now and whether it shows under a suit.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace facet {

struct BodyPart {
  std::string bodyName;
  std::vector<engine::Ref<engine::GameObject>> bodyParts;
  engine::Ref<engine::Button> nextBodyPart;
  engine::Ref<engine::Button> previosBodyPart;
  engine::Ref<engine::Text> bodyNameDisplay;
  int currentIndex = 0;
  bool visibleInSuit = false;
};

}  // namespace facet
