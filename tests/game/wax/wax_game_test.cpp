// The wax game's phases and steps, the character's expressions and the hand tools, on the flat
// body of the fixture, driven by injected pointer input.
#include <algorithm>

#include "engine/core/template.h"
#include "engine/input/input.h"
#include "engine/render/particles.h"
#include "game/wax/face_animation.h"
#include "game/wax/face_manager.h"
#include "game/wax/wax_manager.h"
#include "game/wax/wax_ui.h"
#include "tests/game/wax/wax_fixture.h"

namespace facet::testing {
namespace {

using engine::Vec2;
using engine::Vec3;

// A test that needs the phases builds its wax and tools first, then calls Start, which makes the
// manager and runs one frame. After that, injected pointer input and stepped frames drive the
// game. Results are read back from transforms, from the manager's phase and from the captured log,
// so the logged texts, odd spelling included, are part of what these tests hold fixed.
class WaxGameTest : public WaxSceneTest {
 protected:
  WaxGameTest() {
    // An empty scene at index 0 gives the end of the celebration something to load.
    rt->scenes().Register(0, "Startup", [](engine::Scene&) {});
    face = engine::GameObject::Create("Face")->AddComponent<FaceManager>();
    // The expressions get a name and no root bone: enough for a request to be matched and logged.
    for (const char* name : {"Base", "Worried", "PendingOuch", "Ouch", "Happy"}) {
      auto* a = face->gameObject().AddComponent<FaceAnimation>();
      a->animationName = name;
    }
    // Run by hand once all five expressions are on the object; the blend test runs it again after
    // adding its own.
    face->Awake();
    rig = engine::GameObject::Create("Rig");
  }

  /// A manager over these phase mappings (made last, as the scene does); runs its first frame.
  /// The celebration gets a step when it has none, so that the game stops there instead of
  /// loading the start-up scene at once.
  WaxManager* Start(std::vector<GamePhaseMapping> mappings) {
    // none_of is true for an empty list, so Start({}) gets the celebration step too and comes to
    // rest in that phase.
    if (std::none_of(mappings.begin(), mappings.end(),
                     [](const GamePhaseMapping& m) { return m.phase == GamePhase::Celebrate; }))
      mappings.push_back({GamePhase::Celebrate, {GameSubPhaseMapping{}}});
    manager = engine::GameObject::Create("Wax Manager")->AddComponent<WaxManager>();
    manager->faceManager = face;
    manager->transform_Camera = &rig->transform();
    manager->phaseMappings = std::move(mappings);
    rt->Step();
    return manager;
  }

  // The hold is placed at the start of the track before its children are made, so the swab begins
  // exactly on its start marker. The track's length is the distance between the two markers, 10
  // units in the tests here.
  Tool* MakeSwab(Vec3 start, Vec3 end) {
    engine::GameObject* o = engine::GameObject::Create("Swab");
    o->transform().SetPosition(start);
    auto* tool = o->AddComponent<Tool>();
    tool->toolType = ToolType::QTip;
    tool->transform_Hold = &o->transform();
    tool->transform_Tool = &engine::GameObject::Create("Swab Body", &o->transform())->transform();
    tool->transform_QTipStart = &engine::GameObject::Create("Start", &o->transform())->transform();
    tool->transform_QTipStart->SetPosition(start);
    tool->transform_QTipEnd = &engine::GameObject::Create("End", &o->transform())->transform();
    tool->transform_QTipEnd->SetPosition(end);
    return tool;
  }

  // The peel rate of 3 units per second is what the lift test multiplies by its frame count.
  Tool* MakeSpatula(ToolType type = ToolType::Wax_Spread) {
    engine::GameObject* o = engine::GameObject::Create(type == ToolType::Wax_Peel ? "Peeler" : "Spatula");
    o->transform().SetPosition(Vec3(0, 0, -2));
    auto* tool = o->AddComponent<Tool>();
    tool->toolType = type;
    tool->transform_Hold = &o->transform();
    engine::GameObject* bodyObject = engine::GameObject::Create("Body", &o->transform());
    bodyObject->transform().SetRotation(FacingCamera());
    tool->transform_Tool = &bodyObject->transform();
    tool->heightPerStep_Peel = 3.0f;
    return tool;
  }

