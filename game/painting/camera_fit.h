#pragma once
// Camera fits into a part of the screen: where a perspective camera of a given rotation must stand
// so that a set of world points appears as large as possible inside a screen rectangle (the part
// of the screen the interface leaves free for the board), on a screen of any shape.
//
// Every constraint "point i lies right of the area's left edge" (and the other three edges) is
// linear in the camera's position once its rotation is fixed, so the nearest position is exact:
// the distance is the largest that any pair of points needs across each axis, and the camera is
// then centred between the limits that distance leaves on each axis.
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace facet {

struct CameraLens {
  engine::Quat rotation = engine::QuatIdentity();  ///< the camera looks along rotation * +Z
  float fieldOfView = 60.0f;                        ///< vertical, in degrees
  engine::Vec2 screen{1.0f};                        ///< the whole screen in pixels
  float nearClip = 0.3f;                            ///< points stay at least this far in front
};

/// The camera position from which every point of `points` is seen inside `area` (pixels from the
/// bottom-left of the screen): as close as that allows, centred in `area` across the axis that
/// leaves room. An empty point set or an area without width or height answers the points'
/// centre (or the origin).
engine::Vec3 FitPointsInArea(const std::vector<engine::Vec3>& points, const CameraLens& lens, const engine::Rect& area);

/// Whether every point seen from `position` lies inside `area` (within `slack` pixels) and in
/// front of the near clip plane.
bool PointsInsideArea(const std::vector<engine::Vec3>& points, const CameraLens& lens, const engine::Vec3& position,
                      const engine::Rect& area, float slack = 0.5f);

/// The eight corners of a box given by its centre and half sizes.
std::vector<engine::Vec3> BoxCorners(const engine::Vec3& center, const engine::Vec3& extents);

}  // namespace facet
