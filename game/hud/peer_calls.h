#pragma once
// The two calls of the bomb power-up from the HUD into the placement tool. The bomb's tool side
// (its approach and blast) is built after the HUD: until the tool has these members each call
// logs that the bomb cannot run in this build and does nothing.
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace facet::hud_peer {

inline void Missing(std::string_view what) {
  engine::log::Warning("The bomb needs " + std::string(what) + ", which this build of the tool does not have");
}

template <class Tool>
void ToolBeginBombProcess(Tool* tool) {
  if constexpr (requires { tool->BeginBombProcess(); }) {
    if (tool) tool->BeginBombProcess();
  } else {
    if (tool) Missing("DiamondTool::BeginBombProcess");
  }
}

template <class Tool>
void ToolTriggerBombEffect(Tool* tool) {
  if constexpr (requires { tool->TriggerBombEffect(); }) {
    if (tool) tool->TriggerBombEffect();
  } else {
    if (tool) Missing("DiamondTool::TriggerBombEffect");
  }
}

}  // namespace facet::hud_peer
