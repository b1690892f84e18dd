#include "engine/physics/stick_body.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

const Vec3 kGravity(0.0f, -10.0f, 0.0f);

TEST(StickBody, AFreePointFallsAsVerletStepsUnderConstantGravityPredict) {
  StickBody body;
  body.damping = 1.0f;
  body.floorY = -100.0f;
  const int p = body.AddPoint(Vec3(1.0f, 5.0f, 2.0f), 0.0f);
  // After n steps of dt from rest: y = y0 - g dt^2 n (n + 1) / 2 (each step adds g dt^2 more).
  for (int n = 1; n <= 5; ++n) {
    body.Step(0.1f, kGravity);
    EXPECT_NEAR(body.Point(p).y, 5.0f - 10.0f * 0.01f * static_cast<float>(n * (n + 1)) / 2.0f, 1e-4f) << n;
  }
  EXPECT_FLOAT_EQ(body.Point(p).x, 1.0f);
  EXPECT_FLOAT_EQ(body.Point(p).z, 2.0f);
}

TEST(StickBody, ATiltedStickDroppedOnTheFloorEndsLyingOnItAtItsLength) {
  StickBody body;
  const int a = body.AddPoint(Vec3(0.0f, 3.0f, 0.0f), 0.2f);
  const int b = body.AddPoint(Vec3(0.6f, 3.8f, 0.0f), 0.1f);  // 1 long
  body.AddStick(a, b);
  EXPECT_FLOAT_EQ(body.StickLength(0), 1.0f);
  for (int i = 0; i < 300; ++i) body.Step(1.0f / 30.0f, kGravity);
  EXPECT_NEAR(body.Point(a).y, 0.2f, 1e-3f);  // each end one radius above the floor
  EXPECT_NEAR(body.Point(b).y, 0.1f, 1e-3f);
  EXPECT_NEAR(glm::distance(body.Point(a), body.Point(b)), 1.0f, 1e-3f);
  EXPECT_LT(body.MaxSpeed(), 0.01f);
}

TEST(StickBody, APushMovesAPointAtThatSpeedAndFrictionStopsItOnTheFloor) {
  StickBody body;
  body.damping = 1.0f;
  body.floorFriction = 1.0f;
  const int p = body.AddPoint(Vec3(0.0f, 0.0f, 0.0f), 0.0f);
  body.Push(p, Vec3(3.0f, 0.0f, 0.0f), 0.1f);
  body.Step(0.1f, Vec3(0.0f));
  EXPECT_NEAR(body.Point(p).x, 0.3f, 1e-5f);
  // On the floor (y 0) a step keeps the point's speed, then half of it is lost for the next.
  body.floorFriction = 0.5f;
  body.Step(0.1f, Vec3(0.0f));
  EXPECT_NEAR(body.Point(p).x, 0.6f, 1e-5f);
  body.Step(0.1f, Vec3(0.0f));
  EXPECT_NEAR(body.Point(p).x, 0.75f, 1e-5f);
  body.Step(0.1f, Vec3(0.0f));
  EXPECT_NEAR(body.Point(p).x, 0.825f, 1e-5f);
}

}  // namespace
}  // namespace engine
