/*
 * Turns small distance formulas into anti-aliased HUD pictures. Each HudIcons method builds a key
 * from its name and parameters and hands Cached a function that paints the picture, which runs
 * only when the key is new. Most shapes are composed from the distance helpers and rasterised by
 * Draw; the rainbow and the glow fill their pixels themselves because they need several colours or
 * a wide falloff. Shape coordinates are fractions of the picture size with y up, so an icon keeps
 * its proportions at any size.
 */
#include "game/content/hud_icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "engine/core/math.h"

namespace facet {
namespace {

using engine::Vec2;
/// Signed distance in pixels from a point (pixel centre, y up) to a shape: < 0 inside.
using Sdf = std::function<float(Vec2)>;

// Samples `sdf` once per pixel and turns the distance into coverage. The distance has to be in
// pixels, not in fractions of the size, or the soft edge gets the wrong width.
engine::PicturePtr Draw(const std::string& name, int w, int h, const Sdf& sdf) {
  auto picture = std::make_shared<engine::Picture>(w, h);
  picture->name = name;
  picture->wrapMode = engine::WrapMode::Clamp;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = sdf(Vec2(x + 0.5f, y + 0.5f));
      // The edge ramp is one pixel wide: d = -0.5 gives alpha 1, d = 0 gives 0.5 and d = 0.5 gives
      // 0.
      const float a = std::clamp(0.5f - d, 0.0f, 1.0f);
      picture->SetPixel(x, y, engine::Color(1.0f, 1.0f, 1.0f, a));
    }
  return picture;
}

/// One picture per key for the whole run.
engine::PicturePtr Cached(const std::string& key, const std::function<engine::PicturePtr()>& make) {
  // Entries stay until the program ends, so a key must hold every parameter that changes the
  // picture; two shapes with one key would share whichever was drawn first.
  static std::map<std::string, engine::PicturePtr> cache;
  auto it = cache.find(key);
  // make() finishes before the entry is added, so it may call Cached itself, as ToolIcon does
  // through Disc.
  if (it == cache.end()) it = cache.emplace(key, make()).first;
  return it->second;
}

float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// Distance to a line with round ends: p is projected onto a-b, and clamping t to 0..1 makes the
// nearer end count beyond either end. The 1e-6 floor avoids a division by zero when a equals b,
// which then gives a disc.
float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
  const Vec2 pa = p - a, ba = b - a;
  const float t = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
  return glm::length(pa - ba * t) - halfWidth;
}

// `half` is the full half extent, corners included. With half = 10 and r = 4, q at the centre is
// (-6, -6), so the result is -6 - 4 = -10, ten pixels inside.
float RoundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
  const Vec2 q = glm::abs(p - c) - half + Vec2(r);
  return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

/// An arc of a ring between two angles (radians, counter-clockwise from +x).
float Arc(Vec2 p, Vec2 c, float r, float halfWidth, float from, float to) {
  const Vec2 d = p - c;
  float angle = std::atan2(d.y, d.x);
  while (angle < from) angle += 2.0f * glm::pi<float>();
  // atan2 returns at most pi, so the loop above has lifted smaller angles by full turns until they
  // reach `from`. For the range 0.9 to 5.8, a point at -1.0 becomes 5.28 and counts as on the arc.
  if (angle <= to) return std::abs(glm::length(d) - r) - halfWidth;
  // Outside the angular range the nearer end point decides, which gives the arc round ends.
  const Vec2 a = c + r * Vec2(std::cos(from), std::sin(from));
  const Vec2 b = c + r * Vec2(std::cos(to), std::sin(to));
  return std::min(glm::length(p - a), glm::length(p - b)) - halfWidth;
}

// The corners may be listed in either direction, but no two may coincide, since each edge's
// squared length is a divisor.
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Distance to a triangle (negative inside), from the edges' half-planes and end points.
  const Vec2 e0 = b - a, e1 = c - b, e2 = a - c;
  const Vec2 v0 = p - a, v1 = p - b, v2 = p - c;
  const Vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
  const Vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
  const Vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
  // The sign of the winding, which makes the half-plane values below positive on the inner side
  // for both corner orders.
  const float s = e0.x * e2.y - e0.y * e2.x > 0 ? 1.0f : -1.0f;
  // The minimum is taken per component: x becomes the squared distance to the nearest edge, y the
  // smallest half-plane value, which is positive only if p lies inside all three edges.
  const Vec2 d = glm::min(glm::min(Vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                   Vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                          Vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -std::sqrt(d.x) * (d.y > 0 ? 1.0f : -1.0f);
}

}  // namespace