  // Press, DragTo and Release each run one frame, which matters wherever a test counts frames. The
  // move comes before the down, so the touch begins at p and not at the previous pointer position.
  void Press(Vec2 p) {
    rt->input().InjectPointerMove(p);
    rt->input().InjectPointerDown(p);
    rt->Step();
  }
  void DragTo(Vec2 p) {
    rt->input().InjectPointerMove(p);
    rt->Step();
  }
  void Release() {
    // Lifting at the current position adds no last movement to the drag.
    rt->input().InjectPointerUp(rt->input().pointerPosition());
    rt->Step();
  }
  // Names of the phases begun so far, oldest first. A line counts only if it starts with the
  // prefix, whose 13 characters are then cut off.
  std::vector<std::string> BeganStates() const {
    std::vector<std::string> out;
    for (const auto& line : log.Lines())
      if (line.text.rfind("Begin state: ", 0) == 0) out.push_back(line.text.substr(13));
    return out;
  }

  FaceManager* face = nullptr;
  engine::GameObject* rig = nullptr;
  WaxManager* manager = nullptr;
};

// --- phases --------------------------------------------------------------------------------------

TEST_F(WaxGameTest, PhasesWithoutStepsPassAtOnceAndTheCelebrationEndsOnTheEndCard) {
  rt->scenes().Register(1, "Gallery", [](engine::Scene&) {});
  auto* ui = engine::GameObject::Create("Wax UI")->AddComponent<WaxUI>();
  ui->panel_End = engine::GameObject::Create("End");
  engine::GameObject* view = engine::GameObject::Create("View");
  view->transform().SetPosition(Vec3(0, 0, -30));
  Start({{GamePhase::Intro, {GameSubPhaseMapping{nullptr, nullptr, &view->transform()}}}});
  EXPECT_EQ(manager->GetGameState(), GamePhase::Intro);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Attempting to progress to: 0 of state: Intro"));
  StepSeconds(1.1f);
  EXPECT_LT(glm::distance(rig->transform().position(), Vec3(0, 0, -30)), 1e-3f);  // the viewpoint

  manager->ProgressState();  // Next: the intro has one step, so the phases run on to the end
  EXPECT_EQ(manager->GetGameState(), GamePhase::Celebrate);
  EXPECT_EQ(BeganStates(), (std::vector<std::string>{"Intro", "Apply_Wax", "Apply_QTips", "Remove_Wax",
                                                      "Remove_QTips", "Celebrate"}));
  EXPECT_TRUE(log.Contains("Playign animation: Happy"));

  const engine::TweenHandle spin = engine::Tweens().Move(&view->transform(), Vec3(5, 0, 0), 10.0f);
  StepSeconds(WaxManager::END_CARD_DELAY - 0.2f);
  EXPECT_FALSE(ui->endCardShown());
  StepSeconds(0.4f);
  EXPECT_TRUE(manager->ended());
  EXPECT_TRUE(ui->endCardShown());
  EXPECT_TRUE(ui->panel_End->activeSelf());
  EXPECT_FALSE(spin.IsActive()) << "the end stops every running tween";
  EXPECT_FALSE(rt->scenes().HasPendingLoad()) << "the game stays on its end card";
  manager->ProgressState();  // nothing after the end
  EXPECT_FALSE(rt->scenes().HasPendingLoad());

  // Done (the back key here) leaves for the scene that opened the game: the gallery, as the
  // test runtime opened none.
  rt->input().InjectKey(engine::Key::Escape, true);
  rt->Step();
  rt->input().InjectKey(engine::Key::Escape, false);
  rt->Step();
  EXPECT_EQ(rt->scenes().ActiveScene()->buildIndex(), 1);
}

TEST_F(WaxGameTest, NextAndTheWorriedFaceAreOfferedOnlyInTheirPhases) {
  struct Case {
    GamePhase phase;
    bool next;     // Next offered
    bool worried;  // the first touch worries the character
  };
  const std::vector<Case> cases = {
      {GamePhase::Intro, true, false},        {GamePhase::Apply_Wax, true, true},
      {GamePhase::Apply_QTips, false, true},  {GamePhase::Remove_Wax, false, false},
      {GamePhase::Remove_QTips, false, false}, {GamePhase::Celebrate, false, false},
  };
  auto* ui = engine::GameObject::Create("Wax UI")->AddComponent<WaxUI>();
  ui->panel_End = engine::GameObject::Create("End");
  // One step in every phase: each Next moves on by one phase.
  std::vector<GamePhaseMapping> mappings;
  for (const Case& c : cases) mappings.push_back({c.phase, {GameSubPhaseMapping{}}});
  Start(mappings);
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    if (k > 0) manager->ProgressState();
    ASSERT_EQ(manager->GetGameState(), c.phase);
    SCOPED_TRACE(EnumName(c.phase));
    EXPECT_EQ(ui->nextShown(), c.next);
    StepSeconds(0.7f);  // the phase's own expression has blended in
    const int before = log.Count("Playign animation: Worried");
    manager->HandleFirstInput();
    EXPECT_EQ(log.Count("Playign animation: Worried") - before, c.worried ? 1 : 0);
    StepSeconds(0.7f);
  }
}

TEST_F(WaxGameTest, AStepThatEndsDisablesItsToolAndTheNextStepEnablesOnlyItsOwn) {
  Tool* first = MakeSpatula();
  Tool* second = MakeSpatula(ToolType::Wax_Peel);
  rt->Step();
  Start({{GamePhase::Intro, {GameSubPhaseMapping{nullptr, first, nullptr}, GameSubPhaseMapping{nullptr, second, nullptr}}}});
  EXPECT_FALSE(first->disabled);
  EXPECT_TRUE(second->disabled);
  manager->ProgressState();
  EXPECT_TRUE(first->disabled);
  EXPECT_FALSE(second->disabled);
  manager->ProgressState();  // the intro is over
  EXPECT_TRUE(first->disabled);
  EXPECT_TRUE(second->disabled);
  EXPECT_NE(manager->GetGameState(), GamePhase::Intro);
}

TEST_F(WaxGameTest, EnteringARemovalShowsPendingOuchAndTakesNoOtherExpressionForItsBlend) {
  Start({{GamePhase::Remove_Wax, {GameSubPhaseMapping{}}}});
  ASSERT_EQ(manager->GetGameState(), GamePhase::Remove_Wax);
  EXPECT_EQ(log.Count("Playign animation: PendingOuch"), 1);  // the second request is dropped
  // Six frames after the phase began the blend still holds, so the request below is dropped
  // without a log line. Six frames later the same request goes through, which places the end of
  // the block between 0.2 and 0.4 seconds.
  StepSeconds(0.2f);
  face->PlayAnimation("Worried", 0.66f);
  EXPECT_FALSE(log.Contains("Playign animation: Worried"));
  StepSeconds(0.2f);
  face->PlayAnimation("Worried", 0.66f);
  EXPECT_TRUE(log.Contains("Playign animation: Worried"));
}

TEST_F(WaxGameTest, AnUnknownExpressionLogsAnErrorAndStillBlocksForItsDuration) {
  face->PlayAnimation("Sneeze", 0.5f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No animation named: Sneeze"));
  face->PlayAnimation("Base", 0.1f);
  EXPECT_FALSE(log.Contains("Playign animation: Base"));
  // 18 frames, past the 15 that the failed request blocks for.
  StepSeconds(0.6f);
  face->PlayAnimation("Base", 0.1f);
  EXPECT_TRUE(log.Contains("Playign animation: Base"));
}

TEST_F(WaxGameTest, AnExpressionBlendsEveryBoneToItsPose) {
  engine::GameObject* bone = engine::GameObject::Create("Brow", &face->transform());
  auto* smile = face->gameObject().AddComponent<FaceAnimation>();
  smile->animationName = "Grin";
  smile->rootBone = &bone->transform();
  // The pose is set on the live bone, saved, and then undone, so the blend has a real distance to
  // cover: 0 to 40 degrees, and a y scale of 1 to 2.
  bone->transform().SetLocalRotation(glm::angleAxis(glm::radians(40.0f), Vec3(0, 0, 1)));
  bone->transform().SetLocalScale(Vec3(1, 2, 1));
  smile->SaveAnimation();
  bone->transform().SetLocalRotation(engine::QuatIdentity());
  bone->transform().SetLocalScale(Vec3(1));
  face->Awake();
  face->PlayAnimation("Grin", 0.5f);
  // 8 of the blend's 15 frames. The wide bounds accept different easing curves but reject a jump
  // straight to either end.
  StepSeconds(0.25f);
  EXPECT_GT(bone->transform().localScale().y, 1.2f);
  EXPECT_LT(bone->transform().localScale().y, 1.8f);
  // 12 more frames make 20, so the blend is over and the pose must be reached exactly.
  StepSeconds(0.4f);
  EXPECT_NEAR(bone->transform().localScale().y, 2.0f, 1e-4f);
  EXPECT_NEAR(glm::angle(bone->transform().localRotation()), glm::radians(40.0f), 1e-3f);
}

TEST_F(WaxGameTest, HairsPulledOutTogetherGiveOnePainReactionWithAShakeThatSettles) {
  // With no steps given, the phases run straight through to the celebration, and no viewpoint
  // moves the rig from the origin.
  Start({});
  engine::GameObject* swab = engine::GameObject::Create("Swab");
  HairStrand* a = MakeStrand(Vec3(0, 0, -1), &swab->transform(), "A");
  HairStrand* b = MakeStrand(Vec3(1, 0, -1), &swab->transform(), "B");
  rt->Step();
  a->BindToTransform(&swab->transform());
  b->BindToTransform(&swab->transform());
  // Clearing the log limits the counts at the end to what the snapped hairs cause.
  log.Clear();
  // Entering the celebration has just requested an expression; resetting this flag lets the pain
  // reaction in without waiting for it.
  face->isPlaying = false;
  // One jump of 20 units snaps both bound hairs within the same frame, the case that must not give
  // two reactions.
  swab->transform().Translate(Vec3(0, 20, 0));
  rt->Step();
  ASSERT_TRUE(a->snapped() && b->snapped());
  StepSeconds(0.1f);
  EXPECT_NE(rig->transform().position(), Vec3(0));  // shaking
  StepSeconds(0.5f);
  EXPECT_LT(glm::length(rig->transform().position()), 1e-4f);  // back where it was
  // By now 36 frames have passed since the snap, enough for Ouch, the Worried that follows it and
  // the end of the reaction.
  StepSeconds(0.6f);
  EXPECT_EQ(log.Count("Playign animation: Ouch"), 1);
  EXPECT_EQ(log.Count("Playign animation: Worried"), 1);
  EXPECT_FALSE(manager->playing);
}

TEST_F(WaxGameTest, APainReactionTakesNoOtherUntilItsSecondIsOver) {
  Start({});
  face->isPlaying = false;
  log.Clear();
  // Seconds after the first pull at which another hair comes out, and the reactions by then.
  const std::vector<std::pair<float, int>> pulls = {{0.0f, 1}, {0.7f, 1}, {0.95f, 1}, {1.25f, 2}};
  float at = 0.0f;
  for (const auto& [seconds, reactions] : pulls) {
    StepSeconds(seconds - at);
    at = seconds;
    manager->StartRoutine(manager->PlayOuchAndStop());
    EXPECT_EQ(log.Count("Playign animation: Ouch"), reactions) << seconds << " s";
  }
}

TEST_F(WaxGameTest, SparklesRunFromTheLeftmostHairToTheRightmostOneEvery25Milliseconds) {
  std::vector<std::pair<engine::GameObject*, double>> made;  // sparkle, time made
  Start({{GamePhase::Intro, {GameSubPhaseMapping{}}}});
  ASSERT_EQ(manager->GetGameState(), GamePhase::Intro);
  manager->hairPositions = {Vec3(3, 0, 0), Vec3(-2, 1, 0), Vec3(5, 0, 0), Vec3(0, 2, 0)};
  manager->particle_Sparkle = engine::Template("Sparkle", [&made](engine::GameObject& root) {
    made.emplace_back(&root, engine::GetTime().time);
    auto* burst = root.AddComponent<engine::ParticleBurst>();
    burst->playOnAwake = false;
    burst->loop = true;  // still playing when looked at
  });
  // Next in the intro: the phases without steps pass and the celebration plays the sparkles, from
  // its first frame on.
  manager->ProgressState();
  ASSERT_EQ(manager->GetGameState(), GamePhase::Celebrate);
  const double began = engine::GetTime().time;
  StepSeconds(0.3f);
  ASSERT_EQ(made.size(), 4u);
  EXPECT_LE(made[0].second - began, 1.0 / 30.0 + 1e-6);
  const float xs[] = {-2.0f, 0.0f, 3.0f, 5.0f};
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i].first->transform().position().x, xs[i]) << i;
    EXPECT_TRUE(made[i].first->GetComponent<engine::ParticleBurst>()->isPlaying()) << i << " was never started";
  }
  for (size_t i = 1; i < made.size(); ++i) {
    // 0.025 s apart, each resumed on the first frame (1/30 s) after its wait.
    EXPECT_GE(made[i].second - made[i - 1].second, 0.025 - 1e-6);
    EXPECT_LE(made[i].second - made[i - 1].second, 1.0 / 30.0 + 1e-6);
  }
}

