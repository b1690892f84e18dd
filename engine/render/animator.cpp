/*
 * Runs a keyframe animation state machine on a game object: a controller built through chained
 * calls describes parameters, states and transitions, and an animator plays it with values of its
 * own. Those values sit in a list parallel to the controller's parameters, which is topped up
 * before setters or a step use it. A step tests transitions against the values, enters the target
 * state, advances its time and writes the sampled pose to transforms that were looked up on entry.
 * The controller is shared and may gain entries while in use, so the current state is held as an
 * index, not a pointer.
 */
#include "engine/render/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

namespace {
const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

std::string OwnerName(const Component& c) { return c.gameObject().name; }

// Index of the segment [i, i+1] holding t, or the clamped end key.
template <class Key, class Lerp>
auto SampleKeys(const std::vector<Key>& keys, float t, Lerp lerp) {
  // Needs at least one key, in ascending time order; Sample checks for empty lists before calling.
  if (t <= keys.front().time || keys.size() == 1) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Here t lies strictly between the first and last key, so hi has a key before it and is not the
  // end. With keys at 0, 0.5 and 1, t = 0.75 picks the pair 0.5 and 1 and lerps at (0.75 - 0.5) /
  // 0.5 = 0.5.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key& k) { return x < k.time; });
  const Key& b = *hi;
  const Key& a = *(hi - 1);
  const float span = b.time - a.time;
  return lerp(a.value, b.value, span > 0.0f ? (t - a.time) / span : 1.0f);
}
}  // namespace

// --- controller ---------------------------------------------------------------------------------

AnimatorController& AnimatorController::AddTrigger(std::string parameter) {
  parameters_.push_back({std::move(parameter), AnimatorParameterType::Trigger});
  return *this;
}
AnimatorController& AnimatorController::AddBool(std::string parameter, bool value) {
  AnimatorParameter p{std::move(parameter), AnimatorParameterType::Bool};
  p.defaultBool = value;
  parameters_.push_back(std::move(p));
  return *this;
}
AnimatorController& AnimatorController::AddFloat(std::string parameter, float value) {
  AnimatorParameter p{std::move(parameter), AnimatorParameterType::Float};
  p.defaultFloat = value;
  parameters_.push_back(std::move(p));
  return *this;
}
AnimatorController& AnimatorController::AddInt(std::string parameter, int value) {
  AnimatorParameter p{std::move(parameter), AnimatorParameterType::Int};
  p.defaultInt = value;
  parameters_.push_back(std::move(p));
  return *this;
}
AnimatorController& AnimatorController::AddState(std::string state, AnimationClipPtr clip, float speed) {
  states_.push_back({std::move(state), std::move(clip), speed});
  return *this;
}
AnimatorController& AnimatorController::AddTransition(std::string from, std::string to,
                                                      std::vector<AnimatorCondition> conditions) {
  transitions_.push_back({std::move(from), std::move(to), std::move(conditions), false, 1.0f});
  return *this;
}
AnimatorController& AnimatorController::AddExitTransition(std::string from, std::string to, float exitTime,
                                                          std::vector<AnimatorCondition> conditions) {
  transitions_.push_back({std::move(from), std::move(to), std::move(conditions), true, exitTime});
  return *this;
}

const std::string& AnimatorController::defaultState() const {
  // The function returns a reference, so the "no states" answer needs a string that outlives the
  // call.
  static const std::string none;
  if (!defaultState_.empty()) return defaultState_;
  return states_.empty() ? none : states_.front().name;
}

// The first match wins when names repeat. The pointer goes into states_, so a later AddState can
// invalidate it; callers turn it into an index at once.
const AnimatorState* AnimatorController::FindState(std::string_view state) const {
  for (const AnimatorState& s : states_)
    if (s.name == state) return &s;
  return nullptr;
}

int AnimatorController::FindParameter(std::string_view parameter) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == parameter) return static_cast<int>(i);
  return -1;
}

// --- animator -----------------------------------------------------------------------------------

Animator::Animator(AnimatorControllerPtr c) : controller_(std::move(c)) { SyncValues(); }

