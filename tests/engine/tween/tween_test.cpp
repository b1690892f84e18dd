/*
 * Checks the tween manager by advancing its clock in known steps and comparing the written values,
 * handle states and callback order with figures worked out by hand. Most tests share one fixture,
 * which owns a runtime, takes the manager from it and offers a plain float to animate. Time moves
 * in one of two ways: directly through the manager's Advance, where exact values are wanted, or
 * through whole runtime frames, where object destruction or the time scale matters. A tween does
 * its work only while time advances, so a test creates and configures first, then runs, then
 * checks.
 */
#include "engine/tween/tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"

using namespace engine;

namespace {

// A colour holder owned by shared_ptr, as materials are.
struct FakeMaterial {
  Color color = Color::White();
  Color emission = Color::Black();
};

// A gradient key as the render module's gradients hold them.
struct Key {
  // A fraction of the gradient's length, not seconds: in a gradient played over 2 s, the key at
  // 0.5 is reached after 1 s.
  float time;
  Color color;
};

// The tween hands the material to these accessors, so they capture nothing and hold no reference
// that could outlive it.
Color GetColor(FakeMaterial& m) { return m.color; }
void SetColor(FakeMaterial& m, Color c) { m.color = c; }

// GoogleTest builds a new fixture for each test, so no tween, capacity or reduced motion setting
// carries over from one test to the next.
class Tweening : public ::testing::Test {
 protected:
  // Steps of a quarter second keep the arithmetic exact.
  void Run(float seconds, float step = 0.25f) {
    // Steps until the sum reaches the given time, so a time that is no multiple of the step is
    // rounded up: 0.3 s takes two quarter steps. Both arguments get the same step, which means
    // tests using this cannot tell the two clocks apart.
    for (float t = 0.0f; t < seconds; t += step) tw.Advance(step, step);
  }
  // Animates the fixture's float with no target object, so nothing but its end or a kill stops it.
  // The linear ease makes the expected value simple: start + (to - start) * elapsed / duration.
  TweenHandle Value(float to, float duration) {
    return tw.TweenFloat(nullptr, [this] { return value; }, [this](float v) { value = v; }, to, duration)
        .SetEase(EaseType::Linear);
  }

