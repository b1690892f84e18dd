#include "game/painting/camera_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace facet {
namespace {

/// Limits on one screen axis: a point's offset `a` across the axis and its depth `c` (both from
/// the points' centre, in the camera's frame), with the area from `lo` to `hi` in normalised
/// device units and `k` = tan(half field) over that axis.
struct Axis {
  std::vector<float> a;
  float lo = -1.0f, hi = 1.0f, k = 1.0f;

  /// The least distance back from the centre at which every pair fits between lo and hi.
  float Distance(const std::vector<float>& c) const {
    float d = -std::numeric_limits<float>::infinity();
    const float span = (hi - lo) * k;
    for (size_t i = 0; i < a.size(); ++i)
      for (size_t j = 0; j < a.size(); ++j) d = std::max(d, (a[i] - a[j] + lo * k * c[j] - hi * k * c[i]) / span);
    return d;
  }
  /// The camera's offset across the axis at distance d: the middle of the offsets that keep
  /// every point inside.
  float Offset(const std::vector<float>& c, float d) const {
    float least = -std::numeric_limits<float>::infinity(), most = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < a.size(); ++i) {
      least = std::max(least, a[i] - hi * k * (c[i] + d));
      most = std::min(most, a[i] - lo * k * (c[i] + d));
    }
    return (least + most) * 0.5f;
  }
};

}  // namespace

engine::Vec3 FitPointsInArea(const std::vector<engine::Vec3>& points, const CameraLens& lens, const engine::Rect& area) {
  if (points.empty()) return engine::Vec3(0.0f);
  engine::Vec3 centre(0.0f);
  for (const engine::Vec3& p : points) centre += p;
  centre /= static_cast<float>(points.size());
  if (!(area.width > 0.0f && area.height > 0.0f && lens.screen.x > 0.0f && lens.screen.y > 0.0f)) return centre;

  const engine::Vec3 right = lens.rotation * engine::Vec3(1, 0, 0);
  const engine::Vec3 up = lens.rotation * engine::Vec3(0, 1, 0);
  const engine::Vec3 forward = lens.rotation * engine::Vec3(0, 0, 1);
  const float tanHalf = std::tan(glm::radians(std::clamp(lens.fieldOfView, 0.01f, 179.0f)) * 0.5f);
  Axis across, upward;
  across.k = tanHalf * lens.screen.x / lens.screen.y;
  upward.k = tanHalf;
  across.lo = 2.0f * area.x / lens.screen.x - 1.0f;
  across.hi = 2.0f * (area.x + area.width) / lens.screen.x - 1.0f;
  upward.lo = 2.0f * area.y / lens.screen.y - 1.0f;
  upward.hi = 2.0f * (area.y + area.height) / lens.screen.y - 1.0f;
  std::vector<float> depth;
  float nearest = -std::numeric_limits<float>::infinity();
  for (const engine::Vec3& p : points) {
    const engine::Vec3 o = p - centre;
    across.a.push_back(glm::dot(o, right));
    upward.a.push_back(glm::dot(o, up));
    depth.push_back(glm::dot(o, forward));
    nearest = std::max(nearest, lens.nearClip - depth.back());
  }
  const float d = std::max({across.Distance(depth), upward.Distance(depth), nearest});
  return centre + right * across.Offset(depth, d) + up * upward.Offset(depth, d) - forward * d;
}

bool PointsInsideArea(const std::vector<engine::Vec3>& points, const CameraLens& lens, const engine::Vec3& position,
                      const engine::Rect& area, float slack) {
  const engine::Quat toCamera = glm::inverse(lens.rotation);
  const float tanHalf = std::tan(glm::radians(std::clamp(lens.fieldOfView, 0.01f, 179.0f)) * 0.5f);
  const float aspect = lens.screen.y > 0.0f ? lens.screen.x / lens.screen.y : 1.0f;
  for (const engine::Vec3& p : points) {
    const engine::Vec3 c = toCamera * (p - position);
    if (c.z < lens.nearClip) return false;
    const float x = (0.5f + 0.5f * c.x / (c.z * tanHalf * aspect)) * lens.screen.x;
    const float y = (0.5f + 0.5f * c.y / (c.z * tanHalf)) * lens.screen.y;
    if (x < area.x - slack || x > area.x + area.width + slack || y < area.y - slack || y > area.y + area.height + slack)
      return false;
  }
  return true;
}

std::vector<engine::Vec3> BoxCorners(const engine::Vec3& c, const engine::Vec3& e) {
  std::vector<engine::Vec3> corners;
  for (int i = 0; i < 8; ++i)
    corners.push_back(c + engine::Vec3((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z));
  return corners;
}

}  // namespace facet