// --- tools ---------------------------------------------------------------------------------------

TEST_F(WaxGameTest, ASwabRollsAlongItsTrackBothWaysAndFinishesOnlyOnceTheFingerLifts) {
  Tool* swab = MakeSwab(Vec3(0, -5, -0.5f), Vec3(0, 5, -0.5f));
  Start({{GamePhase::Apply_QTips, {GameSubPhaseMapping{nullptr, swab, nullptr}}}});
  ASSERT_EQ(manager->GetGameState(), GamePhase::Apply_QTips);
  // The screen height stands for 30 world units, so h / 30 pixels of finger travel move the swab
  // by one unit.
  const float h = rt->input().screenSize().y;
  StepSeconds(0.7f);  // the phase's own expression blends in first
  Press(Vec2(200, 100));
  EXPECT_TRUE(log.Contains("Playign animation: Worried"));
  // Targets are measured from the press point, not from the last drag: 4 units give y = -5 + 4 =
  // -1, and the next drag to 2 units gives -5 + 2 = -3.
  DragTo(Vec2(200, 100 + h / 30.0f * 4.0f));  // 4 units up the track
  EXPECT_NEAR(swab->transform().position().y, -1.0f, 1e-3f);
  DragTo(Vec2(200, 100 + h / 30.0f * 2.0f));  // back down 2
  EXPECT_NEAR(swab->transform().position().y, -3.0f, 1e-3f);
  DragTo(Vec2(200, 100 + h / 30.0f * 20.0f));  // far past the end: stops there
  EXPECT_NEAR(swab->transform().position().y, 5.0f, 1e-3f);
  // Reaching the end is not enough: ten more frames at the end of the track must leave the phase
  // as it is.
  Steps(10);
  EXPECT_EQ(manager->GetGameState(), GamePhase::Apply_QTips);  // still held
  Release();
  EXPECT_NE(manager->GetGameState(), GamePhase::Apply_QTips);
}

