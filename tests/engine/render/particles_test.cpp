/*
 * Steps a runtime frame by frame to check particle bursts: how long they play, who hears that they
 * stopped, how particles age, change colour and fall, and how curves and gradients interpolate. A
 * burst is set up while its object is inactive, then played and advanced with Step, which emits
 * particles, ages them and delivers the stop notices. Handlers in onStopped and listener
 * components are separate routes for that notice. Expected values rest on a step of 1/30 second,
 * with particles emitted at age 0 in the first step after Play.
 */
#include "engine/render/particles.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

// A pooled effect's listener: counts notices and, like a pool, deactivates the effect's object.
struct StopListener : Component, IParticleStoppedListener {
  int notices = 0;
  bool deactivate = false;
  void OnParticleSystemStopped(ParticleBurst& effect) override {
    ++notices;
    // Runs inside the step that delivers the notice, so the effect leaves the world's list while
    // effects are still being processed.
    if (deactivate) effect.gameObject().SetActive(false);
  }
};

// Each test gets its own runtime, and with it an empty world in which MakeBurst creates its
// objects.
class Particles : public ::testing::Test {
 protected:
  ParticleBurst* MakeBurst(const char* name, int count, float lifetime, float duration = 0.2f) {
    // Built inactive, as templates are, so that the settings apply before the first enable.
    GameObject* o = GameObject::Create(name);
    o->SetActive(false);
    auto* p = o->AddComponent<ParticleBurst>();
    // Keeps activation from starting the effect, so that a test decides when Play happens.
    p->playOnAwake = false;
    p->burstCount = count;
    p->startLifetime = lifetime;
    p->duration = duration;
    p->stopAction = ParticleStopAction::Callback;
    o->SetActive(true);
    return p;
  }
  // Steps until the effect stops playing; returns the number of frames (or -1 after `limit`).
  int StepUntilStopped(ParticleBurst* p, int limit = 300) {
    for (int i = 1; i <= limit; ++i) {
      rt.Step();
      // Reads the effect after the step, so its object must outlive the stop. That rules this
      // helper out for the Destroy stop action.
      if (!p->isPlaying()) return i;
    }
    // Callers expect a result above 0, so a timeout fails their check.
    return -1;
  }
  Runtime rt;
};

TEST_F(Particles, BurstLivesItsLifetimeThenNotifiesOnce) {
  ParticleBurst* p = MakeBurst("burst", 5, 0.5f);
  auto* listener = p->gameObject().AddComponent<StopListener>();
  int handlerCalls = 0;
  p->onStopped.push_back([&](ParticleBurst& e) {
    EXPECT_EQ(&e, p);
    ++handlerCalls;
  });

  EXPECT_FALSE(p->isPlaying());
  p->Play();
  EXPECT_TRUE(p->isPlaying());
  rt.Step();
  EXPECT_EQ(p->particleCount(), 5u);
  // 0.5 s of life at 1/30 s per frame: alive for ~15 frames, then the stop notice.
  const int frames = StepUntilStopped(p);
  // The 0.2 s duration is over after about 6 frames, so the 0.5 s lifetime decides the end. The
  // range leaves room for rounding and for the frame that gives the notice.
  EXPECT_GE(frames, 14);
  EXPECT_LE(frames, 17);
  EXPECT_EQ(p->particleCount(), 0u);
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(listener->notices, 1);
  // One more second of stepping, to show that the notice is not repeated.
  for (int i = 0; i < 30; ++i) rt.Step();
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(listener->notices, 1);

  // A second play gives a second notice.
  p->Play();
  EXPECT_GT(StepUntilStopped(p), 0);
  EXPECT_EQ(listener->notices, 2);
}

TEST_F(Particles, ListenersOnlyHearWithTheCallbackStopAction) {
  ParticleBurst* p = MakeBurst("quiet", 1, 0.1f);
  // Replaces the Callback action that MakeBurst sets. The handler is still called; the listener
  // component is not.
  p->stopAction = ParticleStopAction::None;
  auto* listener = p->gameObject().AddComponent<StopListener>();
  int handlerCalls = 0;
  p->onStopped.push_back([&](ParticleBurst&) { ++handlerCalls; });
  p->Play();
  EXPECT_GT(StepUntilStopped(p), 0);
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(listener->notices, 0);
}

