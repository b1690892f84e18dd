#pragma once
// Cameras: a view of the world drawn into a rectangle of the screen, and the conversions between
// world points, screen points (pixels, (0, 0) at the bottom-left, y up; the screen size comes from
// the input) and viewport points (0..1 over the camera's rectangle).
//
// The world is left-handed (+X right, +Y up, +Z forward); a camera looks along its transform's +Z
// with +Y up. Its pose is its transform's world position and rotation (scale is ignored). Depth is
// the distance along the camera's forward axis. ViewMatrix and ProjectionMatrix give OpenGL clip
// space (z in -1..1) for the renderer.
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/ray.h"

namespace engine {

/// A rectangle in normalised screen coordinates (0..1, from the bottom-left).
struct ViewportRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 1.0f;
  float height = 1.0f;
};

class Camera : public Component {
 public:
  Camera() = default;
  ~Camera() override;

  /// Vertical field of view in degrees (perspective); kept within 0.01..179.
  float fieldOfView = 60.0f;
  /// Clip planes, world units along the forward axis.
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  /// Orthographic projection: `orthographicSize` is half the view's height in world units.
  bool orthographic = false;
  float orthographicSize = 5.0f;
  /// Colour the camera's rectangle is cleared to before drawing.
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  /// Whether the renderer clears the rectangle to backgroundColor before this camera draws
  /// (depth is always cleared); false draws over what earlier cameras drew.
  bool clearsBackground = true;
  /// Draw order: cameras with lower depth draw first.
  float depth = 0.0f;
  /// Part of the screen drawn into (normalised).
  ViewportRect rect{};
  /// Marks the scene's main camera (Camera::main()).
  bool isMain = false;

  /// The first enabled camera (in order of enabling) that is flagged isMain or sits on an object
  /// named "Main Camera"; failing that, the first enabled camera; null when there is none.
  static Camera* main();
  /// Enabled cameras on active objects, in draw order (by depth; equal depths in order of enabling).
  static std::vector<Camera*> allCameras();

  /// The camera's rectangle in pixels: (x, y, width, height) from the bottom-left.
  Vec4 pixelRect() const;
  /// Width / height of the pixel rectangle (1 when it is empty).
  float aspect() const;

  /// World to camera space (left-handed, looking along +Z).
  Mat4 ViewMatrix() const;
  /// Camera to OpenGL clip space for the given aspect (width / height).
  Mat4 ProjectionMatrix(float aspect) const;
  Mat4 ProjectionMatrix() const { return ProjectionMatrix(aspect()); }

  /// (x, y) in pixels and z = depth along the forward axis (negative behind the camera).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  /// World point at screen (x, y) in pixels and z = depth.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  /// (x, y) in 0..1 over the camera's rectangle and z = depth.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
  /// Ray from the near plane through a screen point (pixels); orthographic rays run along forward.
  Ray ScreenPointToRay(const Vec2& screen) const;
  Ray ViewportPointToRay(const Vec2& viewport) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float SafeFov() const;
};

}  // namespace engine
