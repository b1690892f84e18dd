/*
 * Draws the gallery's icons, badges and stretchable frames in code. A shape is a signed distance
 * function; Painter turns distances into soft-edged coverage and composites shapes in call order,
 * so later fills cover earlier ones and a hole must follow what it cuts. The public functions each
 * paint once inside Cached and hand out copies of the stored sprite. The gradient is the exception
 * to the painting, setting its pixels directly.
 */
#include "game/content/gallery_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace facet::gallery_art {
namespace {

using engine::Color;
using engine::Vec2;

/// Signed distance in picture pixels: negative inside.
using Shape = std::function<float(Vec2)>;

/// A picture painted shape by shape, each composited over what is there with its anti-aliased
/// coverage.
class Painter {
 public:
  // Unpainted pixels are white with zero alpha, so bilinear sampling at the rim of a white shape
  // does not mix in a dark colour.
  Painter(int w, int h) : w_(w), h_(h), pixels_(static_cast<size_t>(w) * h, Color(1, 1, 1, 0)) {}

  void Fill(const Shape& shape, const Color& c) {
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        // Sampled at the pixel's centre, hence the half. The shapes in this file are laid out with
        // y growing upwards.
        const float d = shape(Vec2(x + 0.5f, y + 0.5f));
        // Turns distance into a one-pixel-wide soft edge: -0.5 or less is full cover, 0 is half
        // and 0.5 or more is none. This relies on distances being in pixels.
        const float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * c.a;
        // Skipping empty cover also guards the division by outA, which is at least as large as
        // cover.
        if (cover <= 0.0f) continue;
        Color& dst = pixels_[static_cast<size_t>(y) * w_ + x];
        const float outA = cover + dst.a * (1.0f - cover);
        // Source-over blending with colours not premultiplied by alpha. A half-covered pixel on an
        // empty picture gets alpha 0.5 but the full colour, since the old colour has zero weight.
        // The mixes read the old alpha, so dst must be replaced in one step.
        auto mix = [&](float s, float d0) { return (s * cover + d0 * dst.a * (1.0f - cover)) / outA; };
        dst = Color(mix(c.r, dst.r), mix(c.g, dst.g), mix(c.b, dst.b), outA);
      }
    }
  }
  /// Clears the shape's area (punches a hole).
  void Erase(const Shape& shape) {
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        const float d = shape(Vec2(x + 0.5f, y + 0.5f));
        const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
        // Scales only the alpha and keeps the colour. A later Fill weights that colour by whatever
        // alpha is left.
        pixels_[static_cast<size_t>(y) * w_ + x].a *= 1.0f - cover;
      }
    }
  }
  engine::PicturePtr Finish(const char* name, engine::FilterMode filter = engine::FilterMode::Bilinear) {
    auto p = std::make_shared<engine::Picture>(w_, h_);
    p->SetPixels(pixels_);
    p->filterMode = filter;
    p->wrapMode = engine::WrapMode::Clamp;
    p->name = name;
    return p;
  }

 private:
  int w_, h_;
  std::vector<Color> pixels_;
};

// Measures to a box shrunk by r and then takes r off, which rounds the corners, so r should not
// exceed the smaller half size. The card has half 47 and r 32: at its edge q.y is 32, giving 32 -
// 32 = 0, and at its centre q is -15, giving -15 - 32 = -47.
float RoundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
  const Vec2 q = glm::abs(p - c) - half + Vec2(r);
  return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
  const Vec2 pa = p - a, ba = b - a;
  // Clamping the projection to the segment's ends gives round caps. The points a and b must
  // differ, or this divides zero by zero.
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - halfWidth;
}
/// Convex polygon (either winding): the largest distance outside any edge line.
float Convex(Vec2 p, const std::vector<Vec2>& v) {
  // Sums twice the signed area, positive for counter-clockwise points with y up. Its sign turns
  // the edge normals outward for either winding.
  float area = 0.0f;
  for (size_t i = 0; i < v.size(); ++i) {
    const Vec2 a = v[i], b = v[(i + 1) % v.size()];
    area += a.x * b.y - b.x * a.y;
  }
  const float sign = area >= 0.0f ? 1.0f : -1.0f;
  float d = -1e9f;
  for (size_t i = 0; i < v.size(); ++i) {
    const Vec2 a = v[i], b = v[(i + 1) % v.size()];
    // Two equal points in a row would have no direction to normalise, so consecutive corners must
    // be distinct.
    const Vec2 e = glm::normalize(b - a);
    const Vec2 outward = Vec2(e.y, -e.x) * sign;
    d = std::max(d, glm::dot(p - a, outward));
  }
  return d;
}

