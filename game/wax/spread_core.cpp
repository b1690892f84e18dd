/*
 * Keeps a list of vertex records in step with a mesh of its own. Initialize clones the mesh, fills
 * the records and links neighbours through the triangles; after that, callers change the records
 * and UpdateMeshByData writes them back, then RefreshVertices derives the world values anew. The
 * nearest-vertex searches compare those world values, so they are only as fresh as the last
 * refresh. Locking, the collider and bone weights each have their own call and are not updated by
 * a mesh write.
 */
#include "game/wax/spread_core.h"

#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace facet {

engine::Transform* SpreadCore::MeshTransform() {
  // The choice is made once and kept, in the same order of preference as GetMesh; a renderer
  // assigned after the first call no longer changes the transform.
  if (!meshTransform_) {
    if (_skinnedMesh) meshTransform_ = &_skinnedMesh->transform();
    else if (_meshFilter) meshTransform_ = &_meshFilter->transform();
    else meshTransform_ = &transform();
  }
  return meshTransform_;
}

engine::MeshCollider* SpreadCore::CachedCollider() {
  // The flag, not the pointer, tells whether the search was done, so an object without a collider
  // is not searched again.
  if (!colliderLooked_) {
    collider_ = gameObject().GetComponent<engine::MeshCollider>();
    colliderLooked_ = true;
  }
  return collider_;
}

engine::MeshPtr SpreadCore::GetMesh() const {
  if (_skinnedMesh) return _skinnedMesh->sharedMesh();
  if (_meshFilter) return _meshFilter->mesh();
  return nullptr;
}

engine::Bounds SpreadCore::GetBounds() const {
  const engine::MeshPtr mesh = GetMesh();
  return mesh ? mesh->bounds() : engine::Bounds{};
}

void SpreadCore::Initialize() {
  if (initialized_) return;
  // Set before the mesh is looked at, so a surface without a mesh warns once and is not tried
  // again.
  initialized_ = true;
  // Edits go to a copy of the mesh, so that the asset other renderers share stays as it is.
  if (_skinnedMesh && _skinnedMesh->sharedMesh()) {
    _skinnedMesh->SetSharedMesh(_skinnedMesh->sharedMesh()->Clone());
  } else if (_meshFilter && _meshFilter->mesh()) {
    _meshFilter->SetMesh(_meshFilter->mesh()->Clone());
  }
  const engine::MeshPtr mesh = GetMesh();
  if (!mesh) {
    engine::log::Warning("SpreadCore on " + gameObject().name + " has no mesh");
    return;
  }
  const auto& vertices = mesh->vertices();
  const auto& normals = mesh->normals();
  engine::Transform* root = MeshTransform();
  const engine::Mat4 m = root->localToWorldMatrix();
  const engine::Quat r = root->rotation();
  meshData.clear();
  // All records must exist before the triangle loop, which reaches them by index.
  meshData.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    VertexData& d = meshData[i];
    d.vertex = d.originalVertex = vertices[i];
    d.normal = d.originalNormal = i < normals.size() ? normals[i] : engine::Vec3(0, 1, 0);
    d.index = static_cast<int>(i);
    // X takes y as Y does: only Z picks another coordinate.
    d.originalDepth = (upAxis == Axis::Z ? vertices[i].z : vertices[i].y) + OFFSET;
    d.UpdateWorldPositions(m, r);
  }
  const auto& idx = mesh->indices();
  // Each corner gets the other two as neighbours, so every link goes both ways. Testing t + 2
  // skips an incomplete last triangle and is also right for an empty list.
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const int a = static_cast<int>(idx[t]), b = static_cast<int>(idx[t + 1]), c = static_cast<int>(idx[t + 2]);
    meshData[a].AddNeighbor(b);
    meshData[a].AddNeighbor(c);
    meshData[b].AddNeighbor(a);
    meshData[b].AddNeighbor(c);
    meshData[c].AddNeighbor(a);
    meshData[c].AddNeighbor(b);
  }
  mesh->MarkDynamic();
}

int SpreadCore::GetNearestVertex(const engine::Vec3& p) const {
  // One pass for the smallest distance: the nearest vertex needs no sorted list.
  int best = -1;
  float bestD2 = std::numeric_limits<float>::infinity();
  for (const VertexData& d : meshData) {
    const engine::Vec3 delta = d.worldVertex - p;
    const float d2 = glm::dot(delta, delta);
    // Squared distances give the same order without a root, and the strict comparison keeps the
    // first of equal vertices.
    if (d2 < bestD2) {
      bestD2 = d2;
      best = d.index;
    }
  }
  return best;
}

