#include "game/hud/diamond_hud_keys.h"

#include "engine/input/input.h"
#include "game/flow/diamond_game_manager.h"
#include "game/hud/diamond_button.h"
#include "game/hud/diamond_tool_selection.h"
#include "game/hud/diamond_ui.h"
#include "game/painting/diamond_tool.h"

namespace facet {
namespace {

constexpr engine::Key kToolKeys[] = {engine::Key::Num1, engine::Key::Num2, engine::Key::Num3, engine::Key::Num4,
                                     engine::Key::Num5};
constexpr DiamondToolMode kToolKeyModes[] = {DiamondToolMode::Single, DiamondToolMode::Vertical,
                                             DiamondToolMode::Horizontal, DiamondToolMode::Tri_Vertical,
                                             DiamondToolMode::Tri_Horizontal};

}  // namespace

void DiamondHudKeys::Update() {
  const engine::Input& input = engine::GetInput();
  DiamondUI* hud = DiamondUI::Instance();
  DiamondGameManager* game = DiamondGameManager::Instance();
  if (!hud || !game || game->GetGameState() != DiamondGameState::Paint_Section || game->LockForAd() ||
      hud->BombMode() || hud->PopupOpen())
    return;
  const DiamondTool* tool = game->Tool();
  if (tool && tool->CurrentMode() == DiamondToolMode::RV_Rainbow) return;

  for (size_t k = 0; k < std::size(kToolKeys); ++k) {
    if (!input.GetKeyDown(kToolKeys[k])) continue;
    for (const engine::Ref<DiamondToolButton>& ref : hud->toolButtons)
      if (DiamondToolButton* button = ref.Get(); button && button->toolMode == kToolKeyModes[k]) button->HandleClick();
  }
  if (input.GetKeyDown(engine::Key::Tab))
    if (DiamondButton* next = hud->GetNextUnfinishedButton()) next->HandleClick();
}

}  // namespace facet
