/*
 * Tracks the enabled cameras in one shared list and converts points between world, viewport and
 * screen space. Viewport space is the hub: screen conversions scale through the pixel rectangle to
 * or from it, and rays are built from viewport points placed in the world. Matrices and
 * conversions are computed from the public fields and the transform on each call, so edits to them
 * take effect at once.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

namespace engine {

namespace {
// Enabled cameras in order of enabling. Cameras leave on disable and destruction, so no entry
// outlives its camera.
std::vector<Camera*>& Registry() {
  static std::vector<Camera*> cameras;
  return cameras;
}

// Does nothing if the camera is not listed, so disabling and then destroying it is fine.
void Unregister(Camera* c) {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), c), r.end());
}
}  // namespace

Camera::~Camera() { Unregister(this); }

void Camera::OnEnable() {
  auto& r = Registry();
  // The search keeps a camera from being listed, and so returned by allCameras, twice.
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Camera::OnDisable() { Unregister(this); }

// The flag and the name count equally: whichever matching camera was enabled first wins, even if a
// later one has isMain set.
Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : Registry()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->isMain || c->gameObject().name == "Main Camera") return c;
    if (!first) first = c;
  }
  return first;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Registry())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // A stable sort keeps cameras of equal depth in the order they were enabled.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Vec4 Camera::pixelRect() const {
  const Vec2 screen = GetInput().screenSize();
  const float x = std::clamp(rect.x, 0.0f, 1.0f), y = std::clamp(rect.y, 0.0f, 1.0f);
  // The size is limited to what is left of the screen: x 0.75 with width 0.5 is cut to 0.25, which
  // on a 1920 pixel wide screen gives x 1440 and width 480.
  const float w = std::clamp(rect.width, 0.0f, 1.0f - x), h = std::clamp(rect.height, 0.0f, 1.0f - y);
  return Vec4(x * screen.x, y * screen.y, w * screen.x, h * screen.y);
}

float Camera::aspect() const {
  const Vec4 r = pixelRect();
  return r.z > 0.0f && r.w > 0.0f ? r.z / r.w : 1.0f;
}

float Camera::SafeFov() const {
  // The finite test comes first because clamp would let a NaN through.
  return std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 0.01f, 179.0f) : 60.0f;
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  const Mat4 pose = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix(float aspectRatio) const {
  const float a = aspectRatio > 0.0f && std::isfinite(aspectRatio) ? aspectRatio : 1.0f;
  // Keeps the depth range from being empty or reversed, which would break the projection's
  // division by far minus near.
  const float n = nearClipPlane, f = farClipPlane > nearClipPlane ? farClipPlane : nearClipPlane + 1e-3f;
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * a;
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  return glm::perspectiveLH_NO(glm::radians(SafeFov()), a, n > 0.0f ? n : 1e-4f, f);
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
  const float a = aspect();
  // Half the view's height at depth v.z. With a 90 degree field of view, aspect 1 and viewport
  // point (1, 0.5, 10) it is 10, so the local point is (10, 0, 10).
  const float halfH = orthographic ? orthographicSize : v.z * std::tan(glm::radians(SafeFov()) * 0.5f);
  const Vec3 local((2.0f * v.x - 1.0f) * halfH * a, (2.0f * v.y - 1.0f) * halfH, v.z);
  const Transform& t = transform();
  return t.position() + t.rotation() * local;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Transform& t = transform();
  const Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  const float a = aspect();
  float halfH;
  if (orthographic) {
    halfH = orthographicSize;
  } else {
    const float z = local.z == 0.0f ? 1e-30f : local.z;
    halfH = z * std::tan(glm::radians(SafeFov()) * 0.5f);
  }
  if (halfH == 0.0f) halfH = 1e-30f;
  return Vec3(local.x / (halfH * a) * 0.5f + 0.5f, local.y / halfH * 0.5f + 0.5f, local.z);
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
  const Vec4 r = pixelRect();
  // An empty rectangle has no scale to divide by, so the centre is returned.
  return Vec3(r.z > 0.0f ? (s.x - r.x) / r.z : 0.5f, r.w > 0.0f ? (s.y - r.y) / r.w : 0.5f, s.z);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
  const Vec4 r = pixelRect();
  return Vec3(r.x + v.x * r.z, r.y + v.y * r.w, v.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vec2& v) const {
  const Vec3 onNear = ViewportToWorldPoint(Vec3(v, nearClipPlane));
  // Parallel rays differ only in their origin.
  if (orthographic) return Ray(onNear, transform().forward());
  // Through the eye and the point on the near plane (exact even for a near plane of 0).
  const Vec3 atOne = ViewportToWorldPoint(Vec3(v, 1.0f));
  return Ray(onNear, atOne - transform().position());
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  // The depth of 0 is a filler; only x and y go on to the ray.
  const Vec3 v = ScreenToViewportPoint(Vec3(screen, 0.0f));
  return ViewportPointToRay(Vec2(v));
}

}  // namespace engine
