/*
 * Handles clicks on the tool buttons and slides the hub that carries them in and out. A click sets
 * the mode in the HUD and in the painting tool, then leaves a flag in DiamondUI that puts the bar
 * away at the next stroke. Show and Hide share one tween handle, and each kills the other's slide
 * before starting its own. visible_ names the state the hub is heading for, while isHiding_ holds
 * only as long as a slide-out runs.
 */
#include "game/hud/diamond_tool_selection.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/hud/diamond_ui.h"
#include "game/painting/diamond_tool.h"
#include "game/services/diamond_analytics.h"
#include "game/services/ground/diamond_effect_manager.h"

namespace facet {

void DiamondToolButton::Start() {
  if (engine::Button* b = button_Select.Get()) b->onClick.AddListener([this] { HandleClick(); });
}

void DiamondToolButton::SetToolMode() {
  if (toolMode == DiamondToolMode::RV_Bomb) return;
  if (DiamondUI* hud = DiamondUI::Instance()) hud->SetSelectedTool(this);
  if (DiamondTool* tool = engine::FindFirstObjectOfType<DiamondTool>(false)) tool->SetToolMode(toolMode);
}

void DiamondToolButton::HandleClick() {
  SetToolMode();
  if (DiamondAnalytics* analytics = DiamondAnalytics::Instance()) analytics->HandleToolChange();
  if (DiamondEffectManager* effects = DiamondEffectManager::Instance())
    effects->PlayEffect(DiamondEffectType::Tool_Selected);
  DiamondUI* hud = DiamondUI::Instance();
  if (!hud) return;
  // The flag is read when the next stroke starts, so the bar stays open for another choice until
  // then. The bomb goes to the HUD's power-up request instead.
  if (toolMode == DiamondToolMode::RV_Bomb)
    hud->HandleBombSelection();
  else
    hud->ShouldHideToolBar = true;
}

void DiamondToolButton::SetSelected() {
  if (engine::Image* h = image_Highlight.Get()) h->SetEnabled(true);
  if (engine::GameObject* on = selectedIcons.Get()) on->SetActive(true);
  if (engine::GameObject* off = unselectedIcons.Get()) off->SetActive(false);
}

void DiamondToolButton::SetDeselected() {
  if (engine::Image* h = image_Highlight.Get()) h->SetEnabled(false);
  if (engine::GameObject* on = selectedIcons.Get()) on->SetActive(false);
  if (engine::GameObject* off = unselectedIcons.Get()) off->SetActive(true);
}

void DiamondToolSelection::Start() {
  if (engine::Button* b = button_Toggle.Get()) b->onClick.AddListener([this] { ToggleVisibility(); });
  visible_ = true;
}

void DiamondToolSelection::ToggleVisibility() {
  // visible_ flips when a slide starts, not when it ends, so a click in the middle of a slide
  // turns the hub round.
  if (visible_)
    Hide(false);
  else
    Show(false);
}

void DiamondToolSelection::SetTool(DiamondToolMode mode) {
  // Each mapping is switched on or off, so a mode without a mapping leaves no icon showing.
  for (const ToolIconMapping& m : toolMappings)
    if (engine::GameObject* o = m.toolObject.Get()) o->SetActive(m.mode == mode);
}

void DiamondToolSelection::Show(bool) {
  engine::log::Info("SHOW TOOL");
  // The slide-out killed below can no longer be relied on to clear this, and a flag left true
  // would make the next Hide return early.
  isHiding_ = false;
  _hubTween.Kill();
  _hubTween.Reset();
  engine::Transform* hub = transform_Hub.Get();
  // After an instant hide the slide starts from the hidden place. This also holds when Hide(true)
  // came during a slide-out and was only recorded.
  if (wasInstant_) {
    if (hub && transform_Hide) hub->SetLocalPosition(transform_Hide->localPosition());
    wasInstant_ = false;
  }
  visible_ = true;
  if (!hub || !transform_Show) return;
  _hubTween = engine::Tweens()
                  .MoveLocal(hub, transform_Show->localPosition(), kSlideSeconds)
                  .SetEase(engine::EaseType::InOutQuad)
                  .OnComplete([this] { _hubTween.Reset(); });
}

void DiamondToolSelection::Hide(bool immediately) {
  wasInstant_ = immediately;
  if (isHiding_) return;
  isHiding_ = true;
  // The request to hide at the next stroke is met now; left set, it would close a bar the player
  // has since reopened.
  if (DiamondUI* hud = DiamondUI::Instance()) hud->ShouldHideToolBar = false;
  _hubTween.Kill();
  _hubTween.Reset();
  visible_ = false;
  engine::Transform* hub = transform_Hub.Get();
  if (!hub || !transform_Hide) {
    // No slide will run to clear the flag, so it is cleared here; otherwise later calls to Hide
    // would be ignored.
    isHiding_ = false;
    return;
  }
  if (immediately) {
    hub->SetLocalPosition(transform_Hide->localPosition());
    isHiding_ = false;
    return;
  }
  _hubTween = engine::Tweens()
                  .MoveLocal(hub, transform_Hide->localPosition(), kSlideSeconds)
                  .SetEase(engine::EaseType::InOutQuad)
                  .OnComplete([this] {
                    isHiding_ = false;
                    _hubTween.Reset();
                  });
}

const std::vector<engine::Ref<DiamondToolButton>>& DiamondToolSelection::ToolButtons() {
  // The children are searched once and kept, so a button added to the hub after the first call is
  // not found.
  if (!toolButtonsFound_) {
    for (DiamondToolButton* b : gameObject().GetComponentsInChildren<DiamondToolButton>(true)) _toolButtons.emplace_back(b);
    toolButtonsFound_ = true;
  }
  return _toolButtons;
}

void DiamondToolSelection::SetBombActive(bool v) {
  DiamondToolButton* bomb = nullptr;
  for (const engine::Ref<DiamondToolButton>& b : ToolButtons())
    if (b && b->toolMode == DiamondToolMode::RV_Bomb) bomb = b.Get();
  if (!bomb) return;
  if (v) {
    if (engine::Button* b = bomb->button_Select.Get()) b->SetInteractable(true);
    if (engine::Image* marker = image_BombAvailable.Get()) marker->SetEnabled(true);
    bomb->SetSelected();
  } else {
    bomb->SetDeselected();
  }
}

}  // namespace facet
