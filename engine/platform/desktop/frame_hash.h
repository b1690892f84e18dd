#pragma once
// FrameHash: a running 64-bit hash of what a frame is drawn from (numbers, vectors, colours,
// boxes, pictures and their revisions), so that the renderer can tell whether the scene or an
// interface item changed since the frame before.
#include <cstdint>
#include <cstring>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/image/picture.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct FrameHash {
  uint64_t h = 0xCBF29CE484222325ull;
  void Add(uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0x100000001B3ull;
  }
  void Add(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Add(static_cast<uint64_t>(bits));
  }
  void Add(Vec2 v) {
    Add(v.x);
    Add(v.y);
  }
  void Add(const Vec3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const Rect& r) {
    Add(r.x);
    Add(r.y);
    Add(r.width);
    Add(r.height);
  }
  void Add(const Color& c) {
    Add(c.r);
    Add(c.g);
    Add(c.b);
    Add(c.a);
  }
  void Add(const PicturePtr& p) {
    Add(reinterpret_cast<uintptr_t>(p.get()));
    Add(p ? p->Revision() : 0);
  }
};

}  // namespace engine
