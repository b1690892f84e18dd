/*
 * Converts a colour through DiamondColorUtility::ToYIQ and writes the four resulting values as one
 * line of text.
 */
#include "game/photo/yiq_color.h"

#include <fmt/format.h>

#include "game/photo/diamond_color_utility.h"

namespace facet {

YIQColor::YIQColor(const engine::Color& color) : YIQColor(DiamondColorUtility::ToYIQ(color)) {}

std::string YIQColor::ToString() const { return fmt::format("Y: {}   I: {}   Q: {}   A: {}", y, i, q, a); }

}  // namespace facet
