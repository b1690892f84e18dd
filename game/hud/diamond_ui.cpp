#include "game/hud/diamond_ui.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/flow/diamond_game_manager.h"
#include "game/level/diamond_texture.h"

namespace facet {

void DiamondUI::SetPalette(const std::vector<engine::Color>& palette) {
  for (size_t i = 0; i < palette.size(); ++i) {
    activeColors_.push_back(palette[i]);
    colorIndices_.emplace(palette[i], static_cast<int>(i));
  }
  if (!palette.empty()) SetColor(palette.front());
}

void DiamondUI::SetColor(const engine::Color& c) { currentColor_ = c; }

void DiamondUI::UpdateColorCount(const engine::Color&, int, DiamondTile*) {
  DiamondGameManager* game = DiamondGameManager::Instance();
  if (!game || game->GetGameState() != DiamondGameState::Paint_Section) return;
  if (DiamondTexture* canvas = game->Texture()) UpdateProgress(canvas->GetCompletion());
}

const engine::Template& DiamondUI::GetDiamondForColor(const engine::Color& c) {
  static const engine::Template kNone;
  if (prefab_Diamonds.empty()) {
    engine::log::Error("The HUD has no diamond models");
    return kNone;
  }
  auto it = diamond_Mapping_.find(c);
  if (it == diamond_Mapping_.end())
    it = diamond_Mapping_.emplace(c, engine::Rand().Range(0, static_cast<int>(prefab_Diamonds.size()))).first;
  return prefab_Diamonds[it->second];
}

}  // namespace facet
