/*
 * Checks the runtime's frame-based services: injected input, the simulated clock and the seeded
 * random numbers. Input events queue up until Step starts a frame, and the state read afterwards
 * belongs to that frame, so the tests alternate between injecting, stepping and reading.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/runtime.h"

using namespace engine;

TEST(Input, PressAndReleaseFlagsLastOneFrame) {
  Runtime rt;
  Input& in = rt.input();
  in.InjectPointerDown({10, 20});
  EXPECT_FALSE(in.GetPointer()) << "events wait for the next frame";
  rt.Step();
  EXPECT_TRUE(in.GetPointer());
  EXPECT_TRUE(in.GetPointerDown());
  EXPECT_EQ(in.pointerPosition(), Vec2(10, 20));
  rt.Step();
  EXPECT_TRUE(in.GetPointer());
  EXPECT_FALSE(in.GetPointerDown());
  in.InjectPointerMove({30, 40});
  in.InjectPointerUp({30, 40});
  in.InjectKey(Key::Escape, true);
  rt.Step();
  EXPECT_FALSE(in.GetPointer());
  EXPECT_TRUE(in.GetPointerUp());
  EXPECT_TRUE(in.GetKeyDown(Key::Escape));
  EXPECT_TRUE(in.GetKey(Key::Escape));
  // No key release was injected, so the press edge ends after one frame while the key stays held.
  rt.Step();
  EXPECT_FALSE(in.GetKeyDown(Key::Escape));
  EXPECT_TRUE(in.GetKey(Key::Escape));
}

TEST(Input, TapWithinOneFrameShowsBothEdges) {
  Runtime rt;
  rt.input().InjectPointerDown({5, 5});
  rt.input().InjectPointerUp({5, 5});
  rt.Step();
  EXPECT_TRUE(rt.input().GetPointerDown());
  EXPECT_TRUE(rt.input().GetPointerUp());
  // Both edges survive within the frame, but the held state is the one after the last event.
  EXPECT_FALSE(rt.input().GetPointer());
}

TEST(Input, TouchesHaveIdsPhasesAndDriveThePrimaryPointer) {
  Runtime rt;
  Input& in = rt.input();
  in.InjectTouch(7, TouchPhase::Began, {100, 100});
  in.InjectTouch(9, TouchPhase::Began, {200, 100});
  rt.Step();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).fingerId, 7);
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);
  EXPECT_TRUE(in.GetPointerDown());
  // Only finger 7 moves, by 110 - 100 = 10 in x; finger 9 gets no event and turns Stationary. The
  // pointer follows finger 7, the first one down.
  in.InjectTouch(7, TouchPhase::Moved, {110, 100});
  rt.Step();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(10, 0));
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Stationary);
  EXPECT_EQ(in.pointerPosition(), Vec2(110, 100));
  in.InjectTouch(7, TouchPhase::Ended, {110, 100});
  in.InjectTouch(9, TouchPhase::Ended, {200, 100});
  rt.Step();
  EXPECT_TRUE(in.GetPointerUp());
  rt.Step();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(Time, SimulatedClockStepsFixedAndCountsFrames) {
  Runtime rt;
  rt.Run(30);
  EXPECT_EQ(rt.time().frameCount, 30);
  EXPECT_NEAR(rt.time().time, 1.0, 1e-4);
  EXPECT_FLOAT_EQ(rt.time().deltaTime, 1.0f / 30.0f);
  // Scaled time: half of 1/30 s is 1/60 s.
  rt.time().timeScale = 0.5f;
  rt.Step();
  EXPECT_FLOAT_EQ(rt.time().deltaTime, 1.0f / 60.0f);
}

TEST(Random, RangesAndSeeding) {
  Random a(42), b(42);
  for (int i = 0; i < 1000; ++i) {
    const float f = a.Range(-2.0f, 3.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 3.0f);
    ASSERT_EQ(f, b.Range(-2.0f, 3.0f));
    // The integer range leaves out its upper end, giving 3, 4 or 5, while the float range may
    // reach it.
    const int n = a.Range(3, 6);
    ASSERT_GE(n, 3);
    ASSERT_LT(n, 6);
    // Draws from b as well, to keep both generators at the same place in their sequence for the
    // next comparison.
    b.Range(3, 6);
  }
  // An empty integer range returns its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(1.5f, 1.5f), 1.5f);
}
