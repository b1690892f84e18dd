#include "game/hud/board_area.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace facet {

void BoardArea::AddBar(engine::RectTransform* bar, ScreenEdge edge) { bars_.push_back({bar, edge}); }

engine::Rect BoardArea::FreeArea() const {
  const engine::Vec2 screen = engine::GetInput().screenSize();
  engine::Ui().EnsureLayout();
  engine::Rect whole{0.0f, 0.0f, screen.x, screen.y};
  if (const engine::RectTransform* b = bounds.Get()) whole = whole.Intersect(b->screenRect());
  float left = whole.x, right = whole.x + whole.width, bottom = whole.y, top = whole.y + whole.height;
  for (const Bar& bar : bars_) {
    const engine::RectTransform* rect = bar.rect.Get();
    if (!rect) continue;
    const engine::Rect r = rect->screenRect();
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
