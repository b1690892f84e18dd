/*
 * Turns the laid-out graphics of the enabled canvases into one flat list of draw items, ordered
 * back to front. BuildUiDrawList brings the layout up to date once and joins the lists of the
 * canvases; BuildCanvasDrawList filters one canvas's graphics by alpha, rect and clip, and hands
 * images to BuildImage, which cuts them into triangles through Mesher. BuildCanvasDrawList does
 * not update the layout itself, so a direct caller gets the rects as they stand. LastScreenCover
 * reads a finished list and relies on the vertex order written by Mesher::Quad.
 */
#include "engine/ui/ui_draw_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Appends to the item's mesh. Points are given in the rect's local space and stored transformed by
// m, so the vertices come out in screen pixels.
struct Mesher {
  const Mat4& m;
  Rect r;   // local drawing rect
  Rect uv;  // uv of r
  UiDrawItem& item;

  Vec2 Uv(Vec2 local) const {
    // An empty side divides by 1 instead of 0, which keeps the coordinates finite.
    Vec2 t((local.x - r.x) / (r.width != 0 ? r.width : 1.0f), (local.y - r.y) / (r.height != 0 ? r.height : 1.0f));
    return uv.min() + t * uv.size();
  }
  uint32_t Add(Vec2 local, Vec2 texcoord) {
    item.vertices.push_back({Vec2(m * Vec4(local, 0.0f, 1.0f)), texcoord});
    return static_cast<uint32_t>(item.vertices.size() - 1);
  }
  uint32_t Add(Vec2 local) { return Add(local, Uv(local)); }
  // Empty quads add nothing, so zero borders and collapsed middles of a 9-slice cost no vertices.
  // Corners go in as lower-left, upper-left, upper-right, lower-right; LastScreenCover depends on
  // that order.
  void Quad(Vec2 mn, Vec2 mx, Vec2 uvMin, Vec2 uvMax) {
    if (mx.x - mn.x <= 0.0f || mx.y - mn.y <= 0.0f) return;
    uint32_t a = Add(mn, uvMin), b = Add({mn.x, mx.y}, {uvMin.x, uvMax.y});
    uint32_t c = Add(mx, uvMax), d = Add({mx.x, mn.y}, {uvMax.x, uvMin.y});
    item.indices.insert(item.indices.end(), {a, b, c, a, c, d});
  }
};

/// Point where a ray from the rect's centre at `angle` (radians, 0 = right, counter-clockwise)
/// leaves the rect.
Vec2 EdgePoint(const Rect& r, float angle) {
  Vec2 c = r.center(), h = r.size() * 0.5f;
  Vec2 d(std::cos(angle), std::sin(angle));
  // The nearer side stops the ray. In a 100 x 50 rect at 45 degrees the limits are 50 / 0.707 =
  // 70.7 and 25 / 0.707 = 35.4, so the point lies 25 right of and 25 above the centre. A direction
  // component near zero would divide by almost nothing and is skipped.
  float t = std::numeric_limits<float>::max();
  if (std::abs(d.x) > 1e-6f) t = std::min(t, h.x / std::abs(d.x));
  if (std::abs(d.y) > 1e-6f) t = std::min(t, h.y / std::abs(d.y));
  return c + d * t;
}

