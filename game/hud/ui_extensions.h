#pragma once
// Helpers for interface elements that the HUD and the gallery share.
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace facet {

class UIExtensions {
 public:
  UIExtensions() = delete;

  /// Scrolls `scrollRect` at once so that `target` lies in the centre of its viewport along
  /// `axis`, clamped to the scroll range (0..1 normalised position).
  static void ScrollToCenter(engine::ScrollRect& scrollRect, const engine::RectTransform& target, engine::Axis axis);
};

}  // namespace facet
