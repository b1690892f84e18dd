#include "game/hud/hud_shape_layout.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/hud/diamond_hud_builder.h"
#include "game/hud/diamond_tool_selection.h"
#include "game/hud/diamond_ui.h"

namespace facet {
namespace {

engine::RectTransform* RectOf(engine::Transform* t) {
  return t ? t->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}
engine::RectTransform* RectOf(engine::Component* c) { return c ? RectOf(&c->transform()) : nullptr; }

/// Landscape: the toggle sits in the colour bar's row, at its left, centred on the row's height.
constexpr float kToggleRowX = 30.0f;
/// The room the toggle takes at the left of the row; the colour bar starts after it.
constexpr float kToggleRoom = HudLook::kToolBarHeight + 2.0f * kToggleRowX;
/// Landscape: the tool row opens above the colour bar, this far over its top, instead of beside
/// the toggle.
constexpr float kHubOverBar = 16.0f;
/// Landscape: the Skip and Debug buttons in the top bar's row: Skip left of the gear, Debug right
/// of the back and restart buttons.
constexpr engine::Vec2 kSkipInTopRow{-270.0f, -95.0f};
constexpr engine::Vec2 kDebugInTopRow{410.0f, -95.0f};
/// Landscape: the hint button moves left of Skip, which takes its place beside the gear.
constexpr engine::Vec2 kHintBesideSkip{-220.0f, 0.0f};
/// Landscape celebration: the words left of the picture, the next-level and view buttons right of
/// it (anchor points as shares of the HUD, sizes in canvas units).
constexpr engine::Vec2 kWordsAnchor{0.155f, 0.56f}, kWordsSize{500.0f, 210.0f};
constexpr engine::Vec2 kNextAnchor{0.845f, 0.56f}, kNextSize{480.0f, 150.0f};
constexpr engine::Vec2 kViewBelowNext{0.0f, -175.0f};

}  // namespace

bool HudShapeLayout::IsLandscape(engine::Vec2 screen) { return screen.y > 0.0f && screen.x / screen.y > kLandscapeAspect; }

void HudShapeLayout::Remember() {
  DiamondUI* ui = hud.Get();
  if (!ui || remembered_) return;
  remembered_ = true;
  const auto keep = [](Place& place, engine::RectTransform* rect) {
    place.rect = rect;
    if (!rect) return;
    place.anchoredPosition = rect->anchoredPosition();
    place.sizeDelta = rect->sizeDelta();
    place.anchorMin = rect->anchorMin();
    place.anchorMax = rect->anchorMax();
  };
  DiamondToolSelection* tools = ui->panel_ToolSelection.Get();
  keep(toolBar_, RectOf(tools));
  keep(bar_, RectOf(ui->transform_SelectionBar.Get()));
  keep(barShow_, RectOf(ui->transform_SelectionBarShow.Get()));
  keep(barHide_, RectOf(ui->transform_SelectionBarHide.Get()));
  keep(rainbow_, RectOf(ui->panel_RainbowMode.Get()));
  keep(hubShow_, RectOf(tools ? tools->transform_Show.Get() : nullptr));
  keep(hubHide_, RectOf(tools ? tools->transform_Hide.Get() : nullptr));
  keep(skip_, RectOf(ui->button_Skip.Get()));
  keep(debug_, RectOf(ui->button_Debug.Get()));
  keep(hint_, RectOf(ui->button_Hint.Get()));
  keep(next_, RectOf(ui->button_NextLevel.Get()));
  keep(finished_, RectOf(ui->panel_Finished.Get() ? &ui->panel_Finished->transform() : nullptr));
  // The finished view's button to its painting rides with the next-level button (its root covers
  // the same safe area above the banner).
  keep(view_, viewButton.Get());
}

void HudShapeLayout::PutAt(Place& place, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
  engine::RectTransform* rect = place.rect.Get();
  if (!rect) return;
  rect->SetAnchors(anchor, anchor);
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(size);
}

void HudShapeLayout::Put(Place& place, engine::Vec2 shift, engine::Vec2 grow, bool keepY) {
  engine::RectTransform* rect = place.rect.Get();
  if (!rect) return;
  engine::Vec2 at = place.anchoredPosition + shift;
  // Bars that slide in and out keep the height their slide has them at.
  if (keepY) at.y = rect->anchoredPosition().y;
  rect->SetAnchors(place.anchorMin, place.anchorMax);
  rect->SetAnchoredPosition(at);
  rect->SetSizeDelta(place.sizeDelta + grow);
}

void HudShapeLayout::Apply() {
  Remember();
  const bool landscape = IsLandscape(engine::GetInput().screenSize());
  if (landscape_ == static_cast<int>(landscape)) return;
  landscape_ = landscape;
  // The tool row stays open or closed across the change.
  DiamondToolSelection* tools = hud ? hud->panel_ToolSelection.Get() : nullptr;
  engine::Transform* hub = tools ? tools->transform_Hub.Get() : nullptr;
  engine::Transform* hubShow = tools ? tools->transform_Show.Get() : nullptr;
  const bool hubOpen = hub && hubShow && glm::distance(hub->localPosition(), hubShow->localPosition()) < 1.0f;
  Lay(landscape);
  engine::Ui().ForceUpdateCanvases();
  if (hub && tools->transform_Hide) {
    engine::Transform* rest = hubOpen ? hubShow : tools->transform_Hide.Get();
    engine::Tweens().KillTweensOf(hub);
    hub->SetLocalPosition(rest->localPosition());
  }
}

void HudShapeLayout::Lay(bool landscape) {
  const engine::Vec2 none(0.0f);
  if (!landscape) {
    for (Place* p : {&toolBar_, &barShow_, &barHide_, &hubShow_, &hubHide_, &skip_, &debug_, &hint_, &next_, &view_,
                     &finished_})
      Put(*p, none, none, false);
    for (Place* p : {&bar_, &rainbow_}) Put(*p, none, none, true);
    return;
  }
  // The colour bar's row: the toggle at the left, the bar (and the rainbow panel in its place)
  // over the rest of the width.
  const float rowMiddle = HudLook::kSelectionBarBottom + HudLook::kSelectionBarHeight * 0.5f;
  const engine::Vec2 toggleAt(kToggleRowX, rowMiddle - HudLook::kToolBarHeight * 0.5f);
  Put(toolBar_, toggleAt - toolBar_.anchoredPosition, none, false);
  const float cut = kToggleRoom - HudLook::kSelectionBarSide;
  const engine::Vec2 shift(cut * 0.5f, 0.0f), narrower(-cut, 0.0f);
  for (Place* p : {&barShow_, &barHide_}) Put(*p, shift, narrower, false);
  for (Place* p : {&bar_, &rainbow_}) Put(*p, shift, narrower, true);
  // The tool row opens above the colour bar, from the left edge.
  const float barTop = HudLook::kSelectionBarBottom + HudLook::kSelectionBarHeight;
  const engine::Vec2 up(-hubShow_.anchoredPosition.x, barTop + kHubOverBar - toggleAt.y);
  for (Place* p : {&hubShow_, &hubHide_}) Put(*p, up, none, false);
  Put(skip_, kSkipInTopRow - skip_.anchoredPosition, none, false);
  Put(debug_, kDebugInTopRow - debug_.anchoredPosition, none, false);
  Put(hint_, kHintBesideSkip, none, false);
  PutAt(finished_, kWordsAnchor, none, kWordsSize);
  PutAt(next_, kNextAnchor, none, kNextSize);
  PutAt(view_, kNextAnchor, kViewBelowNext, view_.sizeDelta);
}

void HudShapeLayout::Update() { Apply(); }

}  // namespace facet
