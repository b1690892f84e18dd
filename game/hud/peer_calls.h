#pragma once
// Calls from the HUD into the placement tool and the game controller, made through templates so
// that each call compiles to the peer's member when the peer has it, and to a logged no-op while
// that member is not part of the build yet (the tool and the controller grow alongside the HUD).
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/log.h"
#include "game/painting/diamond_tool_mode.h"

namespace facet::hud_peer {

inline void Missing(std::string_view what) {
  engine::log::Warning(std::string("The HUD calls ") + std::string(what) + ", which this build does not have");
}

template <class Tool>
void ToolSetColor(Tool* tool, const engine::Color& c) {
  if constexpr (requires { tool->SetColor(c); }) {
    if (tool) tool->SetColor(c);
  }
}

template <class Tool>
void ToolSetToolMode(Tool* tool, DiamondToolMode mode) {
  if constexpr (requires { tool->SetToolMode(mode); }) {
    if (tool) tool->SetToolMode(mode);
  }
}

template <class Tool>
DiamondToolMode ToolCurrentMode(Tool* tool) {
  if constexpr (requires { tool->CurrentMode(); }) {
    return tool ? static_cast<DiamondToolMode>(tool->CurrentMode()) : DiamondToolMode::Single;
  } else {
    return DiamondToolMode::Single;
  }
}

template <class Tool>
void ToolPlayCompletionEffect(Tool* tool) {
  if constexpr (requires { tool->PlayCompletionEffect(); }) {
    if (tool) tool->PlayCompletionEffect();
  } else {
    if (tool) Missing("DiamondTool::PlayCompletionEffect");
  }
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

template <class Game, class Section>
void HandleColorBegun(Game* game, int v, Section* s) {
  if constexpr (requires { game->HandleColorBegun(v, s); }) game->HandleColorBegun(v, s);
}

template <class Game, class Section>
void HandleColorCompleted(Game* game, int v, Section* s) {
  if constexpr (requires { game->HandleColorCompleted(v, s); }) {
    game->HandleColorCompleted(v, s);
  } else {
    game->SaveData();
  }
}

template <class Game, class Section>
void HandleSectionCompleted(Game* game, Section* s) {
  if constexpr (requires { game->HandleSectionCompleted(s); }) {
    game->HandleSectionCompleted(s);
  } else {
    Missing("DiamondGameManager::HandleSectionCompleted");
  }
}

template <class Game>
bool ShouldShowSegmentInterstitial(Game* game) {
  if constexpr (requires { game->ShouldShowSegmentInterstitial(); }) {
    return game->ShouldShowSegmentInterstitial();
  } else {
    return false;
  }
}

template <class Game>
void PlaySegmentAd(Game* game) {
  if constexpr (requires { game->PlaySegmentAd(); }) game->PlaySegmentAd();
}

/// `fallback()` answers the same question from the level rules while the controller lacks it.
template <class Game, class Fallback>
int GetNextLevelIndex(Game* game, Fallback fallback) {
  if constexpr (requires { game->GetNextLevelIndex(); }) {
    return game->GetNextLevelIndex();
  } else {
    return fallback();
  }
}

template <class Game, class Fallback>
bool CanAutoplayCurrentLevel(Game* game, Fallback fallback) {
  if constexpr (requires { game->CanAutoplayCurrentLevel(); }) {
    return game->CanAutoplayCurrentLevel();
  } else {
    return fallback();
  }
}

}  // namespace facet::hud_peer