engine::Sprite Sliced(engine::PicturePtr picture, float border) {
  engine::Sprite s = engine::Sprite::FromPicture(std::move(picture));
  s.border = engine::Vec4(border);
  return s;
}

const Color kWhite(1, 1, 1, 1);

// Offsets are shares of s, the nominal icon size in pixels, so one drawing serves both the plain
// icon and the badge.
void PaintLock(Painter& p, Vec2 c, float s, const Color& color) {
  // Shackle: the upper half of a ring; body: a rounded box with a keyhole.
  const Vec2 ringCentre = c + Vec2(0, 0.12f * s);
  p.Fill([=](Vec2 q) {
    const float ring = std::abs(Circle(q, ringCentre, 0.2f * s)) - 0.06f * s;
    // The ring is cut off abruptly here, without a soft edge, but the body painted next hides the
    // cut: with s = 100 the cut lies 2 above c and the body reaches up to 10 above it.
    return q.y < ringCentre.y - 0.1f * s ? 1e9f : ring;
  }, color);
  p.Fill([=](Vec2 q) { return RoundBox(q, c - Vec2(0, 0.12f * s), Vec2(0.3f * s, 0.22f * s), 0.07f * s); }, color);
  // Has to come after the body. It clears everything painted so far in the keyhole, so on
  // LockBadge the hole goes through the discs too.
  p.Erase([=](Vec2 q) {
    return std::min(Circle(q, c - Vec2(0, 0.08f * s), 0.06f * s),
                    Segment(q, c - Vec2(0, 0.08f * s), c - Vec2(0, 0.22f * s), 0.03f * s));
  });
}

void PaintPlay(Painter& p, Vec2 c, float s, const Color& color) {
  const std::vector<Vec2> tri{c + Vec2(-0.17f * s, 0.24f * s), c + Vec2(0.27f * s, 0.0f), c + Vec2(-0.17f * s, -0.24f * s)};
  // Subtracting 0.03s moves each side outward. Convex measures to edge lines, so the corners stay
  // sharp where RoundBox would round them.
  p.Fill([=](Vec2 q) { return Convex(q, tri) - 0.03f * s; }, color);
}

void PaintCheck(Painter& p, Vec2 c, float s, const Color& color) {
  // Both strokes use b, so their round caps merge into a smooth elbow.
  const Vec2 a = c + Vec2(-0.25f * s, 0.02f * s), b = c + Vec2(-0.07f * s, -0.17f * s), d = c + Vec2(0.27f * s, 0.2f * s);
  p.Fill([=](Vec2 q) { return std::min(Segment(q, a, b, 0.07f * s), Segment(q, b, d, 0.07f * s)); }, color);
}

// The static belongs to the template instantiation, and each lambda expression has its own type,
// so each caller gets its own sprite. Passing plain function pointers of one signature would make
// them share the first sprite built. Later calls ignore make, so it must not depend on changing
// arguments.
template <class Make>
const engine::Sprite& Cached(Make make) {
  static const engine::Sprite sprite = make();
  return sprite;
}

}  // namespace

