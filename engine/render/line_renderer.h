#pragma once
// LineRenderer: a polyline drawn as a camera-facing strip with tapering width and colours along
// its length. Joins RenderWorld::lines() while enabled and active in the hierarchy.
//
// Width at a point = WidthAt(t), colour = ColorAt(t), where t is the point's fraction of the
// line's total length (0 at the first point, 1 at the last), measured along the polyline.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/curves.h"
#include "engine/render/material.h"
#include "engine/render/render_world.h"

namespace engine {

class LineRenderer : public Component, public detail::RenderSlot {
 public:
  const std::vector<Vec3>& points() const { return points_; }
  void SetPoints(std::vector<Vec3> p);
  void SetPoint(size_t index, const Vec3& p);
  /// True: points are world positions; false: local to the object's transform.
  bool useWorldSpace() const { return worldSpace_; }
  void SetUseWorldSpace(bool w);
  /// Joins the last point back to the first.
  bool loop = false;
  /// Drawn before see-through (transparent) surfaces, so that one lying over the line (wax over
  /// a hair) tints it rather than being drawn under it.
  bool underSeeThrough = false;

  /// Width in world units from startWidth at t = 0 to endWidth at t = 1, multiplied by
  /// widthCurve(t) when the curve has keys.
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  FloatCurve widthCurve;
  /// Colour from startColor to endColor, or colorGradient(t) when it has keys.
  Color startColor = Color::White();
  Color endColor = Color::White();
  ColorGradient colorGradient;
  /// Null: the renderer's default unlit, alpha-blended line material.
  MaterialPtr material;

  float WidthAt(float t) const;
  Color ColorAt(float t) const;
  /// The points in world space.
  std::vector<Vec3> WorldPoints() const;
  /// t of each point (fraction of the length along the polyline; all 0 for a line of zero length).
  /// With `loop` the closing segment counts in the length, so the closing end is t = 1.
  std::vector<float> PointParameters() const;

  /// Bumped when the points or the space change.
  uint64_t revision() const { return revision_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<Vec3> points_;
  bool worldSpace_ = true;
  uint64_t revision_ = 1;
  RenderWorld* world_ = nullptr;
};

}  // namespace engine
