/*
 * Stores triangle geometry, checks it and builds simple shapes from it. The index and sub-mesh
 * setters reject bad input and leave the old data in place, while the attribute setters accept any
 * size and leave the check to IsValid. Vertices must be set before indices, and indices before
 * sub-meshes, because each step is checked against the one before; the shape builders follow that
 * order. Normals and bounds are derived from the stored positions, and TransformBounds carries a
 * box into another space.
 */
#include "engine/render/mesh.h"

#include <atomic>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_nextMeshId{1};

Vec3 FaceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  // A triangle with no area has no direction, so it gets the up vector instead of a division by
  // zero.
  return len > 0.0f ? n / len : Vec3(0, 1, 0);
}
}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}
Mesh::Mesh(std::string meshName) : name(std::move(meshName)), id_(g_nextMeshId++) {}

void Mesh::SetVertices(std::vector<Vec3> v) {
  vertices_ = std::move(v);
  // This replaces bounds given through SetBounds, so custom bounds must be set after the vertices.
  // Existing indices are not checked again: a shorter vertex list can leave some out of range, and
  // IsValid then returns false until they are replaced.
  RecalculateBounds();
  Touch();
}
void Mesh::SetNormals(std::vector<Vec3> n) {
  normals_ = std::move(n);
  Touch();
}
void Mesh::SetUVs(std::vector<Vec2> uv) {
  uvs_ = std::move(uv);
  Touch();
}
void Mesh::SetColors(std::vector<Color> c) {
  colors_ = std::move(c);
  Touch();
}
void Mesh::SetBoneWeights(std::vector<BoneWeight> w) {
  boneWeights_ = std::move(w);
  Touch();
}
void Mesh::SetBindPoses(std::vector<Mat4> poses) {
  bindPoses_ = std::move(poses);
  Touch();
}

bool Mesh::SetIndices(std::vector<uint32_t> indices) {
  if (indices.size() % 3 != 0) {
    log::Errorf("Mesh '{}': {} indices is not a whole number of triangles", name, indices.size());
    return false;
  }
  // The whole list is checked before anything is stored, so a failure changes nothing. An empty
  // list passes and leaves one sub-mesh of zero length.
  for (uint32_t i : indices) {
    if (i >= vertices_.size()) {
      log::Errorf("Mesh '{}': index {} is out of range ({} vertices)", name, i, vertices_.size());
      return false;
    }
  }
  indices_ = std::move(indices);
  subMeshes_.assign(1, SubMesh{0, static_cast<uint32_t>(indices_.size())});
  Touch();
  return true;
}

bool Mesh::SetSubMeshes(std::vector<SubMesh> ranges) {
  for (const SubMesh& r : ranges) {
    // The sum is taken in 64 bits because it could wrap in 32: start 4294967295 plus count 3 would
    // become 2 and seem to fit. Gaps and overlaps between ranges are accepted, as is an empty
    // list, which leaves no sub-meshes.
    if (static_cast<uint64_t>(r.indexStart) + r.indexCount > indices_.size() || r.indexCount % 3 != 0) {
      log::Errorf("Mesh '{}': sub-mesh {}+{} does not fit {} indices", name, r.indexStart, r.indexCount,
                  indices_.size());
      return false;
    }
  }
  subMeshes_ = std::move(ranges);
  Touch();
  return true;
}

// A mesh with no data at all counts as valid.
bool Mesh::IsValid() const {
  const size_t n = vertices_.size();
  auto fits = [n](size_t size) { return size == 0 || size == n; };
  if (!fits(normals_.size()) || !fits(uvs_.size()) || !fits(colors_.size()) || !fits(boneWeights_.size())) return false;
  if (indices_.size() % 3 != 0) return false;
  for (uint32_t i : indices_)
    if (i >= n) return false;
  for (const SubMesh& r : subMeshes_)
    if (static_cast<uint64_t>(r.indexStart) + r.indexCount > indices_.size()) return false;
  return true;
}

