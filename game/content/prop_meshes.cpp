#include "game/content/prop_meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace facet::prop_meshes {

namespace {

using engine::Vec3;

constexpr float kFingerRadius = 0.5f;
constexpr float kFlatten = 0.85f;  // the finger's height over its width
constexpr float kNailLift = 0.045f;  // the nail stands this far above the skin

/// The outline of one nail shape.
struct Outline {
  float length;     ///< cuticle to the tip's middle
  float halfWidth;  ///< at the cuticle
  float tip;        ///< how far the tip's middle rounds out past the sides' ends
  float tipPower;   ///< roundness of the tip across (2: round, 4: squarer)
  float taper;      ///< how much the sides draw in towards the tip (0: none)
  float droop;      ///< how far the free edge bends down
};

constexpr Outline kPlain{0.62f, 0.40f, 0.12f, 2.0f, 0.04f, 0.0f};
constexpr Outline kFiled{0.92f, 0.40f, 0.06f, 4.0f, 0.04f, 0.02f};
constexpr Outline kShaped{1.02f, 0.40f, 0.36f, 1.6f, 0.55f, 0.04f};

/// The arch of the finger's top at x, plus the lift.
float ArchHeight(float x) {
  const float r = kFingerRadius;
  const float cx = std::min(std::abs(x), r * 0.98f);
  return kFlatten * std::sqrt(r * r - cx * cx) + kNailLift;
}

Vec3 NailPoint(const Outline& o, float u, float v) {
  const float across = std::pow(std::max(0.0f, 1.0f - std::pow(std::abs(u), o.tipPower)), 1.0f / o.tipPower);
  const float cuticle = 0.10f * (1.0f - std::sqrt(std::max(0.0f, 1.0f - u * u)));
  const float tipZ = o.length + o.tip * across;
  const float z = cuticle + (tipZ - cuticle) * v;
  const float t = std::clamp((v - 0.35f) / 0.65f, 0.0f, 1.0f);
  const float x = u * o.halfWidth * (1.0f - o.taper * t * t);
  const float y = ArchHeight(x) - o.droop * v * v;
  return Vec3(x, y, z);
}

engine::MeshPtr NailShape(const Outline& o, int columns, int rows, const char* name) {
  auto mesh = std::make_shared<engine::Mesh>(name);
  std::vector<Vec3> vertices;
  std::vector<engine::Vec2> uvs;
  std::vector<engine::Color> colors;
  vertices.reserve(static_cast<size_t>(columns) * rows);
  for (int j = 0; j < rows; ++j) {
    const float v = static_cast<float>(j) / static_cast<float>(rows - 1);
    for (int i = 0; i < columns; ++i) {
      const float u = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(columns - 1);
      vertices.push_back(NailPoint(o, u, v));
      uvs.emplace_back(0.5f + 0.5f * u, v);
      // A pale moon at the cuticle, the polish, and a glossy lighter free edge.
      const float moon = std::clamp(1.0f - v / 0.12f, 0.0f, 1.0f);
      const float edge = std::clamp((v - 0.72f) / 0.28f, 0.0f, 1.0f);
      const float light = std::max(moon * 0.5f, edge * 0.45f);
      colors.push_back(engine::Color::Lerp(engine::Color(0.92f, 0.92f, 0.92f, 1.0f), engine::Color::White(), light));
    }
  }
  std::vector<uint32_t> indices;
  for (int j = 0; j + 1 < rows; ++j) {
    for (int i = 0; i + 1 < columns; ++i) {
      const uint32_t a = static_cast<uint32_t>(j * columns + i);
      const uint32_t b = a + static_cast<uint32_t>(columns);  // one row further along +z
      indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  mesh->SetVertices(std::move(vertices));
  mesh->SetUVs(std::move(uvs));
  mesh->SetColors(std::move(colors));
  mesh->SetIndices(std::move(indices));
  mesh->RecalculateNormals();
  return mesh;
}

/// A surface of revolution about an axis: `profile` gives (radius, position along the axis) from
/// one end to the other; `toPoint` places (ring radius, angle, axis position).
template <class ToPoint>
engine::MeshPtr Lathe(const std::vector<engine::Vec2>& profile, int segments, ToPoint toPoint, const char* name) {
  auto mesh = std::make_shared<engine::Mesh>(name);
  std::vector<Vec3> vertices;
  for (const engine::Vec2& ring : profile) {
    for (int s = 0; s <= segments; ++s) {
      const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
      vertices.push_back(toPoint(ring.x, angle, ring.y));
    }
  }
  std::vector<uint32_t> indices;
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r + 1 < profile.size(); ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = r * stride + s, b = a + stride;
      indices.insert(indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  }
  mesh->SetVertices(std::move(vertices));
  mesh->SetIndices(std::move(indices));
  mesh->RecalculateNormals();
  return mesh;
}

/// A capsule profile: a tube of `radius` between `from` and `to` with round ends.
std::vector<engine::Vec2> CapsuleProfile(float from, float to, float radius, int capRings) {
  std::vector<engine::Vec2> profile;
  for (int i = 0; i <= capRings; ++i) {
    const float a = std::numbers::pi_v<float> * 0.5f * (1.0f - static_cast<float>(i) / static_cast<float>(capRings));
    profile.emplace_back(radius * std::cos(a), from - radius * std::sin(a));
  }
  for (int i = 0; i <= capRings; ++i) {
    const float a = std::numbers::pi_v<float> * 0.5f * static_cast<float>(i) / static_cast<float>(capRings);
    profile.emplace_back(radius * std::cos(a), to + radius * std::sin(a));
  }
  return profile;
}

}  // namespace

std::vector<engine::MeshPtr> NailShapes(int columns, int rows) {
  columns = std::max(columns, 2);
  rows = std::max(rows, 2);
  return {NailShape(kPlain, columns, rows, "nail_plain"), NailShape(kFiled, columns, rows, "nail_filed"),
          NailShape(kShaped, columns, rows, "nail_shaped")};
}

float FingerRadius() { return kFingerRadius; }
float FingerTop() { return kFlatten * kFingerRadius; }

engine::MeshPtr Finger(float length) {
  // Round tip ahead, open end far behind (out of view).
  return Lathe(CapsuleProfile(-length, 0.6f, kFingerRadius, 10), 28,
               [](float r, float angle, float along) {
                 return Vec3(r * std::cos(angle), kFlatten * r * std::sin(angle), along);
               },
               "finger");
}

engine::MeshPtr Limb(float length, float radius) {
  return Lathe(CapsuleProfile(radius, std::max(radius, length - radius), radius, 6), 14,
               [](float r, float angle, float along) { return Vec3(r * std::sin(angle), along, r * std::cos(angle)); },
               "limb");
}

engine::MeshPtr Ball(float radius) {
  return Lathe(CapsuleProfile(0.0f, 0.0f, radius, 8), 18,
               [](float r, float angle, float along) { return Vec3(r * std::sin(angle), along, r * std::cos(angle)); },
               "ball");
}

}  // namespace facet::prop_meshes
