/*
 * Stores no velocity: a point's motion is the gap between its present and previous positions. Step
 * carries the points forward, alternates stick and floor corrections, then applies friction and
 * records the top speed. Sticks refer to points by index, so points are added first.
 */
#include "engine/physics/stick_body.h"

#include <algorithm>

namespace engine {

int StickBody::AddPoint(const Vec3& position, float radius) {
  points_.push_back({position, position, std::max(radius, 0.0f)});
  return static_cast<int>(points_.size()) - 1;
}

int StickBody::AddStick(int a, int b) {
  const float length = glm::distance(points_[static_cast<size_t>(a)].now, points_[static_cast<size_t>(b)].now);
  sticks_.push_back({a, b, length});
  return static_cast<int>(sticks_.size()) - 1;
}

void StickBody::Push(int point, const Vec3& velocity, float dt) {
  PointState& p = points_[static_cast<size_t>(point)];
  // Replaces the point's earlier velocity instead of adding to it.
  p.before = p.now - velocity * dt;
}

void StickBody::Step(float dt, const Vec3& gravity) {
  if (!(dt > 0.0f)) return;
  maxSpeed_ = 0.0f;
  for (PointState& p : points_) {
    const Vec3 moved = (p.now - p.before) * damping;
    p.before = p.now;
    p.now += moved + gravity * (dt * dt);
  }
  for (int i = 0; i < iterations; ++i) {
    SolveSticks();
    // The floor comes last, so no point ends below it, though sticks may stay slightly off length.
    SolveFloor();
  }
  for (PointState& p : points_) {
    // Friction: a point on the floor loses part of its sideways movement.
    if (p.now.y <= floorY + p.radius + 1e-4f) {
      const Vec3 v = p.now - p.before;
      p.before.x = p.now.x - v.x * floorFriction;
      p.before.z = p.now.z - v.z * floorFriction;
    }
    maxSpeed_ = std::max(maxSpeed_, glm::length(p.now - p.before) / dt);
  }
}

void StickBody::SolveSticks() {
  for (const Stick& s : sticks_) {
    PointState& a = points_[static_cast<size_t>(s.a)];
    PointState& b = points_[static_cast<size_t>(s.b)];
    const Vec3 delta = b.now - a.now;
    const float d = glm::length(delta);
    if (!(d > 1e-6f)) continue;
    // Each end takes half the error: at d 3 and length 2 the factor is 1/6, so both move 0.5
    // inwards.
    const Vec3 fix = delta * (0.5f * (d - s.length) / d);
    a.now += fix;
    b.now -= fix;
  }
}

void StickBody::SolveFloor() {
  for (PointState& p : points_) {
    const float lowest = floorY + p.radius;
    if (p.now.y < lowest) p.now.y = lowest;
  }
}

}  // namespace engine
