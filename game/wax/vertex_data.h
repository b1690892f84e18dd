#pragma once
// VertexData: the editable record of one mesh vertex of a spread surface: its position and
// normal in the mesh's own space and in the world, the values it started with, the height it
// keeps above what it lies on, and the vertices it shares triangles with.
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Transform;
}

namespace facet {

struct VertexData {
  engine::Vec3 worldVertex{0.0f};
  engine::Vec3 vertex{0.0f};
  engine::Vec3 worldNormal{0.0f};
  engine::Vec3 normal{0.0f};
  engine::Vec3 originalVertex{0.0f};
  engine::Vec3 originalNormal{0.0f};
  /// Height to keep above the surface the vertex is laid on (world units).
  float originalDepth = 0.0f;
  /// Vertices sharing a triangle with this one, once per shared triangle.
  std::vector<int> neighbors;
  /// Spreading leaves a locked vertex where it is.
  bool locked = false;
  int index = 0;

  void AddNeighbor(int neighbor) { neighbors.push_back(neighbor); }
  /// World values from the mesh-space ones, through `root` (the mesh's transform).
  void UpdateWorldPositions(const engine::Transform& root);
  /// The same with the transform's matrix and world rotation already at hand (bulk updates).
  void UpdateWorldPositions(const engine::Mat4& localToWorld, const engine::Quat& rotation) {
    worldNormal = rotation * normal;
    worldVertex = engine::Vec3(localToWorld * engine::Vec4(vertex, 1.0f));
  }
  void UpdateVertexPositions(const engine::Vec3& newVertex, const engine::Vec3& newNormal) {
    vertex = newVertex;
    normal = newNormal;
  }
  /// Locks the vertex once a neighbour (in `data`, by index) lies at least
  /// SpreadCore::MAX_VERT_DISTANCE away in mesh space; a locked vertex stays locked.
  void UpdateLocked(const std::vector<VertexData>& data);
};

}  // namespace facet
