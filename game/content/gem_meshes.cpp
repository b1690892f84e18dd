#include "game/content/gem_meshes.h"

#include <cmath>

#include "engine/core/math.h"

namespace facet {
namespace {

constexpr float kPi = 3.14159265358979f;
/// How far a facet's corner normals lean outwards, in radians per unit from the facet's middle.
constexpr float kFacetBend = 1.6f;
/// The table leans less: it is what shows the drill's colour.
constexpr float kTableBend = 0.9f;

/// Collects facets, each with vertices of its own, wound so that cross(b - a, c - a) points away
/// from the drill's axis (the mesh's front-face rule) whatever order the caller lists them in.
struct DrillBuilder {
  std::vector<engine::Vec3> positions;
  std::vector<engine::Vec3> normals;
  std::vector<uint32_t> triangles;
  engine::Vec3 centre{0.0f, 0.12f, 0.0f};

  /// A convex facet; its corner normals lean outwards by `bend` per unit from its middle.
  void Facet(std::vector<engine::Vec3> corners, float bend) {
    engine::Vec3 middle(0.0f);
    for (const engine::Vec3& p : corners) middle += p;
    middle /= static_cast<float>(corners.size());
    engine::Vec3 n = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
    if (glm::length(n) < 1e-8f) return;
    n = glm::normalize(n);
    if (glm::dot(n, middle - centre) < 0.0f) {
      std::reverse(corners.begin(), corners.end());
      n = -n;
    }
    const uint32_t first = static_cast<uint32_t>(positions.size());
    for (const engine::Vec3& p : corners) {
      positions.push_back(p);
      normals.push_back(glm::normalize(n + (p - middle) * bend));
    }
    for (uint32_t i = 1; i + 1 < corners.size(); ++i) triangles.insert(triangles.end(), {first, first + i, first + i + 1});
  }

  engine::MeshPtr Build(const std::string& name) {
    auto m = std::make_shared<engine::Mesh>(name);
    m->SetVertices(std::move(positions));
    m->SetNormals(std::move(normals));
    m->SetIndices(std::move(triangles));
    m->RecalculateBounds();
    return m;
  }
};

std::vector<engine::Vec3> Ring(int n, float radius, float height, float offset) {
  std::vector<engine::Vec3> ring;
  for (int k = 0; k < n; ++k) {
    const float a = offset + 2.0f * kPi * static_cast<float>(k) / static_cast<float>(n);
    ring.emplace_back(radius * std::cos(a), height, radius * std::sin(a));
  }
  return ring;
}

/// The outline as one flat polygon facing up.
engine::MeshPtr Outline(const std::vector<engine::Vec3>& corners, float height, const std::string& name) {
  DrillBuilder low;
  low.centre = engine::Vec3(0.0f, -1.0f, 0.0f);
  std::vector<engine::Vec3> top;
  for (const engine::Vec3& p : corners) top.emplace_back(p.x, height, p.z);
  low.Facet(top, 0.0f);
  return low.Build(name);
}

/// A square's far outline: a flat square whose rim darkens towards its edge. A far drill is a few
/// pixels across and the gap to its neighbour less than one, which sampled at pixel centres shows
/// as a broken, uneven grid; a rim that darkens smoothly keeps every cell's edge dark by a pixel.
engine::MeshPtr ShadedSquareOutline(float half, const SquareCut& cut, const std::string& name) {
  const float inner = half * cut.farRimInner;
  const float height = cut.tableHeight;
  std::vector<engine::Vec3> positions = {{-inner, height, -inner}, {inner, height, -inner}, {inner, height, inner},
                                         {-inner, height, inner},  {-half, height, -half},  {half, height, -half},
                                         {half, height, half},     {-half, height, half}};
  const engine::Color rim(cut.farRimShade, cut.farRimShade, cut.farRimShade, 1.0f);
  std::vector<engine::Color> colors = {engine::Color::White(), engine::Color::White(), engine::Color::White(),
                                       engine::Color::White(), rim, rim, rim, rim};
  std::vector<uint32_t> triangles = {0, 1, 2, 0, 2, 3};
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t k1 = (k + 1) % 4;
    triangles.insert(triangles.end(), {k, 4 + k, 4 + k1, k, 4 + k1, k1});
  }
  // Every triangle faces up (the mesh's front-face rule: cross(b - a, c - a) along +Y).
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const engine::Vec3& a = positions[triangles[i]];
    const engine::Vec3 n = glm::cross(positions[triangles[i + 1]] - a, positions[triangles[i + 2]] - a);
    if (n.y < 0.0f) std::swap(triangles[i + 1], triangles[i + 2]);
  }
  auto m = std::make_shared<engine::Mesh>(name);
  m->SetVertices(std::move(positions));
  m->SetNormals(std::vector<engine::Vec3>(8, engine::Vec3(0.0f, 1.0f, 0.0f)));
  m->SetColors(std::move(colors));
  m->SetIndices(std::move(triangles));
  m->RecalculateBounds();
  return m;
}

}  // namespace

