/*
 * Generates the meshes and materials for wax, skin and a bone-driven mouth. The two closed shapes
 * hand a position function to one shared latitude-longitude builder, while the dollop and the
 * mouth lay out their own vertex grids. Each generator lists its triangles without caring about
 * their direction, then has them turned to one side while the vertex array is still at hand,
 * before it is moved into the mesh. Meshes are built anew on each call; of the materials only the
 * skin is kept and shared.
 */
#include "game/content/wax_look.h"

#include <algorithm>
#include <cmath>

namespace facet::wax_look {
namespace {

constexpr float kPi = 3.14159265358979f;

/// Turns every triangle so that it winds clockwise seen from the side `outward(centroid)` points to.
void WindOutwards(const std::vector<engine::Vec3>& v, std::vector<uint32_t>& idx,
                  engine::Vec3 (*outward)(const engine::Vec3&)) {
  // Testing t + 2 rather than subtracting from size() keeps an empty list from wrapping around;
  // one or two leftover indices are ignored.
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const engine::Vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
    const engine::Vec3 n = glm::cross(b - a, c - a);
    // Swapping two corners reverses the normal. A triangle without area gives a dot product of
    // zero and stays as it is.
    if (glm::dot(n, outward((a + b + c) / 3.0f)) < 0.0f) std::swap(idx[t + 1], idx[t + 2]);
  }
}

// std::pow gives NaN for a negative base with a fractional exponent, so the power is taken of the
// magnitude and the sign put back: -0.25 with p = 0.5 becomes -0.5.
float SignedPow(float v, float p) { return std::copysign(std::pow(std::abs(v), p), v); }

/// A latitude-longitude surface: pos(theta, phi) for theta 0..pi (pole to pole), phi 0..2pi.
template <class Pos>
engine::MeshPtr Sphereish(int rings, int segments, Pos pos, const char* name) {
  std::vector<engine::Vec3> vertices;
  std::vector<uint32_t> indices;
  for (int r = 0; r <= rings; ++r) {
    // At least two rings are needed: zero would divide by zero, and one leaves no triangles after
    // the pole tests below.
    const float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);
    // Runs to `segments` inclusive, so each ring ends with a second copy of its first point; hence
    // the row length of segments + 1.
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      vertices.push_back(pos(theta, phi));
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = static_cast<uint32_t>(r * row + s), b = a + 1, c = a + static_cast<uint32_t>(row), d = c + 1;
      // On ring 0 theta is 0, so a and b are the same point and this half of the quad would have
      // no area.
      if (r > 0) indices.insert(indices.end(), {a, c, b});
      if (r < rings - 1) indices.insert(indices.end(), {b, c, d});
    }
  }
  // The position itself serves as the outward direction, which holds only for shapes that surround
  // the origin.
  WindOutwards(vertices, indices, [](const engine::Vec3& p) { return p; });
  auto mesh = std::make_shared<engine::Mesh>(name);
  mesh->SetVertices(std::move(vertices));
  mesh->SetIndices(std::move(indices));
  mesh->RecalculateNormals();
  // The seam's duplicate vertices get the same normal, so the surface shades without a crease.
  std::vector<engine::Vec3> normals = mesh->normals();
  for (int r = 0; r <= rings; ++r) {
    const size_t first = static_cast<size_t>(r * row), last = first + static_cast<size_t>(segments);
    const engine::Vec3 sum = normals[first] + normals[last];
    // Opposite normals cancel to zero, which cannot be normalised, so the first one is kept.
    const engine::Vec3 n = glm::length(sum) > 0.0f ? glm::normalize(sum) : normals[first];
    normals[first] = normals[last] = n;
  }
  // The poles: every vertex of a pole ring points straight out.
  for (int s = 0; s <= segments; ++s) {
    normals[static_cast<size_t>(s)] = glm::normalize(mesh->vertices()[static_cast<size_t>(s)] + engine::Vec3(0, 1e-6f, 0));
    const size_t bottom = static_cast<size_t>(rings * row + s);
    normals[bottom] = glm::normalize(mesh->vertices()[bottom] - engine::Vec3(0, 1e-6f, 0));
  }
  mesh->SetNormals(std::move(normals));
  return mesh;
}

}  // namespace

engine::MeshPtr Ellipsoid(engine::Vec3 radii, int rings, int segments) {
  return Sphereish(rings, segments, [radii](float theta, float phi) {
    return engine::Vec3(std::sin(theta) * std::cos(phi) * radii.x, std::cos(theta) * radii.y,
                        std::sin(theta) * std::sin(phi) * radii.z);
  }, "ellipsoid");
}

