// Where the interface changed between two frames drawn: each item of the draw list is summed up
// in a hash of everything it is drawn from and the box it covers; items whose hash differs from
// the last frame's item at the same place damage their old and new boxes. A list of another
// length, or a changed text (whose letters may reach beyond its box), damages the whole frame.
#include <cmath>
#include <cstring>

#include "engine/platform/desktop/frame_hash.h"
#include "engine/platform/desktop/gl_render_state.h"

namespace engine {

using namespace gl;

namespace {

uint64_t HashOf(const UiDrawItem& it) {
  FrameHash s;
  s.Add(static_cast<uint64_t>(it.kind));
  s.Add(reinterpret_cast<uintptr_t>(it.graphic));
  s.Add(it.rect);
  s.Add(it.color);
  s.Add(static_cast<uint64_t>(it.clipped));
  if (it.clipped) s.Add(it.clipRect);
  if (it.kind == UiDrawItem::Kind::Image) {
    s.Add(it.picture);
    if (const Material* m = it.material.get()) {
      s.Add(m->id());
      s.Add(m->revision());
      s.Add(m->mainTexture());
      s.Add(m->maskTexture());
    }
    for (const UiVertex& v : it.vertices) {
      s.Add(v.position);
      s.Add(v.uv);
    }
    for (uint32_t i : it.indices) s.Add(static_cast<uint64_t>(i));
  } else {
    for (char c : it.text) s.Add(static_cast<uint64_t>(static_cast<unsigned char>(c)));
    s.Add(it.fontSize);
    s.Add(static_cast<uint64_t>(it.alignment));
    s.Add(static_cast<uint64_t>(it.bold) | static_cast<uint64_t>(it.wrap) << 1);
    s.Add(it.lineSpacing);
  }
  return s.h;
}

/// The pixels an image item may touch: its rect and its vertices, inside its clip rectangle.
GlRenderer::State::PixelBox BoxOf(const UiDrawItem& it) {
  float x0 = it.rect.x, y0 = it.rect.y, x1 = it.rect.x + it.rect.width, y1 = it.rect.y + it.rect.height;
  for (const UiVertex& v : it.vertices) {
    x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
    x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
  }
  if (it.clipped) {
    x0 = std::max(x0, it.clipRect.x), y0 = std::max(y0, it.clipRect.y);
    x1 = std::min(x1, it.clipRect.x + it.clipRect.width), y1 = std::min(y1, it.clipRect.y + it.clipRect.height);
  }
  GlRenderer::State::PixelBox b;
  b.x0 = static_cast<int>(std::floor(x0)) - 1;
  b.y0 = static_cast<int>(std::floor(y0)) - 1;
  b.x1 = static_cast<int>(std::ceil(x1)) + 1;
  b.y1 = static_cast<int>(std::ceil(y1)) + 1;
  return b;
}

}  // namespace

GlRenderer::State::PixelBox GlRenderer::State::UiDamage(const std::vector<UiDrawItem>& items, int w, int h, bool* whole) {
  PixelBox changed;
  *whole = items.size() != uiMarks.size();
  std::vector<UiMark> marks;
  marks.reserve(items.size());
  for (size_t k = 0; k < items.size(); ++k) {
    const UiDrawItem& it = items[k];
    const uint64_t hash = HashOf(it);
    const PixelBox box = it.kind == UiDrawItem::Kind::Image ? BoxOf(it) : PixelBox{0, 0, w, h};
    marks.push_back({hash, box});
    if (*whole || uiMarks[k].hash == hash) continue;
    if (it.kind == UiDrawItem::Kind::Text) *whole = true;
    changed.Add(uiMarks[k].box);
    changed.Add(box);
  }
  uiMarks = std::move(marks);
  return changed;
}

}  // namespace engine
