#include "game/content/gem_meshes.h"

#include <cmath>

#include "engine/core/math.h"

namespace facet {
namespace {

constexpr float kPi = 3.14159265358979f;

/// Collects triangles wound so that cross(b - a, c - a) points away from the gem's axis (the
/// mesh's front-face rule), whatever order the caller lists the corners in.
struct GemBuilder {
  std::vector<engine::Vec3> positions;
  std::vector<uint32_t> triangles;
  engine::Vec3 centre{0.0f, 0.18f, 0.0f};

  uint32_t Add(const engine::Vec3& p) {
    positions.push_back(p);
    return static_cast<uint32_t>(positions.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const engine::Vec3 pa = positions[a], pb = positions[b], pc = positions[c];
    const engine::Vec3 n = glm::cross(pb - pa, pc - pa);
    const engine::Vec3 out = (pa + pb + pc) / 3.0f - centre;
    if (glm::dot(n, out) < 0.0f) std::swap(b, c);
    triangles.insert(triangles.end(), {a, b, c});
  }
  /// A convex polygon as a fan.
  void Polygon(const std::vector<uint32_t>& corners) {
    for (size_t i = 1; i + 1 < corners.size(); ++i) Triangle(corners[0], corners[i], corners[i + 1]);
  }
};

std::vector<uint32_t> Ring(GemBuilder& g, int n, float radius, float height, float offset) {
  std::vector<uint32_t> ring;
  for (int k = 0; k < n; ++k) {
    const float a = offset + 2.0f * kPi * static_cast<float>(k) / static_cast<float>(n);
    ring.push_back(g.Add(engine::Vec3(radius * std::cos(a), height, radius * std::sin(a))));
  }
  return ring;
}

}  // namespace

GemShape BuildGem(const std::string& name, const GemCut& cut) {
  const int n = cut.sides < 3 ? 3 : cut.sides;
  const float offset = cut.angleOffsetDegrees * kPi / 180.0f;
  const float half = kPi / static_cast<float>(n);
  GemBuilder g;
  const auto base = Ring(g, n, cut.baseRadius, 0.0f, offset);
  const auto girdle = Ring(g, n, 0.5f, cut.girdleHeight, offset);
  const auto table = Ring(g, n, cut.crownRadius, cut.tableHeight, cut.twistTable ? offset + half : offset);
  g.Polygon(base);
  for (int k = 0; k < n; ++k) {
    const int k1 = (k + 1) % n;
    g.Polygon({base[k], base[k1], girdle[k1], girdle[k]});
  }
  if (!cut.twistTable) {
    for (int k = 0; k < n; ++k) {
      const int k1 = (k + 1) % n;
      g.Polygon({girdle[k], girdle[k1], table[k1], table[k]});
    }
  } else if (cut.starRadius > 0.0f) {
    // Star ring between girdle corners and table corners: kite facets catch the light at many
    // angles, which is what makes the gem sparkle as the camera moves.
    const auto star = Ring(g, n, cut.starRadius, cut.starHeight, offset);
    for (int k = 0; k < n; ++k) {
      const int k1 = (k + 1) % n;
      const int kPrev = (k + n - 1) % n;
      g.Triangle(girdle[k], girdle[k1], table[k]);      // upper girdle facet under table edge k
      g.Triangle(girdle[k], table[kPrev], star[k]);     // kite halves around star corner k
      g.Triangle(girdle[k], star[k], table[k]);
      g.Triangle(star[k], table[kPrev], table[k]);      // star facet touching the table
    }
  } else {
    for (int k = 0; k < n; ++k) {
      const int k1 = (k + 1) % n;
      const int kPrev = (k + n - 1) % n;
      g.Triangle(girdle[k], girdle[k1], table[k]);
      g.Triangle(girdle[k], table[kPrev], table[k]);
    }
  }
  g.Polygon(table);

  GemShape shape;
  shape.name = name;
  shape.mesh = engine::Mesh::CreateFlatShaded(g.positions, g.triangles, "gem_" + name);

  GemBuilder low;
  low.centre = engine::Vec3(0.0f, -1.0f, 0.0f);  // every facet of the outline faces up
  const auto outline = Ring(low, n, 0.5f, cut.tableHeight * 0.8f, offset);
  low.Polygon(outline);
  shape.lod = engine::Mesh::CreateFlatShaded(low.positions, low.triangles, "gem_" + name + "_low");
  return shape;
}

const std::vector<GemShape>& GemShapes() {
  static const std::vector<GemShape> shapes = [] {
    std::vector<GemShape> out;
    out.push_back(BuildGem("Round", GemCut{8, 0.0f, 0.42f, 0.14f, 0.27f, 0.38f, 0.40f, 0.29f}));
    out.push_back(BuildGem("Square", GemCut{4, 45.0f, 0.46f, 0.12f, 0.36f, 0.34f, 0.0f, 0.0f, false}));
    out.push_back(BuildGem("Hexagon", GemCut{6, 0.0f, 0.44f, 0.16f, 0.30f, 0.36f, 0.41f, 0.28f}));
    return out;
  }();
  return shapes;
}

}  // namespace facet
