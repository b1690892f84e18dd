/*
 * Tests a finished layout against a box, forgiving half a pixel on each axis.
 */
#include "engine/text/text_layout.h"

namespace engine {

bool TextLayout::Overflows(Vec2 box) const {
  constexpr float kSlack = 0.5f;
  const float leading = lines.empty() ? 0.0f : lineHeight * (0.2f / 1.2f);
  return size.x > box.x + kSlack || size.y - leading > box.y + kSlack;
}

}  // namespace engine
