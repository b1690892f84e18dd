#pragma once
// A camera-like frame for the reductions: pixel (x, y) takes the (x + 5 y) % 7-th of seven byte
// colours, so that a sample taken one pixel (or a step, or a centring) off shows another colour,
// while the samples of a square of any size hold at most seven distinct colours. Seven colours
// reduce to seven palette entries of one colour each, whose value is that colour raised by 0.1 in
// hexcone saturation: the largest channel stays, the smallest drops by a tenth of the largest,
// the middle one keeps its share of the way between them. Worked out by hand below.
#include <array>

#include "engine/core/color.h"
#include "engine/image/picture.h"

namespace facet::testing {

struct SevenColours {
  engine::Color source;   ///< as a camera gives it (bytes)
  engine::Color reduced;  ///< after the reduction
};

inline const std::array<SevenColours, 7>& SevenColourTable() {
  using engine::Color;
  static const std::array<SevenColours, 7> table = {{
      // (0.8, 0.4, 0.2): min 0.2 - 0.08; the middle keeps a third of the way.
      {Color::FromBytes(204, 102, 51, 255), Color(0.8f, 0.12f + 0.68f / 3.0f, 0.12f, 1.0f)},
      {Color::FromBytes(51, 204, 102, 255), Color(0.12f, 0.8f, 0.12f + 0.68f / 3.0f, 1.0f)},
      {Color::FromBytes(102, 51, 204, 255), Color(0.12f + 0.68f / 3.0f, 0.12f, 0.8f, 1.0f)},
      // (0.6, 0.6, 0.2): two largest stay; min 0.2 - 0.06.
      {Color::FromBytes(153, 153, 51, 255), Color(0.6f, 0.6f, 0.14f, 1.0f)},
      // (0.2, 0.4, 0.4): min 0.2 - 0.04.
      {Color::FromBytes(51, 102, 102, 255), Color(0.16f, 0.4f, 0.4f, 1.0f)},
      // (1, 0.6, 0.4): min 0.4 - 0.1; the middle a third of the way from 0.3 to 1.
      {Color::FromBytes(255, 153, 102, 255), Color(1.0f, 0.3f + 0.7f / 3.0f, 0.3f, 1.0f)},
      // (0.4, 0.6, 0.2): min 0.2 - 0.06; the middle half way from 0.14 to 0.6.
      {Color::FromBytes(102, 153, 51, 255), Color(0.37f, 0.6f, 0.14f, 1.0f)},
  }};
  return table;
}

inline int SevenColourIndex(int x, int y) { return (x + 5 * y) % 7; }

inline engine::Picture SevenColourFrame(int width, int height) {
  engine::Picture frame(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) frame.SetPixel(x, y, SevenColourTable()[SevenColourIndex(x, y)].source);
  return frame;
}

}  // namespace facet::testing
