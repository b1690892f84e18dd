/*
 * Steps a small animation state machine and checks its current state, what the clip does to a
 * child object and which finish events arrive. The fixture builds one controller, which goes from
 * Idle to Peeling on a trigger and then to Gone, and gives it to an Animator on the root. Tests
 * set parameters and then call Frames, so that a runtime step takes the transition. Two callbacks
 * record clip samples and finished states for the tests to read.
 */
#include "engine/render/animator.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = GameObject::Create("section");
    cover = GameObject::Create("Cover", &root->transform());

    auto peel = std::make_shared<AnimationClip>();
    peel->name = "peel";
    peel->length = 2.0f;
    // Key times are fractions of the clip's length, not seconds: halfway through the 2 s, y has
    // risen to 0.5 and the scale has shrunk to 0.5. The track finds its target by name, so "Cover"
    // must match the child created above.
    peel->tracks.push_back({"Cover", {{0.0f, Vec3(0)}, {1.0f, Vec3(0, 1, 0)}}, {}, {{0.0f, Vec3(1)}, {1.0f, Vec3(0)}}});
    peel->sample = [this](Animator&, float t) { samples.push_back(t); };

    controller = std::make_shared<AnimatorController>();
    controller->AddTrigger("Peel").AddBool("Hidden").AddInt("Stage").AddFloat("Speed", 1.0f);
    controller->AddState("Idle").AddState("Peeling", peel).AddState("Gone");
    controller->AddTransition("Idle", "Peeling", {AnimatorCondition::Trigger("Peel")});
    controller->AddExitTransition("Peeling", "Gone", 1.0f);

    animator = root->AddComponent<Animator>(controller);
    animator->onStateFinished.push_back([this](Animator&, const std::string& s) { finished.push_back(s); });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Step();
  }

  Runtime rt;
  GameObject* root = nullptr;
  GameObject* cover = nullptr;
  AnimatorControllerPtr controller;
  Animator* animator = nullptr;
  std::vector<float> samples;
  std::vector<std::string> finished;
};

TEST_F(AnimatorTest, TriggerStartsThePeelWhichPlaysAndFinishesOnce) {
  EXPECT_EQ(animator->currentStateName(), "Idle");
  Frames(10);
  EXPECT_EQ(animator->currentStateName(), "Idle");

  animator->SetTrigger("Peel");
  EXPECT_TRUE(animator->IsTriggerSet("Peel"));
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Peeling");
  EXPECT_FALSE(animator->IsTriggerSet("Peel"));  // consumed

  // The step that took the transition already advanced the clip, so 1 + 29 steps of 1/30 s make 1
  // s.
  Frames(29);  // one second of the two
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-4f);
  EXPECT_NEAR(cover->transform().localPosition().y, 0.5f, 1e-4f);
  EXPECT_NEAR(cover->transform().localScale().x, 0.5f, 1e-4f);
  EXPECT_NEAR(samples.back(), 0.5f, 1e-4f);
  EXPECT_TRUE(finished.empty());

  // Now 61 steps in, past the 60 that fill 2 s. The last sample is still exactly 1, so time is
  // held at the end.
  Frames(31);
  EXPECT_EQ(finished, std::vector<std::string>{"Peeling"});
  EXPECT_NEAR(cover->transform().localPosition().y, 1.0f, 1e-6f);
  EXPECT_EQ(samples.back(), 1.0f);
  // The exit transition leaves for "Gone" at the next step; "Gone" (empty, 1 s) finishes later.
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Gone");
  Frames(40);
  EXPECT_EQ(finished, (std::vector<std::string>{"Peeling", "Gone"}));
}

TEST_F(AnimatorTest, ParameterConditionsAndAnyStateTransitions) {
  // The controller is shared, so transitions added after the animator was created still apply to
  // it. The star stands for any source state, and both conditions must hold.
  controller->AddTransition("*", "Gone", {AnimatorCondition::IsTrue("Hidden"), {"Stage", AnimatorConditionMode::Greater, 1}});
  controller->AddTransition("Gone", "Idle", {{"Speed", AnimatorConditionMode::Less, 0.5f}});
  animator->SetBool("Hidden", true);
  animator->SetInteger("Stage", 1);
  Frames(2);
  EXPECT_EQ(animator->currentStateName(), "Idle");  // Stage must exceed 1
  animator->SetInteger("Stage", 2);
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Gone");
  Frames(3);
  EXPECT_EQ(animator->currentStateName(), "Gone");  // any-state never re-enters itself
  EXPECT_TRUE(animator->GetBool("Hidden"));
  EXPECT_EQ(animator->GetInteger("Stage"), 2);
  // Hidden must be cleared as well, or the any-state transition would pull the animator out of
  // Idle again. Speed defaults to 1, which kept the way from Gone to Idle shut until now.
  animator->SetBool("Hidden", false);
  animator->SetFloat("Speed", 0.25f);
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.25f);
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnAndChangeNothing) {
  LogCapture log;
  // Names are case-sensitive: the parameter is "Peel", and "peel" is only the clip's name.
  animator->SetTrigger("peel");
  animator->SetBool("Peel", true);
  Frames(2);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator on 'section': SetTrigger of unknown parameter 'peel'"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "Animator on 'section': SetBool of parameter 'Peel', which is a trigger not a bool"));
  animator->Play("Nowhere");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator on 'section': no state 'Nowhere' to play"));
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, PlayJumpsAndSamplesAtOnceAndLoopingClipsWrapWithoutFinishing) {
  // The second argument is a normalized start time; the pose is checked without a step in between.
  animator->Play("Peeling", 0.25f);
  EXPECT_EQ(animator->currentStateName(), "Peeling");
  EXPECT_NEAR(cover->transform().localPosition().y, 0.25f, 1e-6f);

  auto spin = std::make_shared<AnimationClip>();
  spin->length = 0.5f;
  spin->loop = true;
  std::vector<float> ts;
  spin->sample = [&ts](Animator&, float t) { ts.push_back(t); };
  auto loopCtl = std::make_shared<AnimatorController>();
  loopCtl->AddState("Spin", spin);
  animator->SetController(loopCtl);
  Frames(20);  // 0.667 s: past one loop
  EXPECT_EQ(animator->currentStateName(), "Spin");
  // 20 steps of 1/30 s are 0.667 s, or 1.333 loops of 0.5 s, and the wrap leaves 0.333.
  EXPECT_NEAR(ts.back(), (20.0f / 30.0f) / 0.5f - 1.0f, 1e-4f);
  EXPECT_TRUE(finished.empty());
}

TEST_F(AnimatorTest, DisabledAnimatorKeepsItsTriggerAndStateUntilEnabled) {
  animator->SetEnabled(false);
  animator->SetTrigger("Peel");
  // While disabled, steps neither take the transition nor consume the trigger, so it fires on the
  // first step after enabling.
  Frames(5);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  animator->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Peeling");
}

}  // namespace
