#pragma once
// Ink: paints a random marbled-ink texture when it starts and shows it on the first mesh renderer
// under its object. Drops of ink (an amount and a colour) are scattered over a white picture, then
// brush strokes along every second row and column drag the colours along: a stroke carries the
// colour it picks up, soaks up part of each drop it crosses and runs dry after a while.
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/image/picture.h"

namespace facet {

/// The pixels and ink amounts of a picture being marbled, rows from the bottom.
struct InkSheet {
  int width = 0;
  int height = 0;
  std::vector<engine::Color> pixels;
  std::vector<float> amounts;

  InkSheet(int w, int h);
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  int Index(int x, int y) const { return x + y * width; }
};

/// One brush stroke from `a` towards `b` (pixel coordinates): it stops outside the picture, at or
/// past `b`, or once its carried ink is used up. Returns the pixels it visited.
int InkBrushStroke(InkSheet& sheet, engine::Vec2 a, engine::Vec2 b);

/// Lays the drops on a white sheet: one on the first pixel of every row and along the first row
/// (50 to 1024 units of ink), then on each pixel one more with a chance of 1 in 10 (20 to 50 units).
void DropInk(InkSheet& sheet, engine::Random& random, const std::vector<engine::Color>& palette = {});

/// A marbled picture of the size, drawn with `random`. The drops take their colours from the
/// palette when one is given (each a palette colour at random), else a random muted colour.
engine::PicturePtr PaintMarbledInk(int width, int height, engine::Random& random,
                                   const std::vector<engine::Color>& palette = {});

class Ink : public engine::Component {
 public:
  /// Texture size in pixels.
  int width = 256;
  int height = 256;
  /// The colours the drops are painted in (random muted colours when empty).
  std::vector<engine::Color> palette;

  /// Paints the texture with the game's random stream and puts it on the first mesh renderer
  /// under the object (on a copy of its material).
  void Start() override;

  /// The texture painted at start (null before).
  const engine::PicturePtr& texture() const { return texture_; }

 private:
  engine::PicturePtr texture_;
};

}  // namespace facet