GemShape BuildRoundDrill(const std::string& name, const GemCut& cut) {
  const int n = cut.sides < 3 ? 3 : cut.sides;
  const float offset = cut.angleOffsetDegrees * kPi / 180.0f;
  const float half = kPi / static_cast<float>(n);
  const auto base = Ring(n, 0.5f, 0.0f, offset);
  const auto girdle = Ring(n, 0.5f, cut.wallHeight, offset);
  const auto table = Ring(n, cut.crownRadius, cut.tableHeight, offset + half);
  DrillBuilder g;
  for (int k = 0; k < n; ++k) {
    const int k1 = (k + 1) % n;
    const int kPrev = (k + n - 1) % n;
    g.Facet({base[k], base[k1], girdle[k1], girdle[k]}, 0.0f);
    // The crown: a facet under each table edge and one between neighbouring ones.
    g.Facet({girdle[k], girdle[k1], table[k]}, kFacetBend);
    g.Facet({girdle[k], table[kPrev], table[k]}, kFacetBend);
  }
  g.Facet(table, kTableBend);
  GemShape shape;
  shape.name = name;
  shape.mesh = g.Build("gem_" + name);
  // Far away a drill is a few pixels across: an octagon of the same area stands for the outline
  // at a third of the triangles (what a software renderer's frame of a whole canvas costs).
  const float lowRadius = 0.5f * std::sqrt(static_cast<float>(n) * std::sin(2.0f * kPi / static_cast<float>(n)) /
                                           (8.0f * std::sin(2.0f * kPi / 8.0f)));
  shape.lod = Outline(n > 8 ? Ring(8, lowRadius, 0.0f, offset) : girdle, cut.tableHeight, "gem_" + name + "_low");
  return shape;
}

GemShape BuildSquareDrill(const std::string& name, const SquareCut& cut) {
  const float a = 0.5f, t = cut.tableHalf;
  const engine::Vec3 corner[4] = {{-a, 0, -a}, {a, 0, -a}, {a, 0, a}, {-a, 0, a}};
  DrillBuilder g;
  std::vector<engine::Vec3> table;
  for (int k = 0; k < 4; ++k) table.emplace_back(corner[k].x * t / a, cut.tableHeight, corner[k].z * t / a);
  for (int k = 0; k < 4; ++k) {
    const int k1 = (k + 1) % 4;
    const engine::Vec3 c0 = corner[k] + engine::Vec3(0, cut.wallHeight, 0);
    const engine::Vec3 c1 = corner[k1] + engine::Vec3(0, cut.wallHeight, 0);
    const engine::Vec3 mid = (c0 + c1) * 0.5f + engine::Vec3(0, cut.edgeRise, 0);
    // The wall, up to the raised middle of the top edge: one flat facet of five corners.
    g.Facet({corner[k], corner[k1], c1, mid, c0}, 0.0f);
    // The bevel of this side: two corner facets and one under the table edge.
    g.Facet({c0, mid, table[k]}, kFacetBend);
    g.Facet({mid, c1, table[k1]}, kFacetBend);
    g.Facet({mid, table[k1], table[k]}, kFacetBend);
  }
  g.Facet(table, kTableBend);
  GemShape shape;
  shape.name = name;
  shape.mesh = g.Build("gem_" + name);
  shape.lod = ShadedSquareOutline(a, cut, "gem_" + name + "_low");
  return shape;
}

const std::vector<GemShape>& GemShapes() {
  static const std::vector<GemShape> shapes = [] {
    std::vector<GemShape> out;
    out.push_back(BuildSquareDrill("Square", SquareCut{}));
    // Corners on both axes, so that neighbours nearly touch along rows and columns.
    out.push_back(BuildRoundDrill("Round", GemCut{}));
    return out;
  }();
  return shapes;
}

}  // namespace facet
