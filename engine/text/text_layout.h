#pragma once
// A text shaped and broken into lines: the glyphs of each line with their pen positions, in pixels.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PlacedGlyph {
  uint16_t face = 0;    ///< the face of the font library the glyph comes from
  uint32_t glyph = 0;   ///< the glyph's index in that face
  float x = 0, y = 0;   ///< pen position from the line's left edge and baseline, in pixels, y up
};

struct TextLine {
  std::vector<PlacedGlyph> glyphs;
  float width = 0;  ///< up to the last glyph that is not a space
};

struct TextLayout {
  std::vector<TextLine> lines;
  float lineHeight = 0;  ///< pixels from one baseline to the next
  float ascent = 0;      ///< pixels from a line's top to its baseline
  Vec2 size{0.0f};       ///< widest line x number of lines x line height

  /// True when the laid-out text does not fit a box of `box` pixels: a line wider than the box, or
  /// the lines taller than it (the last line's leading, 0.2 of a line, may stand out).
  bool Overflows(Vec2 box) const;
};

}  // namespace engine