// The name, id and dynamic flag survive.
void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uvs_.clear();
  colors_.clear();
  indices_.clear();
  boneWeights_.clear();
  bindPoses_.clear();
  subMeshes_.clear();
  bounds_ = Bounds{};
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds{};
    return;
  }
  // Starting from the first vertex rather than zero keeps the origin out of the box unless the
  // mesh reaches it. Extents are half sizes: x from 2 to 6 gives centre 4 and extent 2.
  Vec3 lo = vertices_[0], hi = vertices_[0];
  for (const Vec3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
  std::vector<Vec3> sum(vertices_.size(), Vec3(0.0f));
  for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
    const uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
    // Indices can be stale after SetVertices, so a triangle that points outside the array is left
    // out of the sums.
    if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
    // The unnormalised cross product weighs each face by its area.
    const Vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    sum[a] += n;
    sum[b] += n;
    sum[c] += n;
  }
  for (Vec3& n : sum) {
    const float len = glm::length(n);
    // The sum is also zero when the faces around a vertex cancel out, and the up vector is used
    // then too.
    n = len > 0.0f ? n / len : Vec3(0, 1, 0);
  }
  normals_ = std::move(sum);
  Touch();
}

MeshPtr Mesh::Clone() const {
  auto copy = std::make_shared<Mesh>(*this);
  // The id is the GPU cache key, so sharing it would let the copy and the original be taken for
  // the same buffers.
  copy->id_ = g_nextMeshId++;
  copy->revision_ = 1;
  return copy;
}

MeshPtr Mesh::CreateQuad(Vec2 size) {
  auto m = std::make_shared<Mesh>("quad");
  const float x = size.x * 0.5f, y = size.y * 0.5f;
  // Corners run bottom-left, top-left, top-right, bottom-right, which makes 0,1,2 and 0,2,3
  // clockwise seen from -Z. Reordering them would turn the face away from its stored normal.
  m->SetVertices({{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}});
  m->SetNormals(std::vector<Vec3>(4, Vec3(0, 0, -1)));
  m->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  m->SetIndices({0, 1, 2, 0, 2, 3});
  return m;
}

MeshPtr Mesh::CreatePlane(Vec2 size) {
  auto m = std::make_shared<Mesh>("plane");
  // The y of the size is the depth along Z.
  const float x = size.x * 0.5f, z = size.y * 0.5f;
  m->SetVertices({{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}});
  m->SetNormals(std::vector<Vec3>(4, Vec3(0, 1, 0)));
  m->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  m->SetIndices({0, 1, 2, 0, 2, 3});
  return m;
}

MeshPtr Mesh::CreateCube(Vec3 size) {
  auto m = std::make_shared<Mesh>("cube");
  const Vec3 half = size * 0.5f;
  struct Face {
    Vec3 n, v;  // outward normal and the face's "up" as seen from outside
  };
  const Face faces[6] = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
                         {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}};
  std::vector<Vec3> pos, nor;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;
  for (const Face& f : faces) {
    // With u = n × v, corners BL, TL, TR, BR wind clockwise seen from outside.
    const Vec3 u = glm::cross(f.n, f.v);
    const uint32_t base = static_cast<uint32_t>(pos.size());
    // The three axes are perpendicular units, so each corner is ±1 on every axis and scaling by
    // half gives the real position. For size (2, 4, 6), the first corner of the +X face is (1, -1,
    // -1), which becomes (1, -2, -3).
    const Vec3 corners[4] = {f.n - u - f.v, f.n - u + f.v, f.n + u + f.v, f.n + u - f.v};
    const Vec2 cornerUv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
      pos.push_back(corners[i] * half);
      nor.push_back(f.n);
      uv.push_back(cornerUv[i]);
    }
    // Each face adds four vertices, so the third starts at 8 and uses 8,9,10 and 8,10,11.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
  }
  m->SetVertices(std::move(pos));
  m->SetNormals(std::move(nor));
  m->SetUVs(std::move(uv));
  m->SetIndices(std::move(idx));
  return m;
}

