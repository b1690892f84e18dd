/*
 * Converts between Euler degrees and quaternions and grows boxes around points. Both conversions
 * rest on one rotation order, so changing it in one breaks the round trip.
 */
#include "engine/core/math.h"

#include <cmath>

namespace engine {

Quat QuatFromEulerDegrees(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 EulerDegreesFromQuat(const Quat& q) {
  // Inverse of qy * qx * qz (the rotation matrix is Ry * Rx * Rz).
  const glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]
  const float sx = -m[2][1];
  float x, y, z;
  // Within about 0.8 degrees of straight up or down, yaw and roll turn about the same axis, so
  // roll becomes zero and yaw takes the whole turn.
  if (std::fabs(sx) < 0.9999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  Vec3 deg = glm::degrees(Vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    // Wraps -90 to 270.
    if (deg[i] < 0.0f) deg[i] += 360.0f;
  }
  return deg;
}

void Bounds::Encapsulate(const Vec3& p) {
  const Vec3 mn = glm::min(Min(), p);
  const Vec3 mx = glm::max(Max(), p);
  center = (mn + mx) * 0.5f;
  extents = (mx - mn) * 0.5f;
}

}  // namespace engine