TEST_F(Particles, PooledEffectLeavingDuringTheNoticeDoesNotDisturbOthers) {
  ParticleBurst* first = MakeBurst("first", 3, 0.1f);
  ParticleBurst* second = MakeBurst("second", 3, 1.0f);
  auto* listener = first->gameObject().AddComponent<StopListener>();
  listener->deactivate = true;
  first->Play();
  second->Play();
  EXPECT_GT(StepUntilStopped(first), 0);
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_EQ(Render().particleSystems(), std::vector<ParticleBurst*>{second});
  const float age = second->particles().front().age;
  rt.Step();
  // Exactly one frame of ageing: an update skipped or done twice after the first effect left would
  // show as 0 or 2/30.
  EXPECT_NEAR(second->particles().front().age, age + 1.0f / 30.0f, 1e-5f);

  // Reused from the pool: activated again, played again, heard again.
  first->gameObject().SetActive(true);
  first->Play();
  EXPECT_GT(StepUntilStopped(first), 0);
  EXPECT_EQ(listener->notices, 2);
}

TEST_F(Particles, ColourOverLifetimeAtKnownAges) {
  ParticleBurst* p = MakeBurst("fade", 1, 1.0f);
  p->startColor = Color(1, 1, 1, 1);
  // With a lifetime of one second, age in seconds equals the position along the gradient and the
  // size curve.
  p->colorOverLifetime = ColorGradient({{0.0f, Color(1, 0, 0, 1)}, {0.5f, Color(0, 0, 1, 1)}, {1.0f, Color(0, 0, 1, 0)}});
  p->startSize = 2.0f;
  p->sizeOverLifetime = FloatCurve::Linear(1.0f, 0.0f);
  p->Play();
  rt.Step();  // emitted at age 0
  ASSERT_EQ(p->particleCount(), 1u);
  EXPECT_EQ(p->particles()[0].color, Color(1, 0, 0, 1));
  struct Probe {
    int frames;  // total frames after emission
    Color expected;
    // At frame 6 the age is 0.2, which is 0.4 of the way from red to blue, and the size is 2 * 0.8
    // = 1.6. At frame 24 the age is 0.8, 0.6 of the way through the fade, so alpha is 0.4.
    float size;
  } probes[] = {{6, Color(0.6f, 0, 0.4f, 1), 1.6f}, {15, Color(0, 0, 1, 1), 1.0f}, {24, Color(0, 0, 1, 0.4f), 0.4f}};
  // Carries over between probes, so the frame numbers are totals: 6 steps, then 9, then 9 more.
  int done = 0;
  for (const Probe& probe : probes) {
    for (; done < probe.frames; ++done) rt.Step();
    const Particle& q = p->particles().at(0);
    SCOPED_TRACE(probe.frames);
    EXPECT_NEAR(q.age, probe.frames / 30.0f, 1e-4f);
    EXPECT_NEAR(q.color.r, probe.expected.r, 1e-4f);
    EXPECT_NEAR(q.color.b, probe.expected.b, 1e-4f);
    EXPECT_NEAR(q.color.a, probe.expected.a, 1e-4f);
    EXPECT_NEAR(q.size, probe.size, 1e-4f);
  }
}