TEST_F(WaxGameTest, AnAppliedSwabFinishesWithinATenthOfItsEndAndARemovedOneFliesOffWithinAUnitOfItsStart) {
  // A track from (0, -5) to (0, 5); applying moves 30 units per screen height of finger travel,
  // removing 80 units, back towards the start.
  Tool* applied = MakeSwab(Vec3(0, -5, -0.5f), Vec3(0, 5, -0.5f));
  Tool* removed = MakeSwab(Vec3(0, -5, -0.5f), Vec3(0, 5, -0.5f));
  Start({{GamePhase::Apply_QTips, {GameSubPhaseMapping{nullptr, applied, nullptr}}},
         {GamePhase::Remove_QTips, {GameSubPhaseMapping{nullptr, removed, nullptr}}}});
  ASSERT_EQ(manager->GetGameState(), GamePhase::Apply_QTips);
  const float h = rt->input().screenSize().y;
  StepSeconds(0.7f);
  Press(Vec2(200, 100));
  DragTo(Vec2(200, 100 + h / 30.0f * 9.88f));  // 0.12 short of the end
  Release();
  Steps(3);
  EXPECT_EQ(manager->GetGameState(), GamePhase::Apply_QTips) << "finished 0.12 from the end";
  Press(Vec2(200, 100));
  DragTo(Vec2(200, 100 + h / 30.0f * 0.04f));  // 0.08 short
  Release();
  ASSERT_EQ(manager->GetGameState(), GamePhase::Remove_QTips);

  // Removing starts at the end; 1.05 from the start it still works, 0.95 from it the swab flies
  // off 30 units on, away from the end, over 2 s, and the phase ends once the finger is up.
  EXPECT_NEAR(removed->transform().position().y, 5.0f, 1e-3f);
  StepSeconds(0.7f);
  Press(Vec2(200, 900));
  DragTo(Vec2(200, 900 - h / 80.0f * 8.95f));
  EXPECT_TRUE(removed->working());
  DragTo(Vec2(200, 900 - h / 80.0f * 9.05f));
  EXPECT_FALSE(removed->working());
  // Let go at y = 5 - 9.05: the flight ends at -4.05 - 30.
  StepSeconds(2.1f);
  EXPECT_LT(glm::distance(removed->transform().position(), Vec3(0, -34.05f, -0.5f)), 1e-3f);
  EXPECT_EQ(manager->GetGameState(), GamePhase::Remove_QTips) << "held down";
  Release();
  EXPECT_EQ(manager->GetGameState(), GamePhase::Celebrate);
}

