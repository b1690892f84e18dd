/*
 * Builds a flat picture board out of small bevelled blocks and makes the materials that go with
 * it. DrillBoard walks the cells row by row and appends five separate quads per block to common
 * vertex arrays, which it moves into the mesh at the end. The material functions work apart from
 * it and set a shader kind and, for the lit ones, a few surface values.
 */
#include "game/content/capture_look.h"

#include <array>

namespace facet::capture_look {
namespace {

/// Share of a cell left free between drills, and the table's share of the drill.
constexpr float kGap = 0.05f;
constexpr float kTable = 0.74f;
/// Drill height as a share of the cell.
constexpr float kHeight = 0.2f;

}  // namespace

engine::MeshPtr DrillBoard(int size, float extent) {
  auto mesh = std::make_shared<engine::Mesh>("drill_board");
  // A size of zero or less gives an empty mesh, not a null pointer, and keeps the next line from
  // dividing by zero.
  if (size <= 0) return mesh;
  const float cell = extent / static_cast<float>(size);
  const float half = extent * 0.5f;
  // Half the width of a drill. With size 10 and extent 1 the cell is 0.1, so base is 0.0475, table
  // 0.03515 and height 0.02, and neighbouring drills stand 0.005 apart.
  const float base = cell * (1.0f - kGap) * 0.5f;
  const float table = base * kTable;
  const float height = cell * kHeight;
  std::vector<engine::Vec3> vertices, normals;
  std::vector<engine::Vec2> uvs;
  std::vector<uint32_t> indices;
  const size_t drills = static_cast<size_t>(size) * size;
  // Five quads of four vertices make 20 per drill; two triangles per quad make 30 indices.
  vertices.reserve(drills * 20);
  normals.reserve(drills * 20);
  uvs.reserve(drills * 20);
  indices.reserve(drills * 30);

  // Corners of the base (z = 0) and of the table (z = -height), clockwise from bottom-left as
  // seen from the camera, so each face winds clockwise towards it.
  const std::array<engine::Vec2, 4> corner{engine::Vec2(-1, -1), engine::Vec2(-1, 1), engine::Vec2(1, 1),
                                           engine::Vec2(1, -1)};
  auto addFace = [&](const std::array<engine::Vec3, 4>& q, engine::Vec2 uv) {
    const engine::Vec3 n = glm::normalize(glm::cross(q[1] - q[0], q[2] - q[0]));
    // Faces do not share vertices, because each vertex carries a single flat normal. The first
    // index must be read before the loop below grows the array.
    const auto first = static_cast<uint32_t>(vertices.size());
    for (const engine::Vec3& p : q) {
      vertices.push_back(p);
      normals.push_back(n);
      uvs.push_back(uv);
    }
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + k);
  };
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      const engine::Vec2 c(-half + (i + 0.5f) * cell, -half + (j + 0.5f) * cell);
      // For size 4 the first column gets u = 0.125, the middle of texel 0, well away from the
      // borders where point filtering could pick a neighbour.
      const engine::Vec2 uv((i + 0.5f) / size, (j + 0.5f) / size);
      std::array<engine::Vec3, 4> low, top;
      for (int k = 0; k < 4; ++k) {
        low[k] = engine::Vec3(c + corner[k] * base, 0.0f);
        top[k] = engine::Vec3(c + corner[k] * table, -height);
      }
      addFace(top, uv);
      for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        addFace({low[k], top[k], top[n], low[n]}, uv);
      }
    }
  }
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->SetUVs(std::move(uvs));
  mesh->SetIndices(std::move(indices));
  return mesh;
}

engine::MaterialPtr DrillMaterial() {
  auto m = engine::Material::Create(engine::ShaderKind::Lit, "capture_drills");
  m->SetFloat("_Glossiness", 0.85f);
  m->SetFloat("_SpecularStrength", 0.6f);
  return m;
}

engine::MaterialPtr LiveMaterial() { return engine::Material::Create(engine::ShaderKind::Unlit, "capture_live"); }

engine::MaterialPtr BoardMaterial() {
  auto m = engine::Material::Create(engine::ShaderKind::Lit, "capture_board");
  m->SetColor(engine::Color(0.05f, 0.045f, 0.07f, 1.0f));
  m->SetFloat("_Glossiness", 0.3f);
  m->SetFloat("_SpecularStrength", 0.1f);
  return m;
}

}  // namespace facet::capture_look
