#include "game/hud/board_area.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "game/hud/hud_shape_layout.h"

namespace facet {

namespace {

/// The screen rectangle of a rect anchored at one point of its parent, worked out from its parent:
/// the same whether it is hidden (a hidden rect is not laid out, so its own corners are stale) or
/// popping in (its scale grows), so that the area holds still.
engine::Rect PlacedRect(const engine::RectTransform& rect) {
  if (rect.anchorMin() != rect.anchorMax()) return rect.screenRect();
  engine::Transform* up = rect.transform().parent();
  const engine::RectTransform* parent = up ? up->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  if (!parent || !parent->gameObject().activeInHierarchy()) return rect.screenRect();
  const engine::Rect outer = parent->screenRect();
  const engine::Rect inner = parent->rect();
  if (inner.width <= 0.0f || inner.height <= 0.0f) return rect.screenRect();
  const engine::Vec2 scale(outer.width / inner.width, outer.height / inner.height);
  const engine::Vec2 size = (rect.sizeDelta() + (rect.anchorMax() - rect.anchorMin()) * inner.size()) * scale;
  const engine::Vec2 anchor = outer.min() + (rect.anchorMin() + rect.anchorMax()) * 0.5f * outer.size();
  const engine::Vec2 low = anchor + rect.anchoredPosition() * scale - rect.pivot() * size;
  return {low.x, low.y, size.x, size.y};
}

}  // namespace

void BoardArea::AddBar(engine::RectTransform* bar, ScreenEdge edge, bool landscapeOnly) {
  bars_.push_back({bar, edge, landscapeOnly});
}

engine::Rect BoardArea::FreeArea() const {
  const engine::Vec2 screen = engine::GetInput().screenSize();
  engine::Ui().EnsureLayout();
  engine::Rect whole{0.0f, 0.0f, screen.x, screen.y};
  if (const engine::RectTransform* b = bounds.Get()) whole = whole.Intersect(b->screenRect());
  float left = whole.x, right = whole.x + whole.width, bottom = whole.y, top = whole.y + whole.height;
  const bool landscape = HudShapeLayout::IsLandscape(screen);
  for (const Bar& bar : bars_) {
    const engine::RectTransform* rect = bar.rect.Get();
    if (!rect || (bar.landscapeOnly && !landscape)) continue;
    const engine::Rect r = PlacedRect(*rect);
    switch (bar.edge) {
      case ScreenEdge::Top: top = std::min(top, r.y); break;
      case ScreenEdge::Bottom: bottom = std::max(bottom, r.y + r.height); break;
      case ScreenEdge::Left: left = std::max(left, r.x + r.width); break;
      case ScreenEdge::Right: right = std::min(right, r.x); break;
    }
  }
  return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

}  // namespace facet