  // Must stay declared before the manager reference, which is initialised from it.
  Runtime rt;
  TweenManager& tw = rt.Get<TweenManager>();
  float value = 0.0f;
};

// --- Easing ------------------------------------------------------------------------------------

struct EaseCase {
  EaseType type;
  float t;
  // Scales how far a bounce falls back from 1; the rows of the other eases all use 1.
  float amplitude;
  float expected;
};

TEST(Easing, KnownValues) {
  // At 0.5 the plain bounce stands at 0.765625, a dip of 0.234375 below 1. Amplitude 3 triples the
  // dip to 0.703125 and gives 0.296875; amplitude 0 removes it and gives 1. At 0.25 the curve is
  // still on its first rise, which amplitude leaves alone. InOutBounce at 0.25 is half of the
  // mirrored curve: (1 - 0.765625) / 2 = 0.1171875. The last two rows lie outside 0 to 1 and must
  // be clamped: unclamped, InQuad at 2 would give 4.
  const EaseCase cases[] = {
      {EaseType::Linear, 0.25f, 1, 0.25f},        {EaseType::InQuad, 0.5f, 1, 0.25f},
      {EaseType::InQuad, 0.25f, 1, 0.0625f},      {EaseType::OutQuad, 0.5f, 1, 0.75f},
      {EaseType::OutQuad, 0.25f, 1, 0.4375f},     {EaseType::InOutQuad, 0.25f, 1, 0.125f},
      {EaseType::InOutQuad, 0.5f, 1, 0.5f},       {EaseType::InOutQuad, 0.75f, 1, 0.875f},
      {EaseType::OutBounce, 1 / 2.75f, 1, 1.0f},  {EaseType::OutBounce, 0.5f, 1, 0.765625f},
      {EaseType::OutBounce, 0.25f, 1, 0.47265625f}, {EaseType::OutBounce, 0.5f, 3, 0.296875f},
      {EaseType::OutBounce, 0.25f, 3, 0.47265625f}, {EaseType::OutBounce, 0.5f, 0, 1.0f},
      {EaseType::InOutBounce, 0.25f, 1, 0.1171875f}, {EaseType::InOutBounce, 0.5f, 1, 0.5f},
      {EaseType::InOutBounce, 0.75f, 1, 0.8828125f}, {EaseType::Linear, -1.0f, 1, 0.0f},
      {EaseType::InQuad, 2.0f, 1, 1.0f},
  };
  for (const EaseCase& c : cases) {
    // A tolerance is needed because values such as 1 / 2.75 have no exact float.
    EXPECT_NEAR(Ease(c.type, c.t, c.amplitude), c.expected, 1e-5f)
        << "ease " << static_cast<int>(c.type) << " at " << c.t << " amplitude " << c.amplitude;
  }
  for (EaseType type : {EaseType::Linear, EaseType::InQuad, EaseType::OutQuad, EaseType::InOutQuad,
                        EaseType::OutBounce, EaseType::InOutBounce}) {
    for (float amplitude : {0.0f, 1.0f, 3.0f}) {
      // The ends are compared exactly, whatever the amplitude, so that a finished tween lands on
      // its target without a rounding error.
      EXPECT_EQ(Ease(type, 0.0f, amplitude), 0.0f);
      EXPECT_EQ(Ease(type, 1.0f, amplitude), 1.0f);
    }
  }
}

TEST_F(Tweening, DefaultEaseIsOutQuad) {
  EXPECT_EQ(tw.defaultEase(), EaseType::OutQuad);
  // No ease is set here, so the manager's default applies. OutQuad at half time gives 1 - 0.5 *
  // 0.5 = 0.75, where a linear tween would give 0.5.
  tw.TweenFloat(nullptr, [this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(value, 0.75f);
}

// --- Loops -------------------------------------------------------------------------------------

struct LoopCase {
  LoopType type;
  // -1 repeats without end.
  int loops;
  // Seconds since the start. A loop lasts 1 s, so the whole part is also the number of loops
  // finished.
  float at;
  float expected;
};

TEST_F(Tweening, LoopsGiveKnownValuesAfterEachLoop) {
  // Yoyo runs every second loop backwards: at 1.25 it is a quarter of the way back, 1 - 0.25 =
  // 0.75, and an even count such as 4 comes to rest at 0. At 11.25 eleven loops are done, so the
  // twelfth runs back and also gives 0.75. Incremental starts each loop where the last one ended:
  // at 2.5 it has 2 + 0.5, and after three loops it stays at 3.
  const LoopCase cases[] = {
      {LoopType::Restart, 3, 1.5f, 0.5f},     {LoopType::Restart, 3, 2.25f, 0.25f},
      {LoopType::Restart, 3, 5.0f, 1.0f},     {LoopType::Yoyo, 4, 1.0f, 1.0f},
      {LoopType::Yoyo, 4, 1.25f, 0.75f},      {LoopType::Yoyo, 4, 2.0f, 0.0f},
      {LoopType::Yoyo, 4, 2.5f, 0.5f},        {LoopType::Yoyo, 4, 9.0f, 0.0f},
      {LoopType::Yoyo, 2, 1.5f, 0.5f},        {LoopType::Yoyo, -1, 10.25f, 0.25f},
      {LoopType::Yoyo, -1, 11.25f, 0.75f},    {LoopType::Incremental, 3, 1.5f, 1.5f},
      {LoopType::Incremental, 3, 2.5f, 2.5f}, {LoopType::Incremental, 3, 7.0f, 3.0f},
  };
  for (const LoopCase& c : cases) {
    value = 0.0f;
    // The endless rows would otherwise go on writing to the same float during the next case.
    tw.KillAll();
    TweenHandle h = Value(1.0f, 1.0f).SetLoops(c.loops, c.type);
    Run(c.at);
    EXPECT_FLOAT_EQ(value, c.expected) << "loop type " << static_cast<int>(c.type) << " loops " << c.loops
                                       << " at " << c.at;
    // The test for a positive count comes first because -1 would pass the comparison of times and
    // mark an endless tween as finished.
    const bool finished = c.loops > 0 && c.at >= static_cast<float>(c.loops);
    EXPECT_EQ(h.IsActive(), !finished);
    EXPECT_EQ(h.IsComplete(), finished);
  }
}

TEST_F(Tweening, IncrementalRotationKeepsTurning) {
  Transform* t = &GameObject::Create("spinner")->transform();
  tw.RotateLocalEuler(t, Vec3(0, 90, 0), 1.0f)
      .SetRelative()
      .SetEase(EaseType::Linear)
      .SetLoops(3, LoopType::Incremental);
  Run(2.5f);  // 225 degrees
  // Compares a turned vector rather than the quaternions, since q and -q stand for the same
  // rotation. Two and a half loops of 90 degrees make 225.
  const Vec3 forward = t->localRotation() * Vec3(0, 0, 1);
  const Vec3 expected = QuatFromEulerDegrees(Vec3(0, 225, 0)) * Vec3(0, 0, 1);
  EXPECT_NEAR(glm::distance(forward, expected), 0.0f, 1e-4f);
}

// --- Completion, delay, handles ----------------------------------------------------------------

TEST_F(Tweening, CompletesOnceAndHandlesTellSo) {
  int completions = 0;
  TweenHandle h = Value(2.0f, 1.0f).OnComplete([&] { ++completions; });
  EXPECT_TRUE(h.IsActive());
  EXPECT_TRUE(h.IsPlaying());
  EXPECT_FALSE(h.IsComplete());
  Run(0.75f);
  EXPECT_EQ(completions, 0);
  // Runs well past the end, so a callback that fired again on later steps would be counted.
  Run(3.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(value, 2.0f);
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(h.IsPlaying());
  EXPECT_TRUE(h.IsComplete());

  // The slot is used again; the old handle neither sees nor kills the new tween.
  TweenHandle next = Value(5.0f, 1.0f);
  EXPECT_FALSE(next == h);
  // Killing through a handle whose tween has already finished must also leave its completed state
  // as it was.
  h.Kill();
  EXPECT_TRUE(next.IsActive());
  EXPECT_TRUE(h.IsComplete());
  EXPECT_FALSE(next.IsComplete());

  TweenHandle empty;
  EXPECT_FALSE(empty.IsActive());
  EXPECT_FALSE(empty.IsComplete());
  empty.Kill();  // harmless
  // Setters on an empty handle do nothing and return a handle that is still empty, so a chain
  // needs no check in between.
  EXPECT_FALSE(empty.SetEase(EaseType::InQuad).IsActive());
}

TEST_F(Tweening, KillWithOrWithoutCompleting) {
  int completions = 0;
  TweenHandle a = Value(4.0f, 2.0f).OnComplete([&] { ++completions; });
  Run(1.0f);
  // A plain kill leaves the value where it stands, here half way from 0 to 4, and runs no
  // completion callback.
  a.Kill();
  EXPECT_FLOAT_EQ(value, 2.0f);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(a.IsComplete());

  TweenHandle b = Value(8.0f, 2.0f).OnComplete([&] { ++completions; });
  // Killing with completion writes the end value and runs the callback at once, even though this
  // tween has not yet been advanced. The later run shows that it does not fire a second time.
  b.Kill(true);
  EXPECT_FLOAT_EQ(value, 8.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(b.IsComplete());
  Run(3.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(Tweening, DelayWaitsAndReadsStartValueAfterIt) {
  TweenHandle h = Value(20.0f, 1.0f).SetDelay(0.5f);
  Run(0.25f);
  EXPECT_FLOAT_EQ(value, 0.0f);
  EXPECT_TRUE(h.IsPlaying());  // waiting counts as playing
  value = 10.0f;               // changed during the delay: the tween starts from here
  Run(0.25f);
  EXPECT_FLOAT_EQ(value, 10.0f);
  // The delay ended exactly on the previous step, so this is the first half second of motion: 10 +
  // 0.5 * (20 - 10) = 15. A start value read at creation would give 10 here.
  Run(0.5f);
  EXPECT_FLOAT_EQ(value, 15.0f);
}

TEST_F(Tweening, CompletionCanChainTheNextTweenOnTheSameTarget) {
  // A press then a rise, each started by the previous completion (as the painting tool does).
  Transform* v = &GameObject::Create("visual")->transform();
  std::vector<std::string> events;
  // The callback creates a tween while the manager is in the middle of Advance, so adding one
  // there must not disturb the pass. The new tween gets no time from that step: y is still exactly
  // -1 after it, and -0.5 a quarter second later.
  tw.MoveLocal(v, Vec3(0, -1, 0), 0.5f).SetEase(EaseType::Linear).OnComplete([&] {
    events.push_back("bottom");
    tw.MoveLocal(v, Vec3(0, 0, 0), 0.5f).SetEase(EaseType::Linear).OnComplete([&] { events.push_back("top"); });
  });
  Run(0.5f);
  EXPECT_THAT(events, ::testing::ElementsAre("bottom"));
  EXPECT_FLOAT_EQ(v->localPosition().y, -1.0f);
  Run(0.25f);
  EXPECT_FLOAT_EQ(v->localPosition().y, -0.5f);
  Run(0.25f);
  EXPECT_THAT(events, ::testing::ElementsAre("bottom", "top"));
}

TEST_F(Tweening, CallbacksMayKillTheirOwnTween) {
  TweenHandle h;
  int updates = 0;
  // The handle is declared beforehand so that the lambda can capture it by reference. It is
  // assigned before the first update, because updates come only with Advance. Of the four steps
  // run, only the first may call back.
  h = Value(1.0f, 2.0f).OnUpdate([&] {
    ++updates;
    h.Kill();
  });
  Run(1.0f);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(h.IsActive());
}

// --- Targets -----------------------------------------------------------------------------------

TEST_F(Tweening, TweenOfDestroyedObjectEndsSilently) {
  GameObject* obj = GameObject::Create("diamond");
  Transform* t = &obj->transform();
  int calls = 0;
  TweenHandle move = tw.Move(t, Vec3(10, 0, 0), 1.0f).OnComplete([&] { ++calls; });
  // Still waiting in its delay when the object goes, so this covers a tween that has not yet
  // touched its target.
  TweenHandle scale = tw.Scale(t, 0.0f, 1.0f).SetDelay(0.5f).OnComplete([&] { ++calls; });
  rt.Step();
  GameObject::Destroy(obj);
  EXPECT_TRUE(move.IsPlaying());  // destruction waits for the end of the frame
  int afterUpdates = 0;
  move.OnUpdate([&] { ++afterUpdates; });
  rt.Step();  // destroyed at the end of this frame
  EXPECT_FALSE(move.IsPlaying());
  // Cleared because the tween may still have updated during the frame that destroyed the object;
  // only calls after that frame count.
  afterUpdates = 0;
  for (int i = 0; i < 60; ++i) rt.Step();  // any write to the freed transform would trip ASan
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(afterUpdates, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(move.IsComplete());
  EXPECT_FALSE(scale.IsActive());
  EXPECT_EQ(tw.ActiveCount(), 0);
}

TEST_F(Tweening, TweenOfReleasedAssetEndsSilently) {
  auto material = std::make_shared<FakeMaterial>();
  int calls = 0;
  TweenHandle h = tw.TweenAlpha(material, GetColor, SetColor, 0.0f, 1.0f).OnComplete([&] { ++calls; });
  Run(0.5f);
  // Drops the test's reference half way through. The tween must not keep the material alive, and
  // it ends without calling back.
  material.reset();
  Run(2.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(h.IsActive());
  // A target that is already gone never runs.
  TweenHandle never = tw.TweenAlpha(std::shared_ptr<FakeMaterial>(), GetColor, SetColor, 0.0f, 1.0f)
                          .OnComplete([&] { ++calls; });
  Run(2.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(never.IsActive());
}

TEST_F(Tweening, KillTweensOfTarget) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  auto material = std::make_shared<FakeMaterial>();
  TweenHandle a1 = tw.Move(&a->transform(), Vec3(1), 1.0f);
  TweenHandle a2 = tw.Scale(&a->transform(), 2.0f, 1.0f);
  TweenHandle b1 = tw.Move(&b->transform(), Vec3(1), 1.0f);
  TweenHandle m1 = tw.TweenColor(material, GetColor, SetColor, Color::Black(), 1.0f);
  Sequence cycle = tw.CreateSequence();
  // The looping tween sits inside a sequence, so killing by material has to reach through to the
  // sequence as well.
  cycle.Append(tw.TweenColor(material, GetColor, SetColor, Color(1, 0, 0), 1.0f)).SetLoops(-1, LoopType::Yoyo);

  EXPECT_EQ(tw.KillTweensOf(&a->transform()), 2);
  EXPECT_FALSE(a1.IsActive());
  EXPECT_FALSE(a2.IsActive());
  EXPECT_TRUE(b1.IsActive());
  EXPECT_EQ(tw.KillTweensOf(b), 1);  // the object owns its transform's tweens
  EXPECT_FALSE(b1.IsActive());
  // One for the single tween and one for the cycle: losing its child ends the whole sequence.
  EXPECT_EQ(tw.KillTweensOf(material), 2);
  EXPECT_FALSE(m1.IsActive());
  EXPECT_FALSE(cycle.IsActive());

  TweenHandle v = Value(1.0f, 1.0f);
  int completions = 0;
  Value(1.0f, 1.0f).OnComplete([&] { ++completions; });
  // Everything made earlier is dead by now, so the count of 2 is exactly the two tweens above.
  // Passing true completes them, hence the one callback.
  EXPECT_EQ(tw.KillAll(true), 2);
  EXPECT_FALSE(v.IsActive());
  EXPECT_EQ(completions, 1);
}

// --- Values of many kinds ----------------------------------------------------------------------

TEST_F(Tweening, AlphaKeepsColourChannelsChangedMeanwhile) {
  auto material = std::make_shared<FakeMaterial>();
  material->color = Color(0.2f, 0.4f, 0.6f, 0.1f);
  // From 0.1 to 0.7, alpha passes 0.4 at half way, both going out at 0.5 s and coming back at 1.5
  // s.
  tw.TweenAlpha(material, GetColor, SetColor, 0.7f, 1.0f).SetEase(EaseType::Linear).SetLoops(-1, LoopType::Yoyo);
  Run(0.5f);
  EXPECT_FLOAT_EQ(material->color.a, 0.4f);
  // Changed in mid-flight: the tween has to read the present colour on each step and replace its
  // alpha alone. Writing back a colour stored at the start would undo this.
  material->color.r = 1.0f;
  Run(1.0f);  // back half way
  EXPECT_EQ(material->color.r, 1.0f);
  EXPECT_EQ(material->color.g, 0.4f);
  EXPECT_NEAR(material->color.a, 0.4f, 1e-6f);
}

TEST_F(Tweening, NamedPropertyWithCapturelessAccessors) {
  auto material = std::make_shared<FakeMaterial>();
  tw.TweenColor(
        material, [](FakeMaterial& m) { return m.emission; }, [](FakeMaterial& m, Color c) { m.emission = c; },
        Color(1, 1, 1, 1), 1.0f)
      .SetEase(EaseType::Linear);
  Run(0.25f);
  // Alpha stays at 1 because black is opaque and the target's alpha is 1 too.
  EXPECT_EQ(material->emission, Color(0.25f, 0.25f, 0.25f, 1.0f));
}

TEST_F(Tweening, TransformPropertiesLocalAndWorld) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform().SetLocalScale(Vec3(2.0f));
  parent->transform().SetPosition(Vec3(10, 0, 0));
  GameObject* child = GameObject::Create("child", &parent->transform());
  Transform* t = &child->transform();

  tw.Move(t, Vec3(14, 0, 0), 1.0f).SetEase(EaseType::Linear);
  tw.ScaleWorld(t, Vec3(4.0f), 1.0f).SetEase(EaseType::Linear);
  tw.Rotate(t, QuatFromEulerDegrees(Vec3(0, 90, 0)), 1.0f).SetEase(EaseType::InOutQuad);
  // Half way in world terms: x goes from the parent's 10 to 14 and gives 12, scale goes from 2 to
  // 4 and gives 3. InOutQuad is also at one half here, so the turn is 45 degrees.
  Run(0.5f);
  EXPECT_NEAR(t->position().x, 12.0f, 1e-5f);
  EXPECT_NEAR(t->lossyScale().x, 3.0f, 1e-5f);
  const float yaw = glm::degrees(glm::angle(t->rotation()));
  EXPECT_NEAR(yaw, 45.0f, 1e-3f);
  Run(0.5f);
  // The parent doubles everything, so a world scale of 4 has to end up as a local scale of 2.
  EXPECT_NEAR(t->localScale().y, 2.0f, 1e-5f);
  EXPECT_NEAR(t->position().x, 14.0f, 1e-5f);
}

TEST_F(Tweening, FromAndRelative) {
  value = 3.0f;
  // From swaps the ends: the float jumps to 10 and returns to the 3 it held, so after a quarter it
  // is 10 - 0.25 * 7 = 8.25.
  Value(10.0f, 1.0f).From();
  Run(0.25f);
  EXPECT_FLOAT_EQ(value, 8.25f);  // 10 -> 3
  tw.KillAll();
  value = 3.0f;
  // Relative takes the 10 as an amount to add to the start value, ending at 13.
  Value(10.0f, 1.0f).SetRelative();
  Run(1.0f);
  EXPECT_FLOAT_EQ(value, 13.0f);
}

TEST_F(Tweening, ShakeMovesWithinStrengthAndComesBack) {
  Transform* rig = &GameObject::Create("rig")->transform();
  rig->SetLocalPosition(Vec3(1, 2, 3));
  TweenHandle h = tw.ShakePosition(rig, 1.0f, 0.5f, 8, 90.0f, false, true);
  float farthest = 0.0f;
  // 39 steps of 0.025 s make 0.975 s, which stops just short of the end so that each sample falls
  // within the shake.
  for (int i = 0; i < 39; ++i) {
    tw.Advance(0.025f, 0.025f);
    const float d = glm::distance(rig->localPosition(), Vec3(1, 2, 3));
    EXPECT_LE(d, 0.5f + 1e-4f);
    farthest = std::max(farthest, d);
  }
  // Without this, a shake that never moved would pass the upper bound.
  EXPECT_GT(farthest, 0.1f);
  Run(0.25f);
  EXPECT_FALSE(h.IsActive());
  // Compared exactly: the end must restore the rest position itself, not something close to it.
  EXPECT_EQ(rig->localPosition(), Vec3(1, 2, 3));
}

TEST_F(Tweening, SnappingShakeRoundsTheSameOffsetsToWholeUnits) {
  // Two shakes drawn from the same seed, one snapping: each snapped offset is the other's rounded.
  const Vec3 rest(1.5f, -2.25f, 3.0f);
  Transform* smooth = &GameObject::Create("smooth")->transform();
  Transform* snapped = &GameObject::Create("snapped")->transform();
  smooth->SetLocalPosition(rest);
  snapped->SetLocalPosition(rest);
  // Seeding before each call gives both shakes the same random numbers only if they are drawn
  // inside the call, as the two tweens are later advanced together.
  Rand().Seed(7);
  tw.ShakePosition(smooth, 1.0f, 2.6f, 10, 90.0f, false, false);
  Rand().Seed(7);
  TweenHandle h = tw.ShakePosition(snapped, 1.0f, 2.6f, 10, 90.0f, true, false);
  int moved = 0, fractional = 0;
  for (int i = 0; i < 39; ++i) {
    tw.Advance(0.025f, 0.025f);
    const Vec3 free = smooth->localPosition() - rest;
    const Vec3 offset = snapped->localPosition() - rest;
    for (int axis = 0; axis < 3; ++axis) {
      // The offset is rounded, not the position. The rest position has fractions of its own, so
      // rounding the position would shift the object even with no offset.
      EXPECT_FLOAT_EQ(offset[axis], std::round(free[axis])) << "frame " << i << " axis " << axis;
      // An offset of at most 2.6 can round up to 3, so the limit lies above the strength.
      EXPECT_LE(std::abs(offset[axis]), 3.0f);
      // Counts only offsets clearly away from a whole number, so that float noise does not pass
      // for a fraction.
      if (std::abs(free[axis] - std::round(free[axis])) > 0.05f) ++fractional;
    }
    if (offset != Vec3(0.0f)) ++moved;
  }
  EXPECT_GT(moved, 10);
  EXPECT_GT(fractional, 10);  // the unsnapped shake does leave whole units
  Run(0.25f);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(snapped->localPosition(), rest);
}

// --- Time ------------------------------------------------------------------------------------

TEST_F(Tweening, RunsInTheFrameAndCanIgnoreTimeScale) {
  // The global accessor must lead to the same manager that the runtime steps.
  EXPECT_EQ(&Tweens(), &tw);
  float scaled = 0.0f;
  float unscaled = 0.0f;
  tw.TweenFloat(nullptr, [&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f);
  tw.TweenFloat(nullptr, [&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
      .SetTimeScaleIndependent();
  rt.time().timeScale = 0.0f;
  for (int i = 0; i < 10; ++i) rt.Step();
  EXPECT_EQ(scaled, 0.0f);
  // Only the sign is checked, so the test does not depend on how long a frame is.
  EXPECT_GT(unscaled, 0.0f);
}

// --- Sequences ---------------------------------------------------------------------------------

TEST_F(Tweening, SequencePlaysInOrder) {
  std::vector<std::string> events;
  float a = 0.0f, b = 0.0f, c = 0.0f;
  // Each child has its own completion callback, so the event list shows when children end as well
  // as when the sequence's own callbacks run.
  auto track = [&](float& x, const char* name, float to) {
    return tw.TweenFloat(nullptr, [&x] { return x; }, [&x](float v) { x = v; }, to, 1.0f)
        .SetEase(EaseType::Linear)
        .OnComplete([&events, name] { events.push_back(name); });
  };
  Sequence s = tw.CreateSequence();
  // The timeline: a fills 0 to 1 s, b and c share 1 to 2 s because Join starts with the last
  // appended item, and the interval extends the end to 2.5 s. InsertCallback takes a time from the
  // start of the sequence and does not move the end, so "half" comes before "a" although it is
  // added last.
  s.AppendCallback([&] { events.push_back("begin"); })
      .Append(track(a, "a", 1.0f))
      .AppendCallback([&] { events.push_back("middle"); })
      .Append(track(b, "b", 1.0f))
      .Join(track(c, "c", 2.0f))
      .AppendInterval(0.5f)
      .InsertCallback(0.5f, [&] { events.push_back("half"); });
  s.OnComplete([&] { events.push_back("done"); });
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  Run(1.5f);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_FLOAT_EQ(c, 1.0f);
  EXPECT_THAT(events, ::testing::ElementsAre("begin", "half", "a", "middle"));
  Run(1.0f);
  // b and c end at the same moment and report in the order they were added; "done" waits for the
  // trailing interval.
  EXPECT_THAT(events, ::testing::ElementsAre("begin", "half", "a", "middle", "b", "c", "done"));
  EXPECT_TRUE(s.IsComplete());
}

TEST_F(Tweening, GradientCycleLoopsBackAndForth) {
  auto material = std::make_shared<FakeMaterial>();
  const Key keys[] = {{0.0f, Color(1, 0, 0)}, {0.5f, Color(0, 1, 0)}, {1.0f, Color(0, 0, 1)}};
  TweenHandle cycle = tw.TweenGradient(material, GetColor, SetColor, keys, 2.0f).SetLoops(-1, LoopType::Yoyo);
  EXPECT_EQ(material->color, Color(1, 0, 0));  // the first key is set at once
  struct Sample {
    float at;
    Color expected;
  };
  // At 0.5 s a quarter of the gradient has passed, half way from the red key to the green one. At
  // 2.5 s the way back has covered 0.5 s, which is the point at 1.5 s, midway between green and
  // blue. Times must rise, since the loop below can only run forward.
  const Sample samples[] = {
      {0.5f, Color(0.5f, 0.5f, 0)}, {1.0f, Color(0, 1, 0)}, {2.0f, Color(0, 0, 1)},
      {2.5f, Color(0, 0.5f, 0.5f)}, {3.0f, Color(0, 1, 0)}, {4.0f, Color(1, 0, 0)},
      {5.0f, Color(0, 1, 0)},       {8.0f, Color(1, 0, 0)},
  };
  float now = 0.0f;
  for (const Sample& s : samples) {
    Run(s.at - now);
    now = s.at;
    EXPECT_EQ(material->color, s.expected) << "at " << s.at;
  }
  EXPECT_TRUE(cycle.IsActive());
  cycle.Kill();
  EXPECT_FALSE(cycle.IsActive());
}

TEST_F(Tweening, RestartLoopedSequenceRewindsAndRepeatsCallbacks) {
  int ticks = 0;
  float x = 0.0f;
  Sequence s = tw.CreateSequence();
  s.Append(tw.TweenFloat(nullptr, [&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).SetEase(EaseType::Linear))
      .AppendCallback([&] { ++ticks; });
  // With no type given the loops restart. Each one has to put x back to 0 first: at 1.5 s x is
  // 0.5, where a child that was not rewound would stay at 1.
  s.SetLoops(3);
  Run(1.5f);
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_EQ(ticks, 1);
  Run(2.0f);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(s.IsComplete());
}

TEST_F(Tweening, SequenceEndsSilentlyWhenATargetDies) {
  GameObject* obj = GameObject::Create("bar");
  int calls = 0;
  Sequence s = tw.CreateSequence();
  // The target dies during the first child, so neither the callback queued behind it nor the
  // sequence's own completion may run.
  s.Append(tw.Move(&obj->transform(), Vec3(1), 1.0f)).AppendCallback([&] { ++calls; });
  s.OnComplete([&] { ++calls; });
  rt.Step();
  GameObject::Destroy(obj);
  for (int i = 0; i < 60; ++i) rt.Step();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(s.IsActive());
}

// --- Capacity ----------------------------------------------------------------------------------

TEST_F(Tweening, ReservedCapacityHoldsTheGamesLoad) {
  tw.SetCapacity(1250, 50);
  EXPECT_GE(tw.capacity(), 1250);
  std::vector<GameObject*> objects;
  for (int i = 0; i < 1250; ++i) {
    GameObject* o = GameObject::Create("tile");
    tw.Move(&o->transform(), Vec3(static_cast<float>(i), 1, 0), 1.0f).SetEase(EaseType::Linear);
    objects.push_back(o);
  }
  // Filling the reserve to the last place must not enlarge it.
  EXPECT_EQ(tw.capacity(), 1250);  // no growth
  EXPECT_EQ(tw.ActiveCount(), 1250);
  Run(0.5f);
  // Tile 1000 travels from 0 to 1000, so it is at 500 after half the time.
  EXPECT_NEAR(objects[1000]->transform().position().x, 500.0f, 1e-3f);
  Run(0.5f);
  EXPECT_EQ(tw.ActiveCount(), 0);
}

}  // namespace

// The render module's material accessors plug into the generic tweens as they are.
namespace {
TEST_F(Tweening, DrivesMaterialAccessors) {
  MaterialPtr material = Material::Create();
  material->SetColor("_EmissionColor", Color(0, 0, 0, 1));
  const ColorAccess emission = MaterialColorAccess(material, "_EmissionColor");
  const FloatAccess alpha = MaterialAlphaAccess(material);
  // The getter and setter pair goes in unchanged, which only compiles while its signatures match
  // what the tween expects.
  tw.TweenColor(material, emission.get, emission.set, Color(1, 0.5f, 0, 1), 1.0f).SetEase(EaseType::Linear);
  tw.TweenFloat(material, alpha.get, alpha.set, 0.0f, 1.0f).SetEase(EaseType::Linear);
  Run(0.5f);
  EXPECT_EQ(material->GetColor("_EmissionColor"), Color(0.5f, 0.25f, 0, 1));
  EXPECT_FLOAT_EQ(material->alpha(), 0.5f);
  // Both tweens are only half done, so both are still there to be killed.
  EXPECT_EQ(tw.KillTweensOf(material), 2);
}
}  // namespace

// --- Reduced motion ----------------------------------------------------------------------------

TEST_F(Tweening, ReducedMotionStillsShakesBouncesAndPulsesButKeepsEveryTiming) {
  // Set before the tweens are created, so they live wholly under the reduced setting.
  tw.SetReduceMotion(true);
  Transform* rig = &GameObject::Create("rig")->transform();
  Transform* pop = &GameObject::Create("pop")->transform();
  Transform* pulse = &GameObject::Create("pulse")->transform();
  Transform* slide = &GameObject::Create("slide")->transform();
  rig->SetLocalPosition(Vec3(1, 2, 3));
  pop->SetLocalScale(Vec3(0.0f));
  std::vector<std::string> done;
  tw.ShakePosition(rig, 1.0f, 0.5f, 8).OnComplete([&] { done.push_back("shake"); });
  tw.Scale(pop, 1.0f, 0.5f).SetEase(EaseType::OutBounce, 3.0f).OnComplete([&] { done.push_back("pop"); });
  // A pulse of two loops there and back, 0.25 s each.
  tw.Scale(pulse, 1.2f, 0.25f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { done.push_back("pulse"); });
  tw.MoveLocal(slide, Vec3(4, 0, 0), 1.0f).SetEase(EaseType::Linear);
  float lastPop = 0.0f;
  // Steps of 1/32 s keep the times exact.
  for (int i = 1; i <= 36; ++i) {
    tw.Advance(0.03125f, 0.03125f);
    const float t = 0.03125f * static_cast<float>(i);
    EXPECT_EQ(rig->localPosition(), Vec3(1, 2, 3)) << t;
    // The pop grows without a rebound: it never shrinks on its way to 1.
    EXPECT_GE(pop->localScale().x, lastPop - 1e-6f) << t;
    EXPECT_LE(pop->localScale().x, 1.0f + 1e-6f) << t;
    lastPop = pop->localScale().x;
    // There and back ends where it began, so the reduced pulse simply stands still while its
    // callback keeps its time.
    EXPECT_EQ(pulse->localScale(), Vec3(1.0f)) << t;
    // Other motion goes on as ever: the linear slide is at 4 t.
    EXPECT_NEAR(slide->localPosition().x, 4.0f * std::min(t, 1.0f), 1e-4f) << t;
    // The callbacks come when they would: the pop and the pulse at 0.5 s, the shake at 1 s.
    const std::vector<std::string> expected =
        t < 0.5f ? std::vector<std::string>{}
        : t < 1.0f ? std::vector<std::string>{"pop", "pulse"}
                           : std::vector<std::string>{"pop", "pulse", "shake"};
    // The pop and the pulse finish on the same step; sorting leaves their order within that step
    // open.
    std::vector<std::string> sorted = done;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> want = expected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted, want) << t;
  }
  EXPECT_FLOAT_EQ(pop->localScale().x, 1.0f);
  // Without it the same bounce rebounds: it shrinks somewhere on its way.
  tw.SetReduceMotion(false);
  pop->SetLocalScale(Vec3(0.0f));
  // The earlier pop tween has finished, so nothing else writes this scale. With amplitude 3 the
  // curve reaches 1 after about 0.18 s and is back near 0.3 at 0.25 s, a drop the loop cannot
  // miss.
  tw.Scale(pop, 1.0f, 0.5f).SetEase(EaseType::OutBounce, 3.0f);
  bool shrank = false;
  lastPop = 0.0f;
  for (int i = 0; i < 20; ++i) {
    tw.Advance(0.025f, 0.025f);
    shrank |= pop->localScale().x < lastPop - 1e-4f;
    lastPop = pop->localScale().x;
  }
  EXPECT_TRUE(shrank);
}