// The exponent flattens the sides: 1 gives the plain ellipsoid, smaller values push points towards
// the box. At theta = 45 degrees the height is 0.71 of radii.y with 1, but 0.93 with 0.2. The
// lower clamp stops the exponent reaching 0, where the curve would become a bare step.
engine::MeshPtr RoundedBox(engine::Vec3 radii, float roundness, int rings, int segments) {
  const float e = std::clamp(roundness, 0.05f, 1.0f);
  return Sphereish(rings, segments, [radii, e](float theta, float phi) {
    return engine::Vec3(SignedPow(std::sin(theta), e) * SignedPow(std::cos(phi), e) * radii.x,
                        SignedPow(std::cos(theta), e) * radii.y,
                        SignedPow(std::sin(theta), e) * SignedPow(std::sin(phi), e) * radii.z);
  }, "rounded box");
}

engine::MeshPtr WaxDollop(int side, float radius, float height) {
  // A side of 1 would divide by zero in the grid coordinates below.
  side = std::max(side, 2);
  std::vector<engine::Vec3> vertices;
  std::vector<engine::Vec2> uvs;
  std::vector<engine::Color> colors;
  vertices.reserve(static_cast<size_t>(side * side));
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      // The square grid mapped onto the disc (concentric squares to circles), so the rim is round.
      const float a = 2.0f * static_cast<float>(i) / static_cast<float>(side - 1) - 1.0f;
      const float b = 2.0f * static_cast<float>(j) / static_cast<float>(side - 1) - 1.0f;
      // An edge middle (1, 0) stays put, while the corner (1, 1) moves to (0.71, 0.71), also at
      // distance 1.
      const float x = a * std::sqrt(std::max(0.0f, 1.0f - b * b * 0.5f));
      const float z = b * std::sqrt(std::max(0.0f, 1.0f - a * a * 0.5f));
      // Rounding can push the rim slightly past 1, which would dip the height below zero.
      const float r2 = std::min(1.0f, x * x + z * z);
      // Full height in the middle, zero at the rim; at r2 = 0.5 it is 0.5 * 0.85 = 0.425 of
      // `height`.
      vertices.emplace_back(x * radius, height * (1.0f - r2) * (1.0f - r2 * 0.3f), z * radius);
      uvs.emplace_back((a + 1.0f) * 0.5f, (b + 1.0f) * 0.5f);
      // Thick in the middle, a deep amber; thin at the rim, lighter honey that lets the skin through.
      const float rim = r2 * r2;
      // Squaring r2 again holds the change back to the outer part: at r2 = 0.5 alpha is still 0.9,
      // at the rim 0.6.
      colors.emplace_back(0.9f + 0.1f * rim, 0.8f + 0.2f * rim, 0.6f + 0.4f * rim, 1.0f - 0.4f * rim);
    }
  }
  std::vector<uint32_t> indices;
  for (int j = 0; j + 1 < side; ++j) {
    for (int i = 0; i + 1 < side; ++i) {
      const uint32_t p = static_cast<uint32_t>(j * side + i), q = p + 1, r = p + static_cast<uint32_t>(side), s = r + 1;
      indices.insert(indices.end(), {p, r, q, q, r, s});
    }
  }
  // An open sheet has no inside, so up is the outward side everywhere.
  WindOutwards(vertices, indices, [](const engine::Vec3&) { return engine::Vec3(0, 1, 0); });
  auto mesh = std::make_shared<engine::Mesh>("wax dollop");
  mesh->SetVertices(std::move(vertices));
  mesh->SetUVs(std::move(uvs));
  mesh->SetColors(std::move(colors));
  mesh->SetIndices(std::move(indices));
  mesh->RecalculateNormals();
  return mesh;
}