engine::Sprite RoundedCard() {
  return Cached([] {
    Painter p(96, 96);
    p.Fill([](Vec2 q) { return RoundBox(q, Vec2(48), Vec2(47), 32); }, kWhite);
    // The border has to contain the whole corner curve: a margin of 1 plus the radius 32 ends at
    // 33, inside 40. That leaves 16 pixels in the middle.
    return Sliced(p.Finish("gallery_card"), 40);
  });
}

engine::Sprite Pill() {
  return Cached([] {
    Painter p(98, 98);
    p.Fill([](Vec2 q) { return RoundBox(q, Vec2(49), Vec2(48), 48); }, kWhite);
    // Two borders of 48 leave a 2-pixel middle in the 98-pixel picture.
    return Sliced(p.Finish("gallery_pill"), 48);
  });
}

engine::Sprite RoundedRing() {
  return Cached([] {
    Painter p(96, 96);
    // The absolute value turns the box into its outline, here 10 pixels wide. Its outer edge lies
    // 47 from the centre, leaving one pixel for the soft edge.
    p.Fill([](Vec2 q) { return std::abs(RoundBox(q, Vec2(48), Vec2(42), 36)) - 5.0f; }, kWhite);
    return Sliced(p.Finish("gallery_ring"), 44);
  });
}

engine::Sprite Disc() {
  return Cached([] {
    Painter p(128, 128);
    p.Fill([](Vec2 q) { return Circle(q, Vec2(64), 63); }, kWhite);
    return engine::Sprite::FromPicture(p.Finish("gallery_disc"));
  });
}

engine::Sprite BackgroundGradient() {
  return Cached([] {
    auto pic = std::make_shared<engine::Picture>(4, 128);
    const Color bottom(0.90f, 0.89f, 0.99f, 1.0f), top(1.0f, 0.93f, 0.90f, 1.0f);
    for (int y = 0; y < 128; ++y) {
      // Dividing by 127, the last row, makes both end colours appear exactly.
      const float t = y / 127.0f;
      const Color c(bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                    bottom.b + (top.b - bottom.b) * t, 1.0f);
      for (int x = 0; x < 4; ++x) pic->SetPixel(x, y, c);
    }
    pic->filterMode = engine::FilterMode::Bilinear;
    pic->wrapMode = engine::WrapMode::Clamp;
    pic->name = "gallery_background";
    return engine::Sprite::FromPicture(pic);
  });
}

engine::Sprite GearIcon() {
  return Cached([] {
    Painter p(128, 128);
    const Vec2 c(64);
    p.Fill([c](Vec2 q) {
      float d = Circle(q, c, 40);
      const Vec2 r = q - c;
      for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 4.0f;
        // Turns the point back by the tooth's angle and tests one box lying on the x axis. For i =
        // 2 a point 50 above the centre becomes (50, 0), inside that box. The box starts at 30,
        // under the disc of radius 40, so no gap shows, and ends at 58.
        const Vec2 local(r.x * std::cos(a) + r.y * std::sin(a), -r.x * std::sin(a) + r.y * std::cos(a));
        d = std::min(d, RoundBox(local, Vec2(44, 0), Vec2(14, 10), 3));
      }
      return d;
    }, kWhite);
    p.Erase([c](Vec2 q) { return Circle(q, c, 17); });
    return engine::Sprite::FromPicture(p.Finish("gallery_gear"));
  });
}

engine::Sprite LockIcon() {
  return Cached([] {
    Painter p(128, 128);
    PaintLock(p, Vec2(64), 128, kWhite);
    return engine::Sprite::FromPicture(p.Finish("gallery_lock"));
  });
}

engine::Sprite PlayIcon() {
  return Cached([] {
    Painter p(128, 128);
    PaintPlay(p, Vec2(64), 128, kWhite);
    return engine::Sprite::FromPicture(p.Finish("gallery_play"));
  });
}

engine::Sprite CheckIcon() {
  return Cached([] {
    Painter p(128, 128);
    PaintCheck(p, Vec2(64), 128, kWhite);
    return engine::Sprite::FromPicture(p.Finish("gallery_check"));
  });
}

