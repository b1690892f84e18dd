#pragma once
// The desktop keys of the game scene: 1 to 5 choose the tool modes in the tool bar's order
// (single, vertical, horizontal, vertical three, horizontal three) and Tab selects the next
// colour of the section still to finish. They act only while a section is being painted, outside
// the power-ups, and not while an ad or a pop-up is up.
#include "engine/core/component.h"

namespace facet {

class DiamondHudKeys : public engine::Component {
 public:
  void Update() override;
};

}  // namespace facet
