#pragma once
// SpreadCore: a mesh (plain or skinned) made into an editable surface. It keeps one VertexData
// per mesh vertex; edits go to the records and are written back into the mesh in one pass
// (UpdateMeshByData). The mesh it edits is its own copy, never a shared asset.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "game/wax/axis.h"
#include "game/wax/vertex_data.h"

namespace engine {
class MeshRenderer;
class SkinnedMeshRenderer;
class MeshCollider;
class Transform;
}  // namespace engine

namespace facet {

class SpreadCore : public engine::Component {
 public:
  /// Height added to every vertex's depth above what it lies on.
  static constexpr float OFFSET = 1.25f;
  /// A neighbour this far away (mesh space) or farther locks a vertex (RefreshLocked).
  static constexpr float MAX_VERT_DISTANCE = 1.0f;

  // Scene data: the mesh source (the skinned one is used when set) and the depth axis.
  engine::MeshRenderer* _meshFilter = nullptr;
  engine::SkinnedMeshRenderer* _skinnedMesh = nullptr;
  Axis upAxis = Axis::Y;

  std::vector<VertexData> meshData;

  void Start() override { Initialize(); }
  /// Builds the records from the mesh (at start; once, later calls do nothing).
  void Initialize();
  bool initialized() const { return initialized_; }

  /// The skinned renderer's shared mesh when set, else the plain renderer's mesh (this surface's
  /// own copy once initialised).
  engine::MeshPtr GetMesh() const;
  engine::Bounds GetBounds() const;
  /// Index of the vertex whose worldVertex is nearest to `worldVertex` (the first of equals);
  /// -1 without vertices.
  int GetNearestVertex(const engine::Vec3& worldVertex) const;
  /// GetNearestVertex for many points in one pass over the vertices (binding a patch's hairs).
  std::vector<int> GetNearestVertices(const std::vector<engine::Vec3>& points) const;
  /// Writes every record's vertex and normal into the mesh, re-reads it and its bounds.
  void UpdateMeshByData();
  /// Copies the mesh's vertices and normals into the records and recomputes the world values.
  void RefreshVertices();
  /// Locks every vertex stretched a full MAX_VERT_DISTANCE from a neighbour (spreading calls it
  /// after each stroke frame; a locked vertex stays locked).
  void RefreshLocked();
  /// Gives the mesh collider on this object, if any, the current mesh.
  void RefreshCollider();
  /// Copies the bone weights of the nearest vertices of `core` into this mesh, three vertices
  /// per frame; the mesh gets the weights at the end.
  engine::Routine BindToBones(engine::Ref<SpreadCore> core);

  /// The transform of the skinned renderer if set, else of the plain one (looked up once).
  engine::Transform* MeshTransform();
  engine::MeshCollider* CachedCollider();

 private:
  bool initialized_ = false;
  engine::Transform* meshTransform_ = nullptr;
  engine::MeshCollider* collider_ = nullptr;
  bool colliderLooked_ = false;
};

}  // namespace facet