TEST_F(WaxGameTest, ASwabRollsAboutItsOwnAxisByTheDistanceAlongItsTrackOverItsRadius) {
  // Rolling without slipping: after d units along the track the swab has turned d / radius radians
  // about its length, the way that carries the point that touched the skin backwards. A vertical
  // track with the swab across it, and a horizontal one with the swab's length along world -y (its
  // x laid so that a positive turn rolls towards the track's end).
  const struct {
    Vec3 start, end;
    bool flipAxis;
    engine::Quat lying;  ///< the rolling part's rest rotation in the swab
  } cases[] = {{Vec3(0, -5, -0.5f), Vec3(0, 5, -0.5f), false, engine::Quat(1, 0, 0, 0)},
               {Vec3(-5, 0, -0.5f), Vec3(5, 0, -0.5f), true, glm::angleAxis(glm::radians(-90.0f), Vec3(0, 0, 1))}};
  for (const auto& c : cases) {
    Tool* swab = MakeSwab(c.start, c.end);
    swab->flipAxis = c.flipAxis;
    swab->transform_Roll = &engine::GameObject::Create("Spin", swab->transform_Tool)->transform();
    swab->transform_Roll->SetLocalRotation(c.lying);
    swab->rollRadius = 2.0f;
    // Enabled directly, without a manager or wax, so only the tool's own motion is under test.
    swab->EnableTool(GamePhase::Apply_QTips, nullptr);
    const float unit = rt->input().screenSize().y / 30.0f;  // finger pixels per unit along the track
    const Vec3 along = glm::normalize(c.end - c.start);
    // The swab's long axis in the world: +x for the first case, and -y for the second, since -90
    // degrees about z turns x to -y.
    const Vec3 axis = c.lying * Vec3(1, 0, 0);
    const Vec3 skin(0, 0, 1);  // from the swab's centre to where it touches the body
    const auto finger = [&](float units) { return c.flipAxis ? Vec2(300 + units * unit, 300) : Vec2(300, 300 + units * unit); };
    Press(finger(0.0f));
    const struct {
      float at;     ///< units along the track from the start
      float turn;   ///< radians turned since the start
    } moves[] = {{3.0f, 1.5f}, {2.0f, 1.0f}, {4.0f, 2.0f}};
    // The middle move goes backwards, so the roll has to unwind too. With a radius of 2, stops at
    // 3, 2 and 4 units mean turns of 1.5, 1 and 2 radians.
    for (const auto& m : moves) {
      DragTo(finger(m.at));
      ASSERT_NEAR(glm::dot(swab->transform().position() - c.start, along), m.at, 1e-3f);
      const engine::Quat expected = glm::angleAxis(m.turn, axis) * c.lying;
      // A quaternion and its negative are the same rotation, hence the absolute value; 1 means the
      // two agree.
      EXPECT_NEAR(std::abs(glm::dot(swab->transform_Roll->rotation(), expected)), 1.0f, 1e-4f) << m.at;
      // Taking out the rest rotation leaves the pure turn. It carries the contact point from (0,
      // 0, 1) to -sin(turn) along the track, about -0.997 at 1.5 radians, so the minus sign fixes
      // the direction of the roll.
      EXPECT_NEAR(glm::dot(swab->transform_Roll->rotation() * glm::inverse(c.lying) * skin, along), -std::sin(m.turn),
                  1e-4f);
    }
    Release();
    swab->DisableTool();
  }
}

