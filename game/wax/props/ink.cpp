/*
 * Simulates ink on a grid where each pixel has a colour and an amount of ink. PaintMarbledInk wets
 * a white sheet with drops, then runs the row strokes and after them the column strokes, which
 * work on what the rows left. Drops and drifts draw from the one generator passed in, so the order
 * of the draws shapes the picture. Ink::Start paints once and hands the result to a renderer.
 */
#include "game/wax/props/ink.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "game/photo/hsv.h"

namespace facet {

namespace {

// Drops along the first row and column, and the scattered ones.
constexpr float kEdgeDropMin = 50.0f;
constexpr float kEdgeDropMax = 1024.0f;
constexpr float kScatterChance = 0.1f;
constexpr float kScatterDropMin = 20.0f;
constexpr float kScatterDropMax = 50.0f;
// How far (pixels) a stroke drifts across the picture: an integer in [-100, 100).
constexpr int kDriftMin = -100;
constexpr int kDriftEnd = 100;

engine::Color RandomInkColor(engine::Random& random) {
  Hsv hsv;
  hsv.h = random.Range(0.0f, 1.0f);
  hsv.s = random.Range(0.0f, 0.5f);
  hsv.v = random.Range(0.0f, 0.66f);
  return HsvToRgb(hsv);
}

// Replaces what the pixel held, so a scattered drop of 20 to 50 units can take the place of a
// larger edge drop.
void Drop(InkSheet& sheet, int x, int y, float lo, float hi, engine::Random& random,
          const std::vector<engine::Color>& palette) {
  const int i = sheet.Index(x, y);
  sheet.amounts[i] = random.Range(lo, hi);
  sheet.pixels[i] = palette.empty() ? RandomInkColor(random)
                                    : palette[static_cast<size_t>(random.Range(0, static_cast<int>(palette.size())))];
}

}  // namespace

// The vectors are sized from the clamped members, which relies on width and height being declared
// before them; a negative size gives an empty sheet.
InkSheet::InkSheet(int w, int h)
    : width(std::max(w, 0)), height(std::max(h, 0)),
      pixels(static_cast<size_t>(width) * height, engine::Color::White()),
      amounts(static_cast<size_t>(width) * height, 0.0f) {}

int InkBrushStroke(InkSheet& sheet, engine::Vec2 a, engine::Vec2 b) {
  const int ax = static_cast<int>(std::lround(a.x)), ay = static_cast<int>(std::lround(a.y));
  if (!sheet.Inside(ax, ay)) return 0;
  const engine::Vec2 delta = b - a;
  const float length = glm::length(delta);
  if (!(length > 0.0f)) return 0;
  const engine::Vec2 direction = delta / length;

  engine::Color carried = sheet.pixels[sheet.Index(ax, ay)];
  float ink = 0.0f;
  float strength = 1.0f;
  int visited = 0;
  int lastX = ax - 1, lastY = ay - 1;
  for (float travelled = 0.0f; travelled < length; travelled += 1.0f) {
    const engine::Vec2 at = a + direction * travelled;
    const int x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y));
    if (!sheet.Inside(x, y)) break;
    // A diagonal step moves about 0.71 on each axis, so steps 1 and 2 from (0, 0) both round to
    // (1, 1). The repeat must not spend ink or halve the amount again.
    if (x == lastX && y == lastY) continue;  // each pixel once
    lastX = x;
    lastY = y;
    ++visited;
    const int i = sheet.Index(x, y);
    float& amount = sheet.amounts[i];
    const engine::Color picked = sheet.pixels[i];
    // With 10 units in hand, a drop of 100 raises ink to 60, and the weight 60 / 160 keeps 37.5%
    // of the carried colour.
    if (amount >= 1.0f) {
      ink += amount * 0.5f;
      carried = engine::Color::Lerp(picked, carried, ink / (ink + amount));
      strength = 1.0f;
    }
    amount *= 0.5f;
    sheet.pixels[i] = engine::Color::Lerp(picked, carried, std::clamp(strength, 0.0f, 1.0f));
    ink -= 1.0f;
    // Leaving here keeps the division below from meeting 0. A first pixel with under 1 unit ends
    // the stroke after one visit.
    if (ink <= 0.0f) break;  // run dry
    // The loss grows as ink shrinks: from 49 units, strength falls to 0 after about 31 pixels
    // without a new drop. The clamp above then leaves colours as they are, while amounts are still
    // halved.
    strength -= 1.0f / ink;
  }
  return visited;
}

void DropInk(InkSheet& sheet, engine::Random& random, const std::vector<engine::Color>& palette) {
  // Drops on the first pixel of every row and along the first row, then scattered ones.
  for (int y = 0; y < sheet.height; ++y) Drop(sheet, 0, y, kEdgeDropMin, kEdgeDropMax, random, palette);
  for (int x = 1; x < sheet.width; ++x) Drop(sheet, x, 0, kEdgeDropMin, kEdgeDropMax, random, palette);
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x)
      if (random.Value() < kScatterChance) Drop(sheet, x, y, kScatterDropMin, kScatterDropMax, random, palette);
}

engine::PicturePtr PaintMarbledInk(int width, int height, engine::Random& random,
                                   const std::vector<engine::Color>& palette) {
  InkSheet sheet(width, height);
  auto picture = std::make_shared<engine::Picture>(sheet.width, sheet.height);
  picture->name = "marbled_ink";
  if (sheet.pixels.empty()) return picture;

  DropInk(sheet, random, palette);

  // Strokes along every second row, then every second column, each drifting a little.
  for (int y = 0; y < sheet.height; y += 2) {
    // The end may lie outside the picture: from row 10 with a drift of -100 on a 256-wide sheet,
    // the stroke gets no further than about column 27.
    const int r = random.Range(kDriftMin, kDriftEnd);
    InkBrushStroke(sheet, engine::Vec2(0.0f, y), engine::Vec2(sheet.width - 1, y + r));
  }
  for (int x = 0; x < sheet.width; x += 2) {
    const int r = random.Range(kDriftMin, kDriftEnd);
    InkBrushStroke(sheet, engine::Vec2(x, 0.0f), engine::Vec2(x + r, sheet.height - 1));
  }
  picture->SetPixels(sheet.pixels);
  return picture;
}

void Ink::Start() {
  texture_ = PaintMarbledInk(width, height, engine::Rand(), palette);
  auto* renderer = gameObject().GetComponentInChildren<engine::MeshRenderer>();
  if (!renderer) {
    engine::log::Warning("Ink on " + gameObject().name + " has no mesh renderer to show its texture");
    return;
  }
  // Works on a copy, so that other renderers sharing the material keep their look.
  engine::MaterialPtr material = renderer->material() ? renderer->material()->Clone()
                                                      : engine::Material::Create(engine::ShaderKind::Unlit, "ink");
  material->SetMainTexture(texture_);
  renderer->SetMaterial(material);
}

}  // namespace facet