// A centre fan plus five bands of quads, facing -z. Both half sizes must be above zero, since the
// weights divide by them.
engine::MeshPtr SkinnedMouth(float halfWidth, float halfHeight) {
  constexpr int kRings = 6, kSegments = 28;
  // The centre is vertex 0, so ring r starts at 1 + (r - 1) * kSegments; the index code below
  // relies on this.
  std::vector<engine::Vec3> vertices{engine::Vec3(0.0f)};
  std::vector<engine::BoneWeight> weights;
  for (int r = 1; r <= kRings; ++r) {
    const float k = static_cast<float>(r) / kRings;
    for (int s = 0; s < kSegments; ++s) {
      const float phi = 2.0f * kPi * static_cast<float>(s) / kSegments;
      const float x = std::cos(phi) * halfWidth * k;
      // A lens: the lips meet in points at the corners.
      const float y = std::sin(phi) * halfHeight * k * (0.35f + 0.65f * std::sqrt(std::abs(std::sin(phi))));
      vertices.emplace_back(x, y, -0.04f * x * x);
    }
  }
  for (const engine::Vec3& v : vertices) {
    engine::BoneWeight w;
    const float u = std::clamp(std::abs(v.x) / halfWidth, 0.0f, 1.0f);
    const float corner = u * u * (3.0f - 2.0f * u);
    // The lips blend only within 0.2 * halfHeight either side of the middle line; beyond that t is
    // 0 or 1.
    const float t = std::clamp(0.5f + v.y / (0.4f * halfHeight), 0.0f, 1.0f);
    const float upper = t * t * (3.0f - 2.0f * t);
    // Bones 0 and 1 pull the corners at -x and +x, 2 the upper lip, 3 the lower. The three weights
    // sum to 1: halfway to a corner on the middle line they are 0.5, 0.25 and 0.25.
    w.boneIndex[0] = v.x < 0.0f ? 0 : 1;
    w.weight[0] = corner;
    w.boneIndex[1] = 2;
    w.weight[1] = (1.0f - corner) * upper;
    w.boneIndex[2] = 3;
    w.weight[2] = (1.0f - corner) * (1.0f - upper);
    weights.push_back(w);
  }
  std::vector<uint32_t> indices;
  for (int s = 0; s < kSegments; ++s) {
    // The modulo joins the last segment to the first, as these rings hold no duplicate seam
    // vertex.
    const uint32_t a = 1 + static_cast<uint32_t>(s), b = 1 + static_cast<uint32_t>((s + 1) % kSegments);
    indices.insert(indices.end(), {0u, a, b});
  }
  for (int r = 1; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const uint32_t a = 1 + static_cast<uint32_t>((r - 1) * kSegments + s);
      const uint32_t b = 1 + static_cast<uint32_t>((r - 1) * kSegments + (s + 1) % kSegments);
      const uint32_t c = a + kSegments, d = b + kSegments;
      indices.insert(indices.end(), {a, c, b, b, c, d});
    }
  }
  WindOutwards(vertices, indices, [](const engine::Vec3&) { return engine::Vec3(0, 0, -1); });
  auto mesh = std::make_shared<engine::Mesh>("mouth");
  mesh->SetVertices(std::move(vertices));
  // Needs the vertices set first, because it sizes the array by the mesh's vertex count.
  mesh->SetNormals(std::vector<engine::Vec3>(mesh->vertexCount(), engine::Vec3(0, 0, -1)));
  mesh->SetIndices(std::move(indices));
  mesh->SetBoneWeights(std::move(weights));
  // One identity pose for each bone index 0 to 3, so the weights apply to the vertices directly in
  // mesh space.
  mesh->SetBindPoses(std::vector<engine::Mat4>(4, engine::Mat4(1.0f)));
  return mesh;
}

engine::MaterialPtr Lit(const engine::Color& color, float gloss, const char* name) {
  auto m = engine::Material::Create(engine::ShaderKind::Lit, name);
  m->SetColor(color);
  m->SetFloat("_Glossiness", gloss);
  m->SetFloat("_SpecularStrength", gloss * 0.6f);
  return m;
}

engine::MaterialPtr Skin() {
  // Built on the first call and shared afterwards, so changing it affects everything that uses it.
  static const engine::MaterialPtr skin = [] {
    auto m = Lit(kSkin, 0.2f, "skin");
    m->SetColor("_EmissionColor", engine::Color(0.05f, 0.015f, 0.01f, 1.0f));
    return m;
  }();
  return skin;
}

engine::MaterialPtr Wax() {
  auto m = engine::Material::Create(engine::ShaderKind::TransparentLit, "wax");
  m->SetColor(kWax);
  // No highlight: the body's curves spread one into a pale wash, and a small white glint on the
  // orange read as a hole in the wax. A warm glow keeps the shadows amber.
  m->SetFloat("_Glossiness", 2.0f);
  m->SetFloat("_SpecularStrength", 0.0f);
  m->SetColor("_EmissionColor", engine::Color(0.16f, 0.06f, 0.0f, 1.0f));
  // An open sheet such as the dollop has no underside, so its back must be drawn too.
  m->SetDoubleSided(true);
  return m;
}

}  // namespace facet::wax_look