engine::PicturePtr HudIcons::Disc(int size) {
  return Cached("disc" + std::to_string(size), [size] {
    // One pixel is left free around the disc so that its soft edge is not cut off by the picture's
    // border.
    const float r = size * 0.5f - 1.0f;
    const Vec2 c(size * 0.5f);
    return Draw("HudDisc", size, size, [=](Vec2 p) { return Circle(p, c, r); });
  });
}

engine::PicturePtr HudIcons::Ring(int size, float thickness) {
  return Cached("ring" + std::to_string(size) + "_" + std::to_string(thickness), [=] {
    const float r = size * 0.5f - 1.0f;
    // The band lies wholly inside r: at size 128 and thickness 0.16, r is 63 and half is 5.04, so
    // it runs from 52.92 to 63.
    const float half = r * thickness * 0.5f;
    const Vec2 c(size * 0.5f);
    return Draw("HudRing", size, size, [=](Vec2 p) { return std::abs(glm::length(p - c) - (r - half)) - half; });
  });
}

engine::Sprite HudIcons::RoundedPanel(int radius) {
  const int size = radius * 2 + 4;
  engine::PicturePtr picture = Cached("panel" + std::to_string(radius), [=] {
    const Vec2 c(size * 0.5f);
    return Draw("HudPanel", size, size,
                [=](Vec2 p) { return RoundBox(p, c, Vec2(size * 0.5f - 1.0f), static_cast<float>(radius)); });
  });
  engine::Sprite sprite = engine::Sprite::FromPicture(picture);
  // The border covers the one-pixel margin plus the corner curve. For radius 32 the picture is 68
  // wide and the borders take 33 on each side, leaving 2 straight pixels in the middle to stretch.
  const float b = static_cast<float>(radius + 1);
  sprite.border = engine::Vec4(b, b, b, b);
  return sprite;
}

engine::PicturePtr HudIcons::Check(int size) {
  return Cached("check" + std::to_string(size), [size] {
    const float s = static_cast<float>(size);
    const float w = s * 0.075f;
    return Draw("HudCheck", size, size, [=](Vec2 p) {
      // The smaller of two distances is the union of two shapes; both strokes share the low
      // corner, so they join without a gap.
      return std::min(Segment(p, Vec2(0.22f, 0.52f) * s, Vec2(0.42f, 0.30f) * s, w),
                      Segment(p, Vec2(0.42f, 0.30f) * s, Vec2(0.78f, 0.70f) * s, w));
    });
  });
}