TEST_F(WaxGameTest, HorizontalTracksFollowTheFingerSidewaysAndLeftRightReversesThem) {
  const struct {
    bool leftRight;
    float fingerDx;
  } cases[] = {{false, 40.0f}, {true, -40.0f}};
  for (const auto& c : cases) {
    Tool* swab = MakeSwab(Vec3(-5, 0, -0.5f), Vec3(5, 0, -0.5f));
    swab->flipAxis = true;
    swab->leftRight = c.leftRight;
    swab->EnableTool(GamePhase::Apply_QTips, nullptr);
    Press(Vec2(300, 300));
    DragTo(Vec2(300 + c.fingerDx, 300));
    DragTo(Vec2(300 + c.fingerDx, 360));  // vertical moves do nothing on such a track
    // Both cases expect the same travel towards +x, because the reversed track is given the
    // opposite finger move.
    EXPECT_NEAR(swab->transform().position().x, -5.0f + 40.0f / rt->input().screenSize().y * 30.0f, 1e-3f)
        << c.leftRight;
    Release();
  }
}

TEST_F(WaxGameTest, PeelLiftKeepsGrowingWhileTheFingerIsDownAndAPullPastTwentyPeelsTheWax) {
  // Five vertices 0.5 apart span x from -1 to 1, which is where the left end checked below comes
  // from.
  SpreadClient* wax = MakeWax(Vec2(0.0f), 5, 0.5f);
  HairStrand* hair = MakeStrand(Vec3(0, 0, -1), nullptr, "Under");
  // The reference turns false when the strand is destroyed, so the end of the test can ask about
  // it without touching a dead pointer.
  const engine::Ref<HairStrand> hairRef(hair);
  engine::GameObject* hairRoot = engine::GameObject::Create("Hairs");
  hair->transform().SetParent(&hairRoot->transform(), true);
  wax->root_Hair = hairRoot;
  Tool* peeler = MakeSpatula(ToolType::Wax_Peel);
  Start({{GamePhase::Remove_Wax, {GameSubPhaseMapping{wax, peeler, nullptr}}}});
  ASSERT_EQ(manager->GetGameState(), GamePhase::Remove_Wax);
  EXPECT_TRUE(peeler->peel);
  EXPECT_NEAR(peeler->transform().position().x, -1.0f, 1e-3f);  // at the strip's left end
  EXPECT_NEAR(peeler->transform().position().z, 0.0f, 1e-3f);

  Press(Screen(peeler->transform().position()));
  float previous = 0.0f;
  for (int i = 0; i < 5; ++i) {
    rt->Step();
    // The camera is on the -z side, so lifting off the body makes z negative.
    const float lift = -peeler->transform().position().z;
    EXPECT_GT(lift, previous);
    EXPECT_NEAR(lift, peeler->peelHeight, 1e-3f);
    previous = lift;
  }
  // Press ran one frame and the loop five, with the finger still: 3 * 6 / 30 = 0.6 units.
  EXPECT_NEAR(peeler->peelHeight, 3.0f * 6.0f / 30.0f, 1e-3f);  // the rate times the six frames held

  // Pulls right by 15 pixels a frame until the tool stops working; the limit of 60 frames keeps a
  // failed peel from looping forever.
  for (int i = 0; i < 60 && peeler->working(); ++i) DragTo(rt->input().pointerPosition() + Vec2(15, 0));
  EXPECT_FALSE(peeler->working());
  StepSeconds(1.2f);
  EXPECT_FALSE(hairRef);
  EXPECT_TRUE(log.Contains("Pulled the wax Wax off: 1 of 1 hairs snapped"));
  EXPECT_NE(manager->GetGameState(), GamePhase::Remove_Wax);
}