std::vector<int> SpreadCore::GetNearestVertices(const std::vector<engine::Vec3>& points) const {
  // Result p belongs to points[p] and is what GetNearestVertex would return for it, including -1
  // when there are no records.
  std::vector<int> best(points.size(), -1);
  std::vector<float> bestD2(points.size(), std::numeric_limits<float>::infinity());
  // Vertices outside, points inside: each record is read once, the points stay in the cache.
  for (const VertexData& d : meshData) {
    const engine::Vec3 v = d.worldVertex;
    for (size_t p = 0; p < points.size(); ++p) {
      const engine::Vec3 delta = v - points[p];
      const float d2 = glm::dot(delta, delta);
      if (d2 < bestD2[p]) {
        bestD2[p] = d2;
        best[p] = d.index;
      }
    }
  }
  return best;
}

void SpreadCore::UpdateMeshByData() {
  const engine::MeshPtr mesh = GetMesh();
  if (!mesh) return;
  // Works on copies of the mesh's lists, so vertices beyond the records keep their values and
  // missing normals are filled with straight up.
  std::vector<engine::Vec3> vertices = mesh->vertices();
  std::vector<engine::Vec3> normals = mesh->normals();
  normals.resize(vertices.size(), engine::Vec3(0, 1, 0));
  const size_t n = std::min(vertices.size(), meshData.size());
  for (size_t i = 0; i < n; ++i) {
    vertices[i] = meshData[i].vertex;
    normals[i] = meshData[i].normal;
  }
  mesh->SetVertices(std::move(vertices));  // recomputes the bounds
  mesh->SetNormals(std::move(normals));
  // World values set by a caller are replaced here by ones computed from the mesh-space vertex and
  // the transform as it stands, so callers must store d.vertex, not just worldVertex.
  RefreshVertices();
}

void SpreadCore::RefreshVertices() {
  const engine::MeshPtr mesh = GetMesh();
  if (!mesh) return;
  const auto& vertices = mesh->vertices();
  const auto& normals = mesh->normals();
  engine::Transform* root = MeshTransform();
  const engine::Mat4 m = root->localToWorldMatrix();
  const engine::Quat r = root->rotation();
  const size_t n = std::min(vertices.size(), meshData.size());
  for (size_t i = 0; i < n; ++i) {
    VertexData& d = meshData[i];
    d.vertex = vertices[i];
    if (i < normals.size()) d.normal = normals[i];
    d.UpdateWorldPositions(m, r);
  }
}

void SpreadCore::RefreshLocked() {
  for (VertexData& d : meshData) d.UpdateLocked(meshData);
}

void SpreadCore::RefreshCollider() {
  engine::MeshCollider* collider = CachedCollider();
  const engine::MeshPtr mesh = GetMesh();
  // Needed after edits whenever rays should hit the new shape, since mesh writes leave the
  // collider alone.
  if (collider && mesh) collider->SetMesh(*mesh);
}

engine::Routine SpreadCore::BindToBones(engine::Ref<SpreadCore> core) {
  const engine::MeshPtr mine = GetMesh();
  if (!core || !mine) co_return;
  const engine::MeshPtr theirs = core->GetMesh();
  // Equal counts are what make a vertex index from the other surface valid in its weight list.
  if (!theirs || theirs->boneWeights().size() != core->meshData.size()) {
    engine::log::Warning("BindToBones: " + (core ? core->gameObject().name : std::string("?")) + " has no bone weights");
    co_return;
  }
  // A copy, because the loop spans many frames and the other surface may be gone before it ends.
  const std::vector<engine::BoneWeight> source = theirs->boneWeights();
  std::vector<engine::BoneWeight> weights = mine->boneWeights();
  weights.resize(meshData.size());
  for (size_t i = 0; i < meshData.size(); ++i) {
    if (!core) co_return;  // the other surface went away: keep this mesh as it was
    const int nearest = core->GetNearestVertex(meshData[i].worldVertex);
    if (nearest >= 0) weights[i] = source[static_cast<size_t>(nearest)];
    // The wait comes after vertices 0, 3, 6 and so on: seven vertices are handled as 0, then 1 to
    // 3, then 4 to 6, and the weights are set one frame later.
    if (i % 3 == 0) co_await engine::NextFrame();
  }
  mine->SetBoneWeights(std::move(weights));
}

}  // namespace facet
