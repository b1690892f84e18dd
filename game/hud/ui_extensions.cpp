/*
 * Forwards the shared scroll helper to the engine, which does all the work.
 */
#include "game/hud/ui_extensions.h"

namespace facet {

void UIExtensions::ScrollToCenter(engine::ScrollRect& scrollRect, const engine::RectTransform& target,
                                  engine::Axis axis) {
  engine::ScrollToCenter(scrollRect, target, axis);
}

}  // namespace facet