TEST_F(WaxGameTest, ThePeelerStartsAtTheFirstVertexOfTheStripsEndAmongEqualOnes) {
  // The 5 x 5 strip's left column (x = -1) and right one (x = 1) each hold five vertices; the
  // first of them in vertex order lies at y = -1.
  for (const bool right : {false, true}) {
    SCOPED_TRACE(right ? "right end" : "left end");
    SpreadClient* wax = MakeWax(Vec2(0.0f), 5, 0.5f);
    Tool* peeler = MakeSpatula(ToolType::Wax_Peel);
    peeler->positionAtRightExtreme = right;
    wax->gameObject().SetActive(true);
    peeler->EnableTool(GamePhase::Remove_Wax, wax);
    EXPECT_LT(glm::distance(peeler->transform().position(), Vec3(right ? 1.0f : -1.0f, -1.0f, 0.0f)), 1e-3f);
    peeler->DisableTool();
  }
}

TEST_F(WaxGameTest, ThePeelTakesTheWaxAwayOnlyOnceTheGripIsPulledMoreThanTwentyFromWhereItBegan) {
  SpreadClient* wax = MakeWax(Vec2(0.0f), 5, 0.5f);
  Tool* peeler = MakeSpatula(ToolType::Wax_Peel);
  peeler->heightPerStep_Peel = 0.0f;  // no lift: the grip stays on the body, under the finger
  Start({{GamePhase::Remove_Wax, {GameSubPhaseMapping{wax, peeler, nullptr}}}});
  ASSERT_EQ(manager->GetGameState(), GamePhase::Remove_Wax);
  const Vec3 begin = peeler->transform().position();
  Press(Screen(begin));
  DragTo(Screen(begin + Vec3(19.9f, 0, 0)));
  EXPECT_TRUE(peeler->working());
  EXPECT_NEAR(peeler->transform().position().x, begin.x + 19.9f, 1e-2f);
  DragTo(Screen(begin + Vec3(20.1f, 0, 0)));
  EXPECT_FALSE(peeler->working());
}

