/*
 * Enlarges a picture by turning each source pixel into a square tile and choosing the tile's
 * colours by how far a pixel lies from its four sides. The tiles are written into one buffer,
 * which is handed to the new picture at the end.
 */
#include "game/content/mosaic_preview.h"

#include <algorithm>

namespace facet {
namespace {

engine::Color Shade(const engine::Color& c, float f) {
  return engine::Color(std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f), std::clamp(c.b * f, 0.0f, 1.0f),
                       1.0f);
}

// Blends towards white where scaling would leave black unchanged: at 0.28, black becomes a grey of
// 0.28.
engine::Color Lift(const engine::Color& c, float t) { return engine::Color::Lerp(c, engine::Color::White(), t); }

}  // namespace

engine::PicturePtr MosaicPreview(const engine::Picture& source, int cell) {
  cell = std::max(cell, 4);
  const int w = source.Width(), h = source.Height();
  auto out = std::make_shared<engine::Picture>(w * cell, h * cell);
  out->filterMode = engine::FilterMode::Bilinear;
  out->wrapMode = engine::WrapMode::Clamp;
  std::vector<engine::Color> px(static_cast<size_t>(w) * cell * h * cell);
  const engine::Color seam(0.06f, 0.05f, 0.08f, 1.0f);
  // A cell of 12 has a seam of 1 pixel, a bevel of 2, a table 6 across and a 2 x 2 glint at the
  // table's top left. Below 6, cell / 6 is 0 and no glint appears.
  const int bevel = std::max(1, cell / 5);
  for (int ty = 0; ty < h; ++ty) {
    for (int tx = 0; tx < w; ++tx) {
      const engine::Color c = source.GetPixel(tx, ty);
      for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
          engine::Color v;
          // y grows upwards: the top of a drill is y near cell - 1.
          const int fromLeft = x, fromRight = cell - 1 - x, fromBottom = y, fromTop = cell - 1 - y;
          const int edge = std::min({fromLeft, fromRight, fromBottom, fromTop});
          if (edge == 0) {
            v = seam;
          } else if (edge <= bevel) {
            // The light comes from the top left: those bevels are lit, the others shaded.
            const bool lit = std::min(fromLeft, fromTop) <= std::min(fromRight, fromBottom);
            v = lit ? Lift(c, 0.28f) : Shade(c, 0.62f);
          } else {
            v = c;
            if (fromLeft - bevel <= cell / 6 && fromTop - bevel <= cell / 6 && fromLeft > bevel && fromTop > bevel)
              v = Lift(c, 0.55f);
          }
          px[static_cast<size_t>(ty * cell + y) * (w * cell) + tx * cell + x] = v;
        }
      }
    }
  }
  out->SetPixels(px);
  return out;
}

}  // namespace facet