void BuildImage(const Image& img, const RectTransform& rt, UiDrawItem& item) {
  const Sprite& s = img.sprite();
  Rect r = rt.rect();
  if (img.preserveAspect && img.hasSprite()) {
    Vec2 px = s.PixelRect().size();
    if (px.x > 0 && px.y > 0 && r.width > 0 && r.height > 0) {
      float ratio = px.x / px.y;
      Vec2 pivot = rt.pivot();
      // The pivot shares out the spare length: a square picture in a 200 x 100 rect with pivot 0.5
      // becomes 100 wide and moves right by 50.
      if (r.width / r.height > ratio) {
        float w = r.height * ratio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
      } else {
        float h = r.width / ratio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
      }
    }
  }
  Rect uv = s.UvRect();
  // Brace initialisation keeps a matrix returned by value alive as long as mesh; with parentheses
  // the reference m could dangle.
  Mesher mesh{rt.transform().localToWorldMatrix(), r, uv, item};
  item.imageType = img.type;
  item.fillMethod = img.fillMethod;
  item.fillAmount = img.type == Image::Type::Filled ? img.fillAmount() : 1.0f;

  if (img.type == Image::Type::Sliced && img.hasSprite() && s.border != Vec4(0.0f)) {
    float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100.0f;
    // At 200 pixels per unit, a 20 pixel border is drawn 10 units wide.
    Vec4 b = s.border * (100.0f / ppu);  // left, bottom, right, top in canvas units
    // Borders wider than the rect shrink in proportion.
    float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1.0f;
    float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1.0f;
    // Borders of 60 and 40 in a rect 50 wide give sx = 0.5 and become 30 and 20, which leaves no
    // middle column.
    b.x *= sx; b.z *= sx; b.y *= sy; b.w *= sy;
    Rect px = s.PixelRect();
    float tw = static_cast<float>(s.picture->Width()), th = static_cast<float>(s.picture->Height());
    float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
    float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
    // The inner cuts use the unscaled border in picture pixels, so a shrunken border still shows
    // its whole strip of the picture, squeezed.
    float us[4] = {uv.x, (px.x + s.border.x) / tw, (px.x + px.width - s.border.z) / tw, uv.x + uv.width};
    float vs[4] = {uv.y, (px.y + s.border.y) / th, (px.y + px.height - s.border.w) / th, uv.y + uv.height};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) mesh.Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
    return;
  }
  if (img.type != Image::Type::Filled || item.fillAmount >= 1.0f) {
    mesh.Quad(r.min(), r.max(), uv.min(), uv.max());
    return;
  }
  float a = item.fillAmount;
  if (a <= 0.0f) return;
  if (img.fillMethod == Image::FillMethod::Horizontal || img.fillMethod == Image::FillMethod::Vertical) {
    int axis = img.fillMethod == Image::FillMethod::Horizontal ? 0 : 1;
    Vec2 mn = r.min(), mx = r.max();
    // Positions and texture coordinates are cut together, so the picture is uncovered, not
    // squeezed. With width 200 and amount 0.25, origin 1 keeps the right-hand 50 units.
    if (img.fillOrigin == 1) mn[axis] = mx[axis] - r.size()[axis] * a;
    else mx[axis] = mn[axis] + r.size()[axis] * a;
    mesh.Quad(mn, mx, mesh.Uv(mn), mesh.Uv(mx));
    return;
  }
  // Radial 360: a fan from the centre over the swept part of the rect's outline, corners included.
  const float pi = std::numbers::pi_v<float>;
  float start = 0.0f;
  switch (img.fillOrigin) {
    case 0: start = -pi / 2; break;  // bottom
    case 1: start = 0.0f; break;     // right
    case 2: start = pi / 2; break;   // top
    default: start = pi; break;      // left
  }
  float dir = img.fillClockwise ? -1.0f : 1.0f;
  float sweep = a * 2.0f * pi;
  std::vector<float> steps{0.0f};
  Vec2 c = r.center();
  for (Vec2 corner : {r.min(), Vec2(r.x, r.y + r.height), r.max(), Vec2(r.x + r.width, r.y)}) {
    float ang = std::atan2(corner.y - c.y, corner.x - c.x);
    // Angle from the start to this corner, measured in the fill direction; adding 4 pi keeps the
    // fmod argument positive. For a square filled clockwise from the top by 0.25, the upper-right
    // corner gives pi / 4, inside the sweep of pi / 2, so the fan gets two triangles that meet at
    // that corner.
    float rel = std::fmod((ang - start) * dir + 4.0f * pi, 2.0f * pi);
    if (rel > 0.0f && rel < sweep) steps.push_back(rel);
  }
  steps.push_back(sweep);
  std::sort(steps.begin(), steps.end());
  uint32_t centre = mesh.Add(c);
  uint32_t prev = mesh.Add(EdgePoint(r, start));
  for (size_t k = 1; k < steps.size(); ++k) {
    uint32_t next = mesh.Add(EdgePoint(r, start + dir * steps[k]));
    // Swapping the last two indices gives both fill directions the same winding.
    if (img.fillClockwise) item.indices.insert(item.indices.end(), {centre, next, prev});
    else item.indices.insert(item.indices.end(), {centre, prev, next});
    prev = next;
  }
}

}  // namespace

