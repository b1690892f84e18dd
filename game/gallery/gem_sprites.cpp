#include "game/gallery/gem_sprites.h"

#include <algorithm>
#include <cmath>

#include "engine/image/picture.h"
#include "game/gallery/painting_still.h"
#include "game/gallery/timelapse_raster.h"
#include "game/gallery/timelapse_script.h"

namespace facet {
namespace {

/// Sprites are drawn no smaller than this, and no larger (a cell of a big still needs no more).
constexpr int kMinSpriteSize = 8;
constexpr int kMaxSpriteSize = 128;

engine::Color Opaque(engine::Color c) {
  c.a = 1.0f;
  return c;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

int GemSprites::IndexOf(const engine::Color& c) const {
  const engine::Color key = Opaque(c);
  for (size_t i = 0; i < colors.size(); ++i)
    if (colors[i] == key) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<const GemSprites> DrawGemSprites(engine::Runtime& runtime, const std::string& levelId,
                                                 const std::vector<engine::Color>& colors, int size, std::string* error) {
  auto sprites = std::make_shared<GemSprites>();
  sprites->size = size;
  for (const engine::Color& c : colors)
    if (sprites->IndexOf(c) < 0) sprites->colors.push_back(Opaque(c));
  if (sprites->colors.empty() || size < 1) {
    if (error) *error = "there are no colours to draw";
    return nullptr;
  }
  // The colours laid out as a small square painting of the level (the level's id picks each
  // colour's drill), drawn at `size` pixels a cell; spare cells repeat the first colour.
  const int n = static_cast<int>(sprites->colors.size());
  const int k = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  engine::Picture grid(k, k);
  for (int i = 0; i < k * k; ++i) grid.SetPixel(i % k, k - 1 - i / k, sprites->colors[static_cast<size_t>(i < n ? i : 0)]);
  grid.name = levelId;
  engine::Picture still;
  if (!RenderPaintingStill(runtime, grid, k * size, &still, error)) return nullptr;
  const int S = still.Width();
  if (S != k * size || still.Height() != S) {
    if (error) *error = "the drills were drawn at the wrong size";
    return nullptr;
  }
  sprites->rgba.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::vector<uint8_t>& out = sprites->rgba[static_cast<size_t>(i)];
    out.resize(static_cast<size_t>(size) * size * 4);
    const int x0 = (i % k) * size, y0 = (i / k) * size;  // from the still's top left
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const engine::Color c = still.GetPixel(x0 + x, S - 1 - (y0 + y));  // pictures count rows from the bottom
        uint8_t* p = &out[(static_cast<size_t>(y) * size + x) * 4];
        p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = 255;
      }
  }
  return sprites;
}

bool AddGemSprites(engine::Runtime& runtime, const std::string& levelId, int frameSize, TimelapseScript* script,
                   std::string* error) {
  const float cell = TimelapseRaster::CellPixels(*script, frameSize);
  const int size = std::clamp(2 * static_cast<int>(std::ceil(cell)), kMinSpriteSize, kMaxSpriteSize);
  std::shared_ptr<const GemSprites> sprites = DrawGemSprites(runtime, levelId, script->colors, size, error);
  if (!sprites) return false;
  script->gems = std::move(sprites);
  return true;
}

}  // namespace facet
