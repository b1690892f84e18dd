/*
 * Shares the keyboard between the painting board and the focus ring, frame by frame. Update asks
 * BoardKeys to act on the keys, and its answer decides both whether the ring is enabled and
 * whether ReleaseBoard drops what the board still holds. Tool and colour keys go through the
 * buttons' own HandleClick, so they have the effects of a click.
 */
#include "game/hud/diamond_hud_keys.h"

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/focus_navigator.h"
#include "game/flow/diamond_game_manager.h"
#include "game/hud/diamond_button.h"
#include "game/hud/diamond_tool_selection.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_texture.h"
#include "game/painting/diamond_tool.h"

namespace facet {
namespace {

using engine::Key;

// Paired by index with kToolKeyModes, so both tables need the same length and order: Num4 is index
// 3 and gives Tri_Vertical.
constexpr Key kToolKeys[] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4, Key::Num5};
constexpr DiamondToolMode kToolKeyModes[] = {DiamondToolMode::Single, DiamondToolMode::Vertical,
                                             DiamondToolMode::Horizontal, DiamondToolMode::Tri_Vertical,
                                             DiamondToolMode::Tri_Horizontal};

void ChooseTool(DiamondUI& hud, DiamondToolMode mode) {
  for (const engine::Ref<DiamondToolButton>& ref : hud.toolButtons)
    if (DiamondToolButton* button = ref.Get(); button && button->toolMode == mode) button->HandleClick();
}

}  // namespace

void DiamondHudKeys::Update() {
  const engine::Input& input = engine::GetInput();
  const bool confirmHeld = input.GetKey(Key::Enter) || input.GetKey(Key::Space);
  // Only a frame with both keys up arms them. If Enter is still held when the board takes over,
  // hadBoard_ is false and armed_ becomes false; it stays so until the release, and the next press
  // then counts.
  if (!hadBoard_ || !confirmHeld) armed_ = !confirmHeld;
  const bool board = BoardKeys();
  hadBoard_ = board;
  engine::Focus().SetEnabled(!board);
  if (!board) ReleaseBoard();
}

// Update no longer runs once disabled, so a ring it had switched off would stay off without this.
void DiamondHudKeys::OnDisable() {
  ReleaseBoard();
  engine::Focus().SetEnabled(true);
}

void DiamondHudKeys::ReleaseBoard() {
  sectionChoice_.Hide();
  arrows_.Reset();
  if (DiamondGameManager* game = DiamondGameManager::Instance())
    if (DiamondTool* tool = game->Tool()) tool->SetKeyHold(false);
}

bool DiamondHudKeys::BoardKeys() {
  const engine::Input& input = engine::GetInput();
  DiamondUI* hud = DiamondUI::Instance();
  DiamondGameManager* game = DiamondGameManager::Instance();
  if (!hud || !game || game->LockForAd() || hud->PopupOpen() || hud->PowerUpOfferShown()) return false;
  const DiamondGameState state = game->GetGameState();
  const bool choosing = state == DiamondGameState::Select_Section;
  const bool painting = state == DiamondGameState::Paint_Section && !hud->BombMode();
  if (!choosing && !painting) return false;
  if (input.GetKeyDown(Key::H)) {
    onButtons_ = !onButtons_;
    if (onButtons_) {
      ReleaseBoard();
      // Enabled here already, because Update sets the ring's state only after BoardKeys has
      // returned.
      engine::Focus().SetEnabled(true);
      engine::Focus().Engage();
    } else {
      engine::Focus().Disengage();
    }
  }
  if (onButtons_) return false;
  // A pointer press hands the board back to the pointer; the keys take it again at their next press.
  const glm::ivec2 step = arrows_.Step(input, engine::GetTime().unscaledDeltaTime);
  if (choosing) {
    if (DiamondTexture* canvas = game->Texture())
      sectionChoice_.Step(*canvas, step, armed_ && (input.GetKeyDown(Key::Enter) || input.GetKeyDown(Key::Space)));
    return true;
  }
  sectionChoice_.Hide();
  DiamondTool* tool = game->Tool();
  if (!tool) return true;
  // The cursor moves along one axis per step, and horizontal wins: (1, 1) becomes (1, 0).
  if (step != glm::ivec2(0)) tool->KeyStep(step.x != 0 ? glm::ivec2(step.x, 0) : step);
  tool->SetKeyHold(armed_ && (input.GetKey(Key::Space) || input.GetKey(Key::Enter)));
  PaintKeys();
  return true;
}

// Relies on BoardKeys having found the HUD and the game manager; neither is checked again here.
void DiamondHudKeys::PaintKeys() {
  const engine::Input& input = engine::GetInput();
  DiamondUI* hud = DiamondUI::Instance();
  const DiamondTool* tool = DiamondGameManager::Instance()->Tool();
  if (tool && tool->CurrentMode() == DiamondToolMode::RV_Rainbow) return;

  for (size_t k = 0; k < std::size(kToolKeys); ++k)
    if (input.GetKeyDown(kToolKeys[k])) ChooseTool(*hud, kToolKeyModes[k]);
  if (input.GetKeyDown(Key::T) && tool) {
    // The next of the five painting modes, round.
    size_t at = 0;
    for (size_t k = 0; k < std::size(kToolKeyModes); ++k)
      if (kToolKeyModes[k] == tool->CurrentMode()) at = k;
    // Wraps round: Tri_Horizontal at 4 leads to 5 % 5 = 0, Single. A mode outside the table leaves
    // at on 0, so Vertical follows.
    ChooseTool(*hud, kToolKeyModes[(at + 1) % std::size(kToolKeyModes)]);
  }
  const bool shift = input.GetKey(Key::LeftShift) || input.GetKey(Key::RightShift);
  const bool next = input.GetKeyDown(Key::E) || (input.GetKeyDown(Key::Tab) && !shift);
  const bool previous = input.GetKeyDown(Key::Q) || (input.GetKeyDown(Key::Tab) && shift);
  if (next || previous)
    if (DiamondButton* button = hud->GetNextUnfinishedButton(previous)) button->HandleClick();
}

}  // namespace facet
