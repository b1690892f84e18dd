#pragma once
// Rays and ray-cast results, shared by the physics world and the cameras.
#include <cmath>

#include "engine/core/math.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

/// A half-line in world space. The direction is normalised on construction; a zero direction
/// becomes +Z (a ray must point somewhere).
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};

  Ray() = default;
  Ray(const Vec3& o, const Vec3& d) : origin(o) {
    const float len = glm::length(d);
    direction = len > 0.0f && std::isfinite(len) ? d / len : Vec3(0.0f, 0.0f, 1.0f);
  }
  /// The point `distance` world units along the ray.
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// What a ray cast hit.
struct RaycastHit {
  /// World point where the ray met the collider's surface.
  Vec3 point{0.0f};
  /// World surface normal at the point, unit length, facing back towards the ray's origin side.
  Vec3 normal{0.0f};
  /// World units from the ray's origin to the point.
  float distance = 0.0f;
  /// The collider that was hit (valid until the collider is destroyed).
  Collider* collider = nullptr;
  /// For mesh colliders: index of the triangle hit (first index / 3); -1 for boxes.
  int triangleIndex = -1;
  /// Barycentric weights of the point in that triangle (vertex 0, 1, 2); zero for boxes.
  Vec3 barycentric{0.0f};

  GameObject& gameObject() const;
  Transform& transform() const;
};

}  // namespace engine
