#pragma once
// Vector and rotation types used throughout the engine and the game.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Identity rotation.
inline Quat QuatIdentity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }
/// Rotation from Euler angles in degrees, applied Z, then X, then Y (roll, pitch, yaw).
Quat QuatFromEulerDegrees(const Vec3& degrees);
/// Euler angles in degrees (0..360) of a rotation, the inverse of QuatFromEulerDegrees.
Vec3 EulerDegreesFromQuat(const Quat& q);
/// Axis-aligned box given by centre and half extents.
struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};
  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  Vec3 Size() const { return extents * 2.0f; }
  void Encapsulate(const Vec3& p);
};
}  // namespace engine
