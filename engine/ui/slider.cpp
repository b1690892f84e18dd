/*
 * Turns a press or drag position into a value from 0 to 1 and shows it by moving the anchors of
 * the fill and handle, leaving their vertical anchors alone.
 */
#include "engine/ui/slider.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

void Slider::SetValue(float v, bool notify) {
  v = std::clamp(v, 0.0f, 1.0f);
  const bool changed = v != value_;
  value_ = v;
  // Runs even for an unchanged value, so rects assigned later still get placed.
  Place();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::Start() { Place(); }

void Slider::Place() {
  if (RectTransform* fill = fillRect.Get()) {
    fill->SetAnchorMin(Vec2(0.0f, fill->anchorMin().y));
    fill->SetAnchorMax(Vec2(value_, fill->anchorMax().y));
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->SetAnchorMin(Vec2(value_, handle->anchorMin().y));
    handle->SetAnchorMax(Vec2(value_, handle->anchorMax().y));
  }
}

void Slider::SetFromScreen(Vec2 position) {
  const auto* rect = gameObject().GetComponent<RectTransform>();
  if (!rect || !IsInteractable()) return;
  const Rect r = rect->screenRect();
  if (r.width <= 0.0f) return;
  // On a rect spanning 100..300, a press at 150 gives 0.25; positions outside are clamped by
  // SetValue.
  SetValue((position.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  SetFromScreen(e.position);
}

void Slider::OnDrag(const PointerEventData& e) { SetFromScreen(e.position); }

}  // namespace engine