engine::Sprite CloseIcon() {
  return Cached([] {
    Painter p(128, 128);
    p.Fill([](Vec2 q) {
      return std::min(Segment(q, Vec2(36, 36), Vec2(92, 92), 9), Segment(q, Vec2(36, 92), Vec2(92, 36), 9));
    }, kWhite);
    return engine::Sprite::FromPicture(p.Finish("gallery_close"));
  });
}

engine::Sprite GemIcon() {
  return Cached([] {
    Painter p(128, 128);
    const auto facet = [&p](std::vector<Vec2> v, Color c) {
      p.Fill([v = std::move(v)](Vec2 q) { return Convex(q, v); }, c);
    };
    // Neighbouring facets share these points, so moving one reshapes each facet that uses it
    // without opening a gap.
    const Vec2 tl(36, 100), tr(92, 100), gl(12, 76), gr(116, 76), il(48, 76), ir(80, 76), culet(64, 12);
    facet({tl, tr, ir, il}, Color(1.0f, 0.78f, 0.88f, 1));
    facet({gl, tl, il}, Color(0.96f, 0.52f, 0.72f, 1));
    facet({tr, gr, ir}, Color(0.92f, 0.42f, 0.64f, 1));
    facet({gl, il, culet}, Color(0.80f, 0.30f, 0.56f, 1));
    facet({il, ir, culet}, Color(0.98f, 0.62f, 0.80f, 1));
    facet({ir, gr, culet}, Color(0.70f, 0.22f, 0.48f, 1));
    // Painted last so that the glint lies on top of the upper facet.
    p.Fill([](Vec2 q) { return Segment(q, Vec2(44, 92), Vec2(56, 92), 2.5f); }, Color(1, 1, 1, 0.9f));
    return engine::Sprite::FromPicture(p.Finish("gallery_gem"));
  });
}

engine::Sprite VideoBadge() {
  return Cached([] {
    Painter p(128, 128);
    p.Fill([](Vec2 q) { return Circle(q, Vec2(64), 62); }, Color(1, 1, 1, 1));
    // Smaller by 8 than the white disc beneath, which stays visible as a rim.
    p.Fill([](Vec2 q) { return Circle(q, Vec2(64), 54); }, Color(0.58f, 0.36f, 0.93f, 1));
    // The triangle's corners average 2.3 pixels left of its given centre at this size, so 68 puts
    // that average at about 65.7, nearer the disc's middle at 64 than an unshifted 61.7.
    PaintPlay(p, Vec2(68, 64), 100, kWhite);
    return engine::Sprite::FromPicture(p.Finish("gallery_video_badge"));
  });
}

engine::Sprite LockBadge() {
  return Cached([] {
    Painter p(128, 128);
    p.Fill([](Vec2 q) { return Circle(q, Vec2(64), 62); }, Color(1, 1, 1, 1));
    p.Fill([](Vec2 q) { return Circle(q, Vec2(64), 54); }, Color(0.30f, 0.32f, 0.42f, 1));
    // The lock reaches 0.38s above its centre but 0.34s below, so placing it at 62 puts its middle
    // at about 63.8, level with the disc.
    PaintLock(p, Vec2(64, 62), 92, kWhite);
    return engine::Sprite::FromPicture(p.Finish("gallery_lock_badge"));
  });
}

engine::Sprite CompletedBadge() {
  return Cached([] {
    Painter p(128, 128);
    p.Fill([](Vec2 q) { return Circle(q, Vec2(64), 62); }, Color(1, 1, 1, 1));
    p.Fill([](Vec2 q) { return Circle(q, Vec2(64), 54); }, Color(0.26f, 0.76f, 0.52f, 1));
    PaintCheck(p, Vec2(64), 100, kWhite);
    return engine::Sprite::FromPicture(p.Finish("gallery_completed_badge"));
  });
}

}  // namespace facet::gallery_art