void Animator::SetController(AnimatorControllerPtr c) {
  controller_ = std::move(c);
  // SyncValues only appends, so without this clear the old controller's values would carry over to
  // whatever parameters share their positions.
  values_.clear();
  SyncValues();
  stateIndex_ = -1;
  current_.clear();
  stateTime_ = 0.0f;
  // Makes the next OnEnable or Step enter the new controller's default state if that does not
  // happen right here.
  entered_ = false;
  trackTargets_.clear();
  if (isActiveAndEnabled()) EnterDefault();
}

// Appends defaults for parameters that have no value yet and leaves existing values alone. With
// two values and three parameters, only the third is added, so values_[i] keeps belonging to
// parameter i.
void Animator::SyncValues() {
  if (!controller_) return;
  const auto& params = controller_->parameters();
  while (values_.size() < params.size()) {
    const AnimatorParameter& p = params[values_.size()];
    // The type test makes a trigger start cleared whatever its defaultBool holds.
    values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool && p.type == AnimatorParameterType::Bool});
  }
}

// Turns a name into an index that is valid for both the parameter list and values_, or -1 after a
// warning.
int Animator::Param(std::string_view name, AnimatorParameterType type, const char* op) const {
  const int idx = controller_ ? controller_->FindParameter(name) : -1;
  const std::string owner = OwnerName(*this);
  if (idx < 0) {
    log::Warningf("Animator on '{}': {} of unknown parameter '{}'", owner, op, name);
    return -1;
  }
  const AnimatorParameterType actual = controller_->parameters()[static_cast<size_t>(idx)].type;
  if (actual != type) {
    log::Warningf("Animator on '{}': {} of parameter '{}', which is a {} not a {}", owner, op, name,
                  TypeName(actual), TypeName(type));
    return -1;
  }
  // The getters are const and do not sync, so a parameter added since the last sync has no value
  // yet; it reads as false or 0 without a warning.
  return static_cast<size_t>(idx) < values_.size() ? idx : -1;
}