TEST_F(WaxGameTest, LiftingTheFingerEndsTheSpreadingStroke) {
  SpreadClient* wax = MakeWax(Vec2(0.0f));
  Tool* spatula = MakeSpatula();
  Start({{GamePhase::Apply_Wax, {GameSubPhaseMapping{wax, spatula, nullptr}}}});
  SpreadCore* core = wax->Core();
  Press(Screen(Vec3(0.5f, 0, 0)));
  DragTo(Screen(Vec3(0.5f, 1.0f, 0)));
  Release();
  // The next touch lands far off: its first frame starts a new stroke, moving nothing (joined to
  // the last one, it would drag the wax 1.1 outwards).
  const std::vector<VertexData> before = core->meshData;
  Press(Screen(Vec3(1.5f, 1.5f, 0)));
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(core->meshData[i].worldVertex, before[i].worldVertex) << i;
  DragTo(Screen(Vec3(1.5f, 2.5f, 0)));
  int moved = 0;
  for (size_t i = 0; i < before.size(); ++i) moved += core->meshData[i].worldVertex != before[i].worldVertex;
  EXPECT_GT(moved, 0) << "the new stroke spreads from its second frame";
}

TEST_F(WaxGameTest, EveryTouchDownOfTheSpatulaWorriesTheCharacter) {
  SpreadClient* wax = MakeWax(Vec2(0.0f));
  Tool* spatula = MakeSpatula();
  Start({{GamePhase::Apply_Wax, {GameSubPhaseMapping{wax, spatula, nullptr}}}});
  ASSERT_TRUE(wax->gameObject().activeSelf());
  // Waits 21 frames so that the expression from entering the phase no longer blocks the first
  // touch; the same wait before the second touch lets the first Worried run out.
  StepSeconds(0.7f);
  Press(Screen(Vec3(0.5f, 0, 0)));
  Release();
  StepSeconds(0.7f);
  Press(Screen(Vec3(0.5f, 0, 0)));
  EXPECT_EQ(log.Count("Playign animation: Worried"), 2);
}

}  // namespace
}  // namespace facet::testing