engine::PicturePtr HudIcons::ToolIcon(DiamondToolMode mode, int size) {
  return Cached("tool" + std::to_string(static_cast<int>(mode)) + "_" + std::to_string(size), [=] {
    const float s = static_cast<float>(size);
    const Vec2 c(s * 0.5f);
    const float r = s * 0.13f;
    // Spacing between neighbouring dots. It exceeds the diameter of 0.26 s, so they stay apart: at
    // size 96 the dots are about 25 pixels wide and 27.8 apart. The two-dot modes use offsets of
    // half a gap either way to keep the same spacing.
    const float gap = s * 0.29f;
    auto dots = [=](std::initializer_list<Vec2> offsets) {
      std::vector<Vec2> centres;
      for (Vec2 o : offsets) centres.push_back(c + o * gap);
      return Draw("HudToolIcon", size, size, [centres, r](Vec2 p) {
        float d = 1e9f;
        for (Vec2 q : centres) d = std::min(d, Circle(p, q, r));
        return d;
      });
    };
    switch (mode) {
      case DiamondToolMode::Single: return dots({Vec2(0, 0)});
      case DiamondToolMode::Vertical: return dots({Vec2(0, -0.5f), Vec2(0, 0.5f)});
      case DiamondToolMode::Horizontal: return dots({Vec2(-0.5f, 0), Vec2(0.5f, 0)});
      case DiamondToolMode::Tri_Vertical: return dots({Vec2(0, -1), Vec2(0, 0), Vec2(0, 1)});
      case DiamondToolMode::Tri_Horizontal: return dots({Vec2(-1, 0), Vec2(0, 0), Vec2(1, 0)});
      case DiamondToolMode::RV_Bomb:
        return Draw("HudBomb", size, size, [=](Vec2 p) {
          const float body = Circle(p, c - Vec2(s * 0.04f, s * 0.06f), s * 0.3f);
          const float neck = RoundBox(p, c + Vec2(s * 0.17f, s * 0.2f), Vec2(s * 0.07f), s * 0.02f);
          const float fuse = Arc(p, c + Vec2(s * 0.32f, s * 0.22f), s * 0.12f, s * 0.03f, 0.3f, 2.0f);
          return std::min({body, neck, fuse});
        });
      case DiamondToolMode::RV_Rainbow: {
        // Coloured bands: the only multi-colour icon, drawn without tint.
        auto picture = std::make_shared<engine::Picture>(size, size);
        picture->name = "HudRainbow";
        picture->wrapMode = engine::WrapMode::Clamp;
        const engine::Color bands[] = {{0.95f, 0.3f, 0.35f, 1}, {1.0f, 0.65f, 0.2f, 1}, {1.0f, 0.9f, 0.3f, 1},
                                       {0.35f, 0.8f, 0.45f, 1}, {0.3f, 0.6f, 0.95f, 1}, {0.6f, 0.4f, 0.9f, 1}};
        const Vec2 o(s * 0.5f, s * 0.25f);
        // Six bands of 0.055 s take 0.33 s, which leaves an open arch of radius 0.12 s beneath
        // them.
        const float outer = s * 0.45f, band = s * 0.055f;
        for (int y = 0; y < size; ++y)
          for (int x = 0; x < size; ++x) {
            const Vec2 p(x + 0.5f, y + 0.5f);
            const float d = glm::length(p - o);
            engine::Color out(1, 1, 1, 0);
            if (p.y >= o.y - 0.5f) {
              // Counts bands inwards from the outer rim, so its whole part indexes the colours. At
              // size 96, d = 30 gives (43.2 - 30) / 5.28 = 2.5, the third band.
              const float k = (outer - d) / band;
              if (k >= 0.0f && k < 6.0f) {
                out = bands[static_cast<int>(k)];
                // The nearest of the inner rim, the outer rim and the flat base sets the alpha;
                // borders between bands stay opaque.
                const float edge = std::min({d - (outer - 6.0f * band), outer - d, p.y - o.y + 0.5f});
                out.a = std::clamp(edge + 0.5f, 0.0f, 1.0f);
              }
            }
            picture->SetPixel(x, y, out);
          }
        return picture;
      }
    }
    // Reached for a mode that has no case above; the plain disc is then stored under this mode's
    // key as well.
    return Disc(size);
  });
}

engine::PicturePtr HudIcons::BackArrow(int size) {
  return Cached("back" + std::to_string(size), [size] {
    const float s = static_cast<float>(size);
    const float w = s * 0.07f;
    return Draw("HudBack", size, size, [=](Vec2 p) {
      return std::min(Segment(p, Vec2(0.58f, 0.78f) * s, Vec2(0.32f, 0.5f) * s, w),
                      Segment(p, Vec2(0.32f, 0.5f) * s, Vec2(0.58f, 0.22f) * s, w));
    });
  });
}

engine::PicturePtr HudIcons::Magnifier(int size) {
  return Cached("magnifier" + std::to_string(size), [size] {
    const float s = static_cast<float>(size);
    const Vec2 c(s * 0.42f, s * 0.58f);
    return Draw("HudMagnifier", size, size, [=](Vec2 p) {
      const float ring = std::abs(glm::length(p - c) - s * 0.22f) - s * 0.06f;
      // The handle starts about 0.24 s from the centre, within the ring's band of 0.16 s to 0.28
      // s, so the two merge.
      return std::min(ring, Segment(p, c + Vec2(s * 0.17f, -s * 0.17f), Vec2(s * 0.8f, s * 0.2f), s * 0.075f));
    });
  });
}

engine::PicturePtr HudIcons::Pointer(int size) {
  return Cached("pointer" + std::to_string(size), [size] {
    const float s = static_cast<float>(size);
    return Draw("HudPointer", size, size, [=](Vec2 p) {
      const float head = Triangle(p, Vec2(0.9f, 0.5f) * s, Vec2(0.45f, 0.88f) * s, Vec2(0.45f, 0.12f) * s);
      // The shaft runs on to 0.5, past the head's base at 0.45, so no seam shows between them.
      return std::min(head, Segment(p, Vec2(0.12f, 0.5f) * s, Vec2(0.5f, 0.5f) * s, s * 0.13f));
    });
  });
}

