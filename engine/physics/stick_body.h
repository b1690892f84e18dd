#pragma once
// StickBody: a small position-based solver for loose bodies. Points fall under gravity (Verlet
// steps that keep each point's own velocity), sticks keep pairs of points at their length, and a
// floor plane holds every point its radius above it, with friction while it touches. Used for
// limp figures whose limbs are joined at their ends.
#include <vector>

#include "engine/core/math.h"

namespace engine {

class StickBody {
 public:
  /// Constraint passes per step; more passes make the sticks stiffer.
  int iterations = 12;
  /// Share of its velocity a point keeps each step (air drag).
  float damping = 0.995f;
  /// Share of its sideways velocity a point keeps each step while on the floor.
  float floorFriction = 0.6f;
  /// Height (world y) of the floor.
  float floorY = 0.0f;

  /// Adds a point at rest; returns its index.
  int AddPoint(const Vec3& position, float radius);
  /// Joins two points at their present distance; returns the stick's index.
  int AddStick(int a, int b);
  /// Gives a point a velocity (world units per second), as of the last step of `dt` seconds.
  void Push(int point, const Vec3& velocity, float dt);
  /// Advances `dt` seconds under `gravity`.
  void Step(float dt, const Vec3& gravity);

  size_t pointCount() const { return points_.size(); }
  size_t stickCount() const { return sticks_.size(); }
  const Vec3& Point(int i) const { return points_[static_cast<size_t>(i)].now; }
  float Radius(int i) const { return points_[static_cast<size_t>(i)].radius; }
  float StickLength(int s) const { return sticks_[static_cast<size_t>(s)].length; }
  /// The fastest point's speed over the last step (world units per second).
  float MaxSpeed() const { return maxSpeed_; }

 private:
  struct PointState {
    Vec3 now;
    Vec3 before;
    float radius;
  };
  struct Stick {
    int a, b;
    float length;
  };
  void SolveSticks();
  void SolveFloor();

  std::vector<PointState> points_;
  std::vector<Stick> sticks_;
  float maxSpeed_ = 0.0f;
};

}  // namespace engine