MeshPtr Mesh::CreateFlatShaded(const std::vector<Vec3>& positions, const std::vector<uint32_t>& triangles,
                               std::string meshName) {
  auto m = std::make_shared<Mesh>(std::move(meshName));
  std::vector<Vec3> pos, nor;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;
  int skipped = 0;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) {
      ++skipped;
      continue;
    }
    const Vec3 n = FaceNormal(positions[a], positions[b], positions[c]);
    for (uint32_t i : {a, b, c}) {
      // The index is taken before the push, so it names the vertex about to be added. Nothing is
      // shared: two triangles with a common edge turn four positions into six vertices.
      idx.push_back(static_cast<uint32_t>(pos.size()));
      pos.push_back(positions[i]);
      nor.push_back(n);
      uv.emplace_back(positions[i].x, positions[i].z);
    }
  }
  // One or two leftover indices count as a single skipped triangle.
  if (triangles.size() % 3 != 0) ++skipped;
  if (skipped > 0) log::Warningf("Mesh '{}': skipped {} invalid triangles", m->name, skipped);
  m->SetVertices(std::move(pos));
  m->SetNormals(std::move(nor));
  m->SetUVs(std::move(uv));
  m->SetIndices(std::move(idx));
  return m;
}

MeshPtr Mesh::CreateFaceted(const std::vector<Vec3>& positions, const std::vector<std::vector<uint32_t>>& facets,
                            std::string meshName) {
  auto m = std::make_shared<Mesh>(std::move(meshName));
  std::vector<Vec3> pos, nor;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;
  int skipped = 0;
  for (const auto& facet : facets) {
    bool ok = facet.size() >= 3;
    // One bad index drops the whole facet, since leaving out a corner would change its shape.
    for (uint32_t i : facet) ok = ok && i < positions.size();
    if (!ok) {
      ++skipped;
      continue;
    }
    // Newell's method: the sum of cross products of consecutive corners (taken about the
    // centroid for precision) points along the facet's normal for the clockwise-front winding.
    Vec3 centroid(0.0f);
    for (uint32_t i : facet) centroid += positions[i];
    centroid /= static_cast<float>(facet.size());
    Vec3 n(0.0f);
    for (size_t k = 0; k < facet.size(); ++k) {
      const Vec3 p = positions[facet[k]] - centroid;
      // The modulo joins the last corner back to the first, closing the outline.
      const Vec3 q = positions[facet[(k + 1) % facet.size()]] - centroid;
      n += glm::cross(p, q);
    }
    const float len = glm::length(n);
    n = len > 0.0f ? n / len : Vec3(0, 1, 0);
    const uint32_t base = static_cast<uint32_t>(pos.size());
    for (uint32_t i : facet) {
      pos.push_back(positions[i]);
      nor.push_back(n);
      uv.emplace_back(positions[i].x, positions[i].z);
    }
    // Fans out from the first corner, giving two triangles fewer than corners: a pentagon at base
    // 10 becomes 10,11,12, then 10,12,13, then 10,13,14. This covers the facet correctly only if
    // it is convex.
    for (uint32_t k = 1; k + 1 < facet.size(); ++k) {
      idx.push_back(base);
      idx.push_back(base + k);
      idx.push_back(base + k + 1);
    }
  }
  if (skipped > 0) log::Warningf("Mesh '{}': skipped {} invalid facets", m->name, skipped);
  m->SetVertices(std::move(pos));
  m->SetNormals(std::move(nor));
  m->SetUVs(std::move(uv));
  m->SetIndices(std::move(idx));
  return m;
}

Bounds TransformBounds(const Bounds& local, const Mat4& m) {
  Bounds out;
  out.center = Vec3(m * Vec4(local.center, 1.0f));
  const Mat4 a = glm::transpose(m);  // rows of m as columns, so a[i] is row i
  // Absolute values add up the farthest reach of the box along each axis, without transforming
  // eight corners. Extents (1, 1, 0) turned 45 degrees about Z become about (1.41, 1.41, 0). The
  // result's w is ignored, so the matrix must be affine.
  for (int i = 0; i < 3; ++i)
    out.extents[i] = std::abs(a[i][0]) * local.extents.x + std::abs(a[i][1]) * local.extents.y +
                     std::abs(a[i][2]) * local.extents.z;
  return out;
}

}  // namespace engine
