#include "game/hud/hud_board_area.h"

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "game/hud/board_area.h"
#include "game/hud/diamond_tool_selection.h"
#include "game/hud/diamond_ui.h"

namespace facet {
namespace {

engine::RectTransform* RectOf(engine::Transform* t) {
  return t ? t->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

BoardArea* AddHudBoardArea(DiamondUI& hud) {
  auto* area = hud.gameObject().AddComponent<BoardArea>();
  if (engine::Button* back = hud.button_Back.Get()) {
    engine::Transform* topBar = back->transform().parent();
    area->AddBar(RectOf(topBar), ScreenEdge::Top);
    if (topBar) area->bounds = RectOf(topBar->parent());
  }
  if (engine::Button* skip = hud.button_Skip.Get()) area->AddBar(RectOf(&skip->transform()), ScreenEdge::Top);
  area->AddBar(RectOf(hud.transform_SelectionBarShow.Get()), ScreenEdge::Bottom);
  // The tool toggle: its row (and, upright, the tool row beside it) stands above the colour bar.
  if (DiamondToolSelection* tools = hud.panel_ToolSelection.Get()) area->AddBar(RectOf(&tools->transform()), ScreenEdge::Bottom);
  // In a landscape window the celebration's words and buttons stand beside the picture.
  if (engine::GameObject* words = hud.panel_Finished.Get()) area->AddBar(RectOf(&words->transform()), ScreenEdge::Left, true);
  if (engine::Button* next = hud.button_NextLevel.Get()) area->AddBar(RectOf(&next->transform()), ScreenEdge::Right, true);
  return area;
}

}  // namespace facet