std::vector<UiDrawItem> BuildCanvasDrawList(const Canvas& canvas) {
  std::vector<UiDrawItem> out;
  for (Graphic* g : Ui().GraphicsInDrawOrder(canvas)) {
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    UiDrawItem item;
    item.graphic = g;
    item.canvasSortOrder = canvas.sortOrder;
    Color col = g->color() * g->tint();
    col.a *= GroupAlpha(g->gameObject());
    if (col.a <= 0.0f) continue;
    item.color = col;
    auto corners = rt->GetWorldCorners();
    for (int i = 0; i < 4; ++i) item.corners[i] = Vec2(corners[i]);
    item.rect = rt->screenRect();
    if (item.rect.width <= 0.0f || item.rect.height <= 0.0f) continue;
    item.clipped = ClipRectFor(g->gameObject(), &item.clipRect);
    if (item.clipped && !item.rect.Overlaps(item.clipRect)) continue;
    item.material = g->material;
    if (const Image* img = dynamic_cast<const Image*>(g)) {
      item.kind = UiDrawItem::Kind::Image;
      item.picture = img->sprite().picture;
      BuildImage(*img, *rt, item);
      // A filled image at amount 0 has no triangles.
      if (item.indices.empty()) continue;
    } else if (const Text* text = dynamic_cast<const Text*>(g)) {
      if (text->text().empty()) continue;
      item.kind = UiDrawItem::Kind::Text;
      item.text = text->text();
      // Text is not transformed by a matrix as image vertices are, so the scale goes into the
      // size: 32 units under a vertical scale of 0.5 become 16 pixels.
      item.fontSize = text->ResolvedFontSize() * std::abs(rt->transform().lossyScale().y);
      item.alignment = text->alignment;
      item.bold = text->bold;
      item.wrap = text->wrap;
      item.lineSpacing = text->lineSpacing;
    } else {
      continue;
    }
    out.push_back(std::move(item));
  }
  return out;
}

int LastScreenCover(const std::vector<UiDrawItem>& items, float width, float height) {
  const auto covers = [&](const UiDrawItem& it) {
    if (it.kind != UiDrawItem::Kind::Image || it.picture || it.material || it.color.a < kCoverOpacity) return false;
    if (it.vertices.size() != 4 || it.indices.size() != 6) return false;
    // One quad lying square on the screen (lower-left, upper-left, upper-right, lower-right).
    const Vec2 a = it.vertices[0].position, b = it.vertices[1].position, c = it.vertices[2].position,
               d = it.vertices[3].position;
    constexpr float kSlack = 0.01f;
    // A rotated or skewed quad is refused, because its bounding box would claim pixels it does not
    // fill. The slack only absorbs rounding in the transform.
    if (std::abs(a.x - b.x) > kSlack || std::abs(c.x - d.x) > kSlack || std::abs(a.y - d.y) > kSlack ||
        std::abs(b.y - c.y) > kSlack)
      return false;
    // Taking the minimum and maximum also accepts mirrored quads, whose first vertex is not the
    // lower-left one.
    const float x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x), y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
    if (x0 > 0.0f || y0 > 0.0f || x1 < width || y1 < height) return false;
    if (it.clipped && (it.clipRect.x > 0.0f || it.clipRect.y > 0.0f || it.clipRect.x + it.clipRect.width < width ||
                       it.clipRect.y + it.clipRect.height < height))
      return false;
    return true;
  };
  // Searching from the top finds the cover that hides the most items.
  for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
    if (covers(items[static_cast<size_t>(i)])) return i;
  return -1;
}

std::vector<UiDrawItem> BuildUiDrawList() {
  UiSystem& ui = Ui();
  ui.EnsureLayout();
  std::vector<UiDrawItem> out;
  for (Canvas* c : ui.Canvases()) {
    auto items = BuildCanvasDrawList(*c);
    out.insert(out.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  }
  return out;
}

}  // namespace engine