engine::PicturePtr HudIcons::Restart(int size) {
  return Cached("restart" + std::to_string(size), [size] {
    const float s = static_cast<float>(size);
    const Vec2 c(s * 0.5f);
    return Draw("HudRestart", size, size, [=](Vec2 p) {
      // Sweeps 4.9 radians, about 281 degrees, leaving a gap just before the starting angle; the
      // arrow head sits on the arc's start.
      const float arc = Arc(p, c, s * 0.28f, s * 0.06f, 0.9f, 0.9f + 4.9f);
      const Vec2 tip = c + s * 0.28f * Vec2(std::cos(0.9f), std::sin(0.9f));
      const float head = Triangle(p, tip + Vec2(-s * 0.2f, s * 0.02f), tip + Vec2(s * 0.06f, s * 0.16f),
                                  tip + Vec2(s * 0.08f, -s * 0.14f));
      return std::min(arc, head);
    });
  });
}

engine::PicturePtr HudIcons::Gear(int size) {
  return Cached("gear" + std::to_string(size), [size] {
    const float s = static_cast<float>(size);
    const Vec2 c(s * 0.5f);
    return Draw("HudGear", size, size, [=](Vec2 p) {
      const Vec2 d = p - c;
      const float angle = std::atan2(d.y, d.x);
      // Eight waves per turn, one per tooth. Eight is a whole number, so the jump of atan2 from pi
      // to -pi leaves no visible break.
      const float teeth = 0.5f + 0.5f * std::cos(angle * 8.0f);
      // The scaling and clamp flatten the wave: below 0.2 the radius stays at 0.3 s, above 0.7 at
      // 0.38 s, with sloping flanks between.
      const float outer = glm::length(d) - (s * 0.3f + s * 0.08f * std::clamp(teeth * 2.0f - 0.4f, 0.0f, 1.0f));
      const float hole = s * 0.12f - glm::length(d);
      // `hole` is positive within the bore, so the maximum cuts it out of the toothed disc.
      return std::max(outer, hole);
    });
  });
}

engine::PicturePtr HudIcons::SkipArrows(int size) {
  return Cached("skip" + std::to_string(size), [size] {
    const float s = static_cast<float>(size);
    return Draw("HudSkip", size, size, [=](Vec2 p) {
      const float a = Triangle(p, Vec2(0.18f, 0.25f) * s, Vec2(0.18f, 0.75f) * s, Vec2(0.5f, 0.5f) * s);
      const float b = Triangle(p, Vec2(0.5f, 0.25f) * s, Vec2(0.5f, 0.75f) * s, Vec2(0.82f, 0.5f) * s);
      return std::min(a, b);
    });
  });
}

engine::PicturePtr HudIcons::Glow(int size) {
  return Cached("glow" + std::to_string(size), [size] {
    auto picture = std::make_shared<engine::Picture>(size, size);
    picture->name = "HudGlow";
    picture->wrapMode = engine::WrapMode::Clamp;
    const Vec2 c(size * 0.5f);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const float t = std::clamp(glm::length(Vec2(x + 0.5f, y + 0.5f) - c) / (size * 0.5f), 0.0f, 1.0f);
        // The squared falloff fades gently into the rim: halfway out the alpha is 0.25, and from
        // the full radius on, corners included, it is 0.
        picture->SetPixel(x, y, engine::Color(1, 1, 1, (1.0f - t) * (1.0f - t)));
      }
    return picture;
  });
}

engine::PicturePtr HudIcons::Hand(int size) {
  return Cached("hand" + std::to_string(size), [size] {
    const float s = static_cast<float>(size);
    return Draw("HudHand", size, size, [=](Vec2 p) {
      // The finger points up, and its lower end lies inside the palm, whose top is at 0.5 s, so
      // the parts form one outline.
      const float finger = Segment(p, Vec2(0.42f, 0.88f) * s, Vec2(0.42f, 0.45f) * s, s * 0.085f);
      const float palm = RoundBox(p, Vec2(0.52f, 0.3f) * s, Vec2(0.2f, 0.2f) * s, s * 0.09f);
      const float knuckles = Segment(p, Vec2(0.52f, 0.5f) * s, Vec2(0.68f, 0.46f) * s, s * 0.07f);
      return std::min({finger, palm, knuckles});
    });
  });
}

}  // namespace facet
