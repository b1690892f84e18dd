#pragma once
// Collision shapes on scene objects, hit by the physics world's ray casts (engine/physics/physics.h).
// A collider takes part while it is enabled and its object is active in the hierarchy: it joins the
// physics world of the current runtime when it is enabled and leaves it when it is disabled or
// destroyed. Shapes are given in the object's local space and follow its transform (position,
// rotation and scale, also non-uniform).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/ray.h"

namespace engine {

class Mesh;
class PhysicsWorld;

class Collider : public Component {
 public:
  ~Collider() override;

  /// Axis-aligned world bounds of the shape at its object's current pose.
  Bounds bounds() const;

  /// Exact test of a world ray (normalised direction) against this shape at its current pose,
  /// whether or not the collider is registered. Fills `hit` and answers true for a hit at a distance
  /// in [0, maxDistance]. A ray that starts inside a box does not hit that box.
  bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const;

  // Subclasses that override these must call the base versions.
  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// Local axis-aligned bounds of the shape; false when the shape is empty.
  virtual bool LocalBounds(Vec3& min, Vec3& max) const = 0;
  /// Ray in local space (direction not normalised: the ray parameter equals the world distance).
  /// On a hit at t in [0, maxT]: sets t, the local normal (any length) and the triangle data.
  virtual bool IntersectLocal(const Vec3& origin, const Vec3& direction, float maxT, float& t,
                              Vec3& localNormal, int& triangle, Vec3& barycentric) const = 0;
  /// The shape changed: the world refreshes its bounds.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  /// Whether the pose can be inverted; a degenerate pose (a zero scale) makes the shape unhittable.
  /// Nothing is cached per collider: scenes hold many thousands of them, and a ray tests only the
  /// few that the broadphase hands it.
  bool PoseInvertible() const;

  PhysicsWorld* world_ = nullptr;
  int32_t proxy_ = -1;  ///< index in the world's collider table
};

/// An oriented box: `center` and `size` (full edge lengths) in local space.
class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const Vec3& size, const Vec3& center = Vec3(0.0f)) : center_(center), size_(size) {}

  Vec3 center() const { return center_; }
  Vec3 size() const { return size_; }
  void SetCenter(const Vec3& center);
  /// Negative edge lengths are taken as their magnitude.
  void SetSize(const Vec3& size);

 protected:
  bool LocalBounds(Vec3& min, Vec3& max) const override;
  bool IntersectLocal(const Vec3& origin, const Vec3& direction, float maxT, float& t, Vec3& localNormal,
                      int& triangle, Vec3& barycentric) const override;

 private:
  Vec3 center_{0.0f};
  Vec3 size_{1.0f};
};

/// Triangles for a mesh collider, with a bounding-volume hierarchy built once. Immutable, so many
/// colliders can share one.
class MeshShape {
 public:
  /// Indices are taken three at a time; indices out of range drop their triangle (with a warning)
  /// and a trailing partial triangle is ignored.
  MeshShape(std::vector<Vec3> vertices, std::vector<uint32_t> indices);

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  size_t triangleCount() const { return triangles_.size(); }
  bool empty() const { return triangles_.empty(); }
  Vec3 min() const { return min_; }
  Vec3 max() const { return max_; }

  /// The same triangles over moved vertices (as many as before): the tree keeps its layout and only
  /// its boxes are refitted, in one pass instead of a new build, which stays tight while the
  /// vertices move smoothly (a shape being morphed). Null when the count differs or a vertex is not
  /// finite.
  std::shared_ptr<const MeshShape> Refitted(std::vector<Vec3> vertices) const;

  /// Nearest triangle hit (both faces) with t in [0, maxT]; local space, direction not normalised.
  bool Intersect(const Vec3& origin, const Vec3& direction, float maxT, float& t, Vec3& normal,
                 int& triangle, Vec3& barycentric) const;

 private:
  struct Node {
    Vec3 min, max;
    uint32_t start;  ///< first triangle (leaf) or right child (inner; left child is the next node)
    uint32_t count;  ///< triangles in a leaf; 0 for an inner node
  };
  MeshShape() = default;
  void Build();
  void Refit();

  std::vector<Vec3> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<uint32_t> triangles_;  ///< triangle numbers (first index / 3), ordered by the tree
  std::vector<Node> nodes_;
  Vec3 min_{0.0f}, max_{0.0f};
};

/// Triangles of a mesh in local space. Both faces are hit; the normal is the face normal turned
/// towards the ray's origin.
class MeshCollider : public Collider {
 public:
  MeshCollider() = default;
  MeshCollider(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
  explicit MeshCollider(std::shared_ptr<const MeshShape> shape) : shape_(std::move(shape)) {}

  void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
  /// Copies the positions and triangle list of a render mesh (set again after editing the mesh).
  void SetMesh(const Mesh& mesh);
  void SetShape(std::shared_ptr<const MeshShape> shape);
  /// Moves the vertices of the current shape (same count, same triangles) by refitting its tree;
  /// otherwise builds a new shape from `mesh`.
  void UpdateVertices(const Mesh& mesh);
  const std::shared_ptr<const MeshShape>& shape() const { return shape_; }

 protected:
  bool LocalBounds(Vec3& min, Vec3& max) const override;
  bool IntersectLocal(const Vec3& origin, const Vec3& direction, float maxT, float& t, Vec3& localNormal,
                      int& triangle, Vec3& barycentric) const override;

 private:
  std::shared_ptr<const MeshShape> shape_;
};

}  // namespace engine
