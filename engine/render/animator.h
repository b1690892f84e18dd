#pragma once
// Animation controllers as code: a state machine whose states play clips, with named parameters
// (triggers, bools, floats, ints) whose values fire transitions.
//
//   auto clip = std::make_shared<engine::AnimationClip>();
//   clip->name = "peel"; clip->length = 2.0f;
//   clip->tracks.push_back({"Cover", {{0, p0}, {1, p1}}, {{0, q0}, {1, q1}}, {}});
//   auto ctl = std::make_shared<engine::AnimatorController>();
//   ctl->AddTrigger("Peel");
//   ctl->AddState("Idle").AddState("Peeled", clip);
//   ctl->AddTransition("Idle", "Peeled", {engine::AnimatorCondition::Trigger("Peel")});
//   animator->SetController(ctl);  ...  animator->SetTrigger("Peel");
//
// Each step (RenderWorld::Advance, frame step 5) an enabled, active animator:
//   1. takes the first transition (in the order added) from the current state, or from any
//      state ("*"), whose conditions all hold and whose exit time (if it has one) is reached;
//      a trigger used by the transition is consumed; the new state starts at time 0;
//   2. advances the state's time by dt × speed × state speed and samples its clip at the
//      normalised time (time / clip length; wrapping for looping clips, held at 1 otherwise);
//   3. when a non-looping state reaches its end, sends onStateFinished once for that visit.
// A trigger stays set until a transition consumes it or ResetTrigger clears it.
// On its first enable the animator enters the controller's default state (the first state
// added unless set) and samples it at 0; later enables keep the current state.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/render_world.h"

namespace engine {

class Animator;
class Transform;

struct Vec3Key {
  float time = 0.0f;  ///< normalised clip time 0..1
  Vec3 value{0.0f};
};
struct QuatKey {
  float time = 0.0f;  ///< normalised clip time 0..1
  Quat value = QuatIdentity();
};

/// Keyframed local pose of one object of the animated hierarchy. Empty key lists leave that
/// channel alone; values between keys are interpolated linearly (rotations by slerp).
struct TransformTrack {
  /// Path from the animator's object ("" is the object itself, "a/b" as Transform::Find).
  std::string path;
  std::vector<Vec3Key> position;
  std::vector<QuatKey> rotation;
  std::vector<Vec3Key> scale;
};

struct AnimationClip {
  std::string name;
  /// Seconds for normalised time 0 to 1 (at least a tiny positive value is used).
  float length = 1.0f;
  bool loop = false;
  std::vector<TransformTrack> tracks;
  /// Optional code run at every sample after the tracks: (animator, normalised time 0..1).
  std::function<void(Animator&, float)> sample;
};
using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode {
  If,        ///< trigger set / bool true
  IfNot,     ///< bool false
  Greater,   ///< float or int > threshold
  Less,      ///< float or int < threshold
  Equals,    ///< int == threshold
  NotEqual,  ///< int != threshold
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
  static AnimatorCondition Trigger(std::string name) { return {std::move(name), AnimatorConditionMode::If, 0.0f}; }
  static AnimatorCondition IsTrue(std::string name) { return {std::move(name), AnimatorConditionMode::If, 0.0f}; }
  static AnimatorCondition IsFalse(std::string name) { return {std::move(name), AnimatorConditionMode::IfNot, 0.0f}; }
};

struct AnimatorTransition {
  /// Source state name, or "*" for any state (never to the state it leaves).
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  /// With an exit time the transition waits until the source state's normalised time reaches
  /// `exitTime` (a transition with no conditions then fires on its own).
  bool hasExitTime = false;
  float exitTime = 1.0f;
};

struct AnimatorState {
  std::string name;
  AnimationClipPtr clip;  ///< null: an empty state lasting 1 s
  float speed = 1.0f;
};

/// A shared description; animators keep their own parameter values and current state.
class AnimatorController {
 public:
  std::string name;

  AnimatorController& AddTrigger(std::string parameter);
  AnimatorController& AddBool(std::string parameter, bool value = false);
  AnimatorController& AddFloat(std::string parameter, float value = 0.0f);
  AnimatorController& AddInt(std::string parameter, int value = 0);
  /// Adds a state (the first one added is the default state unless SetDefaultState is called).
  AnimatorController& AddState(std::string state, AnimationClipPtr clip = nullptr, float speed = 1.0f);
  AnimatorController& AddTransition(std::string from, std::string to, std::vector<AnimatorCondition> conditions = {});
  /// A transition that fires once `from` reaches normalised time `exitTime` (and its conditions hold).
  AnimatorController& AddExitTransition(std::string from, std::string to, float exitTime = 1.0f,
                                        std::vector<AnimatorCondition> conditions = {});
  void SetDefaultState(std::string state) { defaultState_ = std::move(state); }

  const std::string& defaultState() const;
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  const AnimatorState* FindState(std::string_view state) const;
  int FindParameter(std::string_view parameter) const;

 private:
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::string defaultState_;
};
using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

class Animator : public Component, public detail::RenderSlot {
 public:
  Animator() = default;
  explicit Animator(AnimatorControllerPtr controller);

  const AnimatorControllerPtr& controller() const { return controller_; }
  /// Sets the controller; parameters take their defaults and the default state is entered at
  /// the next step (or at once when the animator is active).
  void SetController(AnimatorControllerPtr c);

  // Parameters. An unknown name (or a parameter of another type) logs a warning and changes
  // nothing; getters then give false / 0.
  void SetTrigger(std::string_view parameter);
  void ResetTrigger(std::string_view parameter);
  void SetBool(std::string_view parameter, bool value);
  void SetFloat(std::string_view parameter, float value);
  void SetInteger(std::string_view parameter, int value);
  bool GetBool(std::string_view parameter) const;
  /// Whether a trigger is set and not yet consumed.
  bool IsTriggerSet(std::string_view parameter) const;
  float GetFloat(std::string_view parameter) const;
  int GetInteger(std::string_view parameter) const;

  /// Jumps to a state at a normalised time (unknown state: warning, nothing changes).
  void Play(std::string_view state, float normalizedTime = 0.0f);

  /// Name of the current state ("" without a controller or before the first step).
  const std::string& currentStateName() const { return current_; }
  bool IsInState(std::string_view state) const { return current_ == state; }
  /// Time in the current state / clip length (grows past 1 for non-looping states that stay).
  float normalizedTime() const;
  /// Seconds in the current state.
  float stateTime() const { return stateTime_; }

  /// Multiplies the playing speed of every state.
  float speed = 1.0f;

  /// (animator, state name) when a non-looping state reaches its end, once per visit.
  std::vector<std::function<void(Animator&, const std::string&)>> onStateFinished;

  /// Advances the state machine by dt seconds (RenderWorld does this every frame).
  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Value {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  int Param(std::string_view name, AnimatorParameterType type, const char* op) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  void EnterDefault();
  void Enter(int stateIndex, float normalizedTime, bool sample);
  const AnimatorState* state() const;
  void SyncValues();
  void Sample();
  float ClipLength() const;
  bool ClipLoops() const;

  AnimatorControllerPtr controller_;
  std::vector<Value> values_;
  int stateIndex_ = -1;
  std::string current_;
  float stateTime_ = 0.0f;
  bool finishedSent_ = false;
  bool entered_ = false;
  std::vector<Ref<Transform>> trackTargets_;
  RenderWorld* world_ = nullptr;
};

}  // namespace engine