TEST_F(Particles, StartColourTintsTheGradientAndGravityPulls) {
  ParticleBurst* p = MakeBurst("tinted", 4, 1.0f);
  p->startColor = Color(0.5f, 1, 1, 1);
  p->colorOverLifetime = ColorGradient::Between(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
  p->startSpeed = 0.0f;
  p->gravityModifier = 1.0f;
  p->Play();
  rt.Step();
  // Fifteen steps after emission is half a second: half of the fade, and 9.81 * 0.5 of downward
  // speed from rest.
  for (int i = 0; i < 15; ++i) rt.Step();
  for (const Particle& q : p->particles()) {
    EXPECT_NEAR(q.color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(q.color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(q.velocity.y, -9.81f * 0.5f, 1e-3f);
  }
}

TEST_F(Particles, GravityFollowsTheWorldsGravityVectorWhenTurned) {
  Physics().gravity = Vec3(0.0f, 0.0f, 9.81f);  // as a scene lying in front of its camera turns it
  ParticleBurst* p = MakeBurst("turned", 3, 1.0f);
  p->startSpeed = 0.0f;
  p->gravityModifier = 0.5f;
  p->Play();
  for (int i = 0; i < 16; ++i) rt.Step();
  // Without a live particle the loop below would check nothing.
  ASSERT_GT(p->particleCount(), 0u);
  for (const Particle& q : p->particles()) {
    EXPECT_NEAR(q.velocity.y, 0.0f, 1e-5f);
    // Gravity times the modifier 0.5 times the 0.5 s since emission, about 2.45.
    EXPECT_NEAR(q.velocity.z, 9.81f * 0.5f * 0.5f, 1e-3f);
  }
}

TEST_F(Particles, LoopingRunsUntilStoppedAndClearStopsAtTheNextStep) {
  // A cycle lasts 0.1 s but particles live 0.2 s, so bursts from successive cycles overlap.
  ParticleBurst* p = MakeBurst("loop", 2, 0.2f, 0.1f);
  p->loop = true;
  int notices = 0;
  p->onStopped.push_back([&](ParticleBurst&) { ++notices; });
  p->Play();
  for (int i = 0; i < 60; ++i) rt.Step();
  EXPECT_TRUE(p->isPlaying());
  EXPECT_GT(p->particleCount(), 2u);  // later cycles burst again while the first ones live
  p->Stop(true, true);
  // The particles go at once, while the end of playing and its notice wait for the next step.
  EXPECT_EQ(p->particleCount(), 0u);
  EXPECT_EQ(notices, 0);
  rt.Step();
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(notices, 1);
}

TEST_F(Particles, PlayReachesChildEffectsAndDestroyActionRemovesTheObject) {
  ParticleBurst* parent = MakeBurst("parent", 2, 0.1f);
  GameObject* child = GameObject::Create("child", &parent->transform());
  child->SetActive(false);
  auto* sub = child->AddComponent<ParticleBurst>();
  sub->playOnAwake = false;
  sub->burstCount = 3;
  sub->startLifetime = 0.1f;
  child->SetActive(true);
  EXPECT_FALSE(sub->isPlaying());
  parent->stopAction = ParticleStopAction::Destroy;
  // Turns false once the object is destroyed. The raw pointers would dangle by then, so the loop
  // and the checks after it test this instead.
  Ref<GameObject> ref(&parent->gameObject());
  parent->Play();
  EXPECT_TRUE(sub->isPlaying());
  rt.Step();
  EXPECT_EQ(sub->particleCount(), 3u);
  for (int i = 0; i < 30 && ref; ++i) rt.Step();
  EXPECT_FALSE(ref);
  // The child effect goes with its parent, so nothing stays registered.
  EXPECT_TRUE(Render().particleSystems().empty());
}

TEST(ParticlesDeterminism, SameSeedSameParticles) {
  auto run = [](uint64_t seed) {
    RuntimeOptions options;
    options.seed = seed;
    Runtime rt(std::move(options));
    auto* p = GameObject::Create("fx")->AddComponent<ParticleBurst>();
    p->burstCount = 20;
    p->startSpeed = FloatRange(1.0f, 3.0f);
    p->shape = ParticleShape::Cone;
    p->shapeRadius = 0.5f;
    rt.Step();
    // The first step emits at age 0; the second moves the particles, so that their random speeds
    // show in the positions too.
    rt.Step();
    // Positions are copied out because the runtime and its particles end with this call.
    std::vector<Vec3> out;
    for (const Particle& q : p->particles()) out.push_back(q.position);
    return out;
  };
  const auto a = run(7), b = run(7), c = run(8);
  // Two empty results would also compare equal, so the count is settled first.
  ASSERT_EQ(a.size(), 20u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(Curves, EvaluateBetweenAndBeyondKeys) {
  const FloatCurve curve({{0.5f, 2.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}});  // keys sorted on insertion
  // Halfway between keys gives the mean: 0.25 lies between values 0 and 2, giving 1, and 0.75
  // between 2 and 1, giving 1.5. Outside the keys the nearest end value holds.
  struct Case {
    float t, value;
  } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 2.0f}, {0.75f, 1.5f}, {2.0f, 1.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.t), c.value) << c.t;
  // Without keys the results are 1 and white, which change nothing when multiplied in.
  EXPECT_EQ(FloatCurve().Evaluate(0.3f), 1.0f);
  EXPECT_EQ(ColorGradient().Evaluate(0.3f), Color::White());
  const ColorGradient g = ColorGradient::Between(Color(0, 0, 0, 0), Color(1, 1, 1, 1));
  EXPECT_EQ(g.Evaluate(0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(g.Evaluate(-3.0f), Color(0, 0, 0, 0));
}

}  // namespace