void Animator::SetTrigger(std::string_view parameter) {
  // Syncing first gives a parameter added after the controller was attached a slot to write to.
  SyncValues();
  if (int i = Param(parameter, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) values_[i].b = true;
}
void Animator::ResetTrigger(std::string_view parameter) {
  SyncValues();
  if (int i = Param(parameter, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) values_[i].b = false;
}
void Animator::SetBool(std::string_view parameter, bool value) {
  SyncValues();
  if (int i = Param(parameter, AnimatorParameterType::Bool, "SetBool"); i >= 0) values_[i].b = value;
}
void Animator::SetFloat(std::string_view parameter, float value) {
  SyncValues();
  if (int i = Param(parameter, AnimatorParameterType::Float, "SetFloat"); i >= 0) values_[i].f = value;
}
void Animator::SetInteger(std::string_view parameter, int value) {
  SyncValues();
  if (int i = Param(parameter, AnimatorParameterType::Int, "SetInteger"); i >= 0) values_[i].i = value;
}
bool Animator::GetBool(std::string_view parameter) const {
  const int i = Param(parameter, AnimatorParameterType::Bool, "GetBool");
  return i >= 0 && values_[i].b;
}
bool Animator::IsTriggerSet(std::string_view parameter) const {
  const int i = Param(parameter, AnimatorParameterType::Trigger, "IsTriggerSet");
  return i >= 0 && values_[i].b;
}
float Animator::GetFloat(std::string_view parameter) const {
  const int i = Param(parameter, AnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? values_[i].f : 0.0f;
}
int Animator::GetInteger(std::string_view parameter) const {
  const int i = Param(parameter, AnimatorParameterType::Int, "GetInteger");
  return i >= 0 ? values_[i].i : 0;
}

const AnimatorState* Animator::state() const {
  if (!controller_ || stateIndex_ < 0 || static_cast<size_t>(stateIndex_) >= controller_->states().size()) return nullptr;
  return &controller_->states()[static_cast<size_t>(stateIndex_)];
}

float Animator::ClipLength() const {
  const AnimatorState* s = state();
  // The lower bound keeps normalizedTime from dividing by zero for a clip of length 0.
  return s && s->clip ? std::max(s->clip->length, 1e-4f) : 1.0f;
}

bool Animator::ClipLoops() const {
  const AnimatorState* s = state();
  return s && s->clip && s->clip->loop;
}

// Not wrapped for looping clips: 3 seconds into a 2 second clip gives 1.5. Exit times are compared
// with this value, so an exit time of 2.5 waits for two and a half loops.
float Animator::normalizedTime() const { return state() ? stateTime_ / ClipLength() : 0.0f; }

void Animator::Play(std::string_view stateName, float normalizedTime) {
  const AnimatorState* s = controller_ ? controller_->FindState(stateName) : nullptr;
  if (!s) {
    log::Warningf("Animator on '{}': no state '{}' to play", OwnerName(*this), stateName);
    return;
  }
  SyncValues();
  // Stops a later OnEnable or Step from replacing the requested state with the default one.
  entered_ = true;
  Enter(static_cast<int>(s - controller_->states().data()), normalizedTime, true);
}

void Animator::EnterDefault() {
  // Set even without a controller; SetController clears it again, so a controller assigned later
  // still gets its default state entered.
  entered_ = true;
  if (!controller_) return;
  const AnimatorState* s = controller_->FindState(controller_->defaultState());
  if (!s) return;
  Enter(static_cast<int>(s - controller_->states().data()), 0.0f, true);
}

// The index must be valid in the current controller, because the result of state() is dereferenced
// unchecked. stateIndex_ is assigned first since ClipLength reads the clip through it: a
// normalised time of 0.5 in a 2 second clip starts at 1 second.
void Animator::Enter(int index, float normalizedTime, bool sample) {
  stateIndex_ = index;
  const AnimatorState& s = *state();
  current_ = s.name;
  stateTime_ = std::max(0.0f, normalizedTime) * ClipLength();
  finishedSent_ = false;
  trackTargets_.clear();
  if (s.clip) {
    for (const TransformTrack& track : s.clip->tracks) {
      Transform* target = track.path.empty() ? &transform() : transform().Find(track.path);
      if (!target)
        log::Warningf("Animator on '{}': clip '{}' animates missing object '{}'", OwnerName(*this), s.clip->name,
                      track.path);
      // Missing targets are stored too, so that trackTargets_[i] still matches tracks[i]. They are
      // not searched for again until the next entry.
      trackTargets_.emplace_back(target);
    }
  }
  if (sample) Sample();
}

void Animator::Sample() {
  const AnimatorState* s = state();
  if (!s || !s->clip) return;
  const float nt = normalizedTime();
  // A looping clip keeps only the fraction, so 2.25 samples at 0.25 and exactly 1 samples at 0.
  // Other clips stay at 1 once past the end.
  const float t = s->clip->loop ? nt - std::floor(nt) : std::min(nt, 1.0f);
  const auto& tracks = s->clip->tracks;
  for (size_t i = 0; i < tracks.size() && i < trackTargets_.size(); ++i) {
    Transform* target = trackTargets_[i].Get();
    if (!target) continue;
    const TransformTrack& track = tracks[i];
    auto lerp3 = [](const Vec3& a, const Vec3& b, float u) { return a + (b - a) * u; };
    if (!track.position.empty()) target->SetLocalPosition(SampleKeys(track.position, t, lerp3));
    if (!track.rotation.empty())
      target->SetLocalRotation(
          SampleKeys(track.rotation, t, [](const Quat& a, const Quat& b, float u) { return glm::slerp(a, b, u); }));
    if (!track.scale.empty()) target->SetLocalScale(SampleKeys(track.scale, t, lerp3));
  }
  // The callback gets a mutable animator and may change its state, so nothing after it uses s or
  // tracks.
  if (s->clip->sample) s->clip->sample(*this, t);
}

// True only if every condition passes, so an empty list passes. An unknown parameter, or a mode
// that does not suit the parameter's type such as Equals on a float, blocks the transition.
bool Animator::ConditionsHold(const AnimatorTransition& tr) const {
  for (const AnimatorCondition& c : tr.conditions) {
    const int idx = controller_->FindParameter(c.parameter);
    if (idx < 0 || static_cast<size_t>(idx) >= values_.size()) return false;
    const Value& v = values_[static_cast<size_t>(idx)];
    bool ok = false;
    switch (controller_->parameters()[static_cast<size_t>(idx)].type) {
      case AnimatorParameterType::Trigger:
      case AnimatorParameterType::Bool:
        ok = c.mode == AnimatorConditionMode::If ? v.b : c.mode == AnimatorConditionMode::IfNot ? !v.b : false;
        break;
      case AnimatorParameterType::Float:
        ok = c.mode == AnimatorConditionMode::Greater ? v.f > c.threshold
             : c.mode == AnimatorConditionMode::Less  ? v.f < c.threshold
                                                      : false;
        break;
      case AnimatorParameterType::Int: {
        // Thresholds are floats, so ints are compared as floats; whole numbers are exact up to
        // 16777216 in magnitude.
        const float x = static_cast<float>(v.i);
        switch (c.mode) {
          case AnimatorConditionMode::Greater: ok = x > c.threshold; break;
          case AnimatorConditionMode::Less: ok = x < c.threshold; break;
          case AnimatorConditionMode::Equals: ok = x == c.threshold; break;
          case AnimatorConditionMode::NotEqual: ok = x != c.threshold; break;
          default: ok = false;
        }
        break;
      }
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& tr) {
  for (const AnimatorCondition& c : tr.conditions) {
    const int idx = controller_->FindParameter(c.parameter);
    if (idx >= 0 && static_cast<size_t>(idx) < values_.size() &&
        controller_->parameters()[static_cast<size_t>(idx)].type == AnimatorParameterType::Trigger)
      values_[static_cast<size_t>(idx)].b = false;
  }
}

void Animator::Step(float dt) {
  if (!controller_) return;
  SyncValues();
  if (!entered_) EnterDefault();
  if (!state()) return;
  // Keep the controller alive through the callbacks below, even if one swaps it.
  const AnimatorControllerPtr keep = controller_;

  for (const AnimatorTransition& tr : keep->transitions()) {
    // Without the "*" exclusion, an any-state transition could re-enter its own target on each
    // step while its conditions hold. A transition naming the current state as its source may
    // still lead back to it.
    const bool fromHere = tr.from == "*" ? tr.to != current_ : tr.from == current_;
    if (!fromHere) continue;
    // Tests the time reached by the previous step. For a 1 second clip with steps of 0.5 and an
    // exit time of 1, the second step reaches the end and reports it, and the third one leaves.
    if (tr.hasExitTime && normalizedTime() < tr.exitTime) continue;
    if (!ConditionsHold(tr)) continue;
    const AnimatorState* target = keep->FindState(tr.to);
    if (!target) continue;
    // Done only once the target is known to exist, so a transition to an unknown state does not
    // use up its triggers.
    ConsumeTriggers(tr);
    // Sampling is skipped because the step samples below, after adding dt; otherwise the clip's
    // callback would run twice. The break limits a step to one transition.
    Enter(static_cast<int>(target - keep->states().data()), 0.0f, false);
    break;
  }

  // Uses the speed of the state just entered, if there was a transition: dt 0.1, speed 2 and state
  // speed 0.5 add 0.1 seconds. Only dt is kept from going negative, so a negative speed runs time
  // backwards.
  stateTime_ += std::max(0.0f, dt) * speed * state()->speed;
  Sample();

  // Sampling may have run a callback that swapped the controller, and the state that was being
  // timed is then gone. A state without a clip counts as ending after 1 second.
  if (!ClipLoops() && !finishedSent_ && normalizedTime() >= 1.0f && controller_ == keep) {
    // Set before the handlers run, because one may call Play, which resets the flag for the new
    // visit.
    finishedSent_ = true;
    // The name and the handler list are copied since a handler may change the state or edit
    // onStateFinished during the loop.
    const std::string finished = current_;
    const auto handlers = onStateFinished;
    for (const auto& h : handlers)
      if (h) h(*this, finished);
  }
}

void Animator::OnEnable() {
  // Remembered so that OnDisable removes the animator from the same world it was added to.
  world_ = &Render();
  world_->Add(this);
  if (!entered_) EnterDefault();
}

void Animator::OnDisable() {
  if (world_) world_->Remove(this);
  world_ = nullptr;
}

}  // namespace engine
