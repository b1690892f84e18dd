#pragma once
// A small state machine over an enumeration T: begin/end callbacks, a bounded history of the
// states left, timing of the states, and optional allowed/blocked transitions.
//
// State names in log lines come from `EnumName(T)`, found by argument-dependent lookup: the owner
// of the enumeration declares `std::string_view EnumName(MyState)` in the enumeration's namespace.
// Without one the numeric value is written.
#include <concepts>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace facet {

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T value) {
  { EnumName(value) } -> std::convertible_to<std::string_view>;
};

/// The name of an enumeration value: its EnumName when the enumeration has one, else its number.
template <class T>
  requires std::is_enum_v<T>
std::string StateName(T value) {
  if constexpr (NamedEnum<T>) {
    return std::string(std::string_view(EnumName(value)));
  } else {
    return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<T>>(value)));
  }
}

template <class T>
class StateTransition {
 public:
  StateTransition(T fromState, T toState) : from_(fromState), to_(toState) {}
  T from() const { return from_; }
  T to() const { return to_; }

 private:
  T from_;
  T to_;
};

/// Called with the state that begins or ends.
template <class T>
using StateChanged = std::function<void(T)>;

template <class T>
  requires std::is_enum_v<T>
class StateMachine {
 public:
  static constexpr int MAX_HISTORY_ENTRIES = 100;
  /// Source of the game time in seconds.
  using Clock = std::function<double()>;

  /// A permissive machine: every transition not blocked explicitly is allowed.
  StateMachine(StateChanged<T> beginState, StateChanged<T> endState)
      : StateMachine(std::move(beginState), std::move(endState), true) {}
  StateMachine(StateChanged<T> beginState, StateChanged<T> endState, bool permissive)
      : permissive_(permissive), beginState_(std::move(beginState)), endState_(std::move(endState)) {}

  /// Replaces the game clock (the engine's game time by default), e.g. with a simulated one.
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  T GetState() const { return currentState_; }

  void SetState(T state) {
    if (state == currentState_) return;
    if (!IsTransitionAllowed(currentState_, state)) {
      engine::log::Error("Blocked transition: " + StateName(currentState_) + " to " + StateName(state));
      return;
    }
    lastStateDuration_ = timeSinceLastStateChange();
    lastStateChange_ = Now();

    const T old = currentState_;
    if (static_cast<int>(stateHistory_.size()) == MAX_HISTORY_ENTRIES) stateHistory_.clear();
    stateHistory_.push_back(old);
    if (endState_) endState_(old);

    currentState_ = state;
    if (beginState_) beginState_(state);
  }

  /// The last state left, or the zero value when none was.
  T GetPreviousState() const { return stateHistory_.empty() ? T{} : stateHistory_.back(); }

  /// Returns to the last state left. The history must not be empty (logged and ignored if it is).
  void MoveToPreviousState() {
    if (stateHistory_.empty()) {
      engine::log::Error("MoveToPreviousState: no previous state");
      return;
    }
    SetState(stateHistory_.back());
  }

  void ClearStateHistory() { stateHistory_.clear(); }
  /// States left, oldest first.
  const std::vector<T>& StateHistory() const { return stateHistory_; }

  void AllowTransition(T from, T to) { allowedTransitions_[from].emplace_back(from, to); }
  void AllowTransitions(T from, const std::vector<T>& to) {
    for (T t : to) AllowTransition(from, t);
  }
  void BlockTransition(T from, T to) { blockedTransitions_[from].emplace_back(from, to); }
  void BlockTransitions(T from, const std::vector<T>& to) {
    for (T t : to) BlockTransition(from, t);
  }

  /// Blocked beats allowed; a transition listed in neither gets the permissive answer.
  bool IsTransitionAllowed(T from, T to) const {
    if (Lists(blockedTransitions_, from, to)) return false;
    if (Lists(allowedTransitions_, from, to)) return true;
    return permissive_;
  }

  /// Seconds the previous state lasted, measured at the last change.
  float lastStateDuration() const { return lastStateDuration_; }
  /// Game time of the last change (0 before the first).
  float lastStateChange() const { return lastStateChange_; }
  float timeSinceLastStateChange() const { return Now() - lastStateChange_; }

 private:
  using TransitionMap = std::map<T, std::vector<StateTransition<T>>>;

  static bool Lists(const TransitionMap& map, T from, T to) {
    const auto it = map.find(from);
    if (it == map.end()) return false;
    for (const StateTransition<T>& t : it->second) {
      if (t.to() == to) return true;
    }
    return false;
  }

  float Now() const { return static_cast<float>(clock_ ? clock_() : engine::GetTime().time); }

  float lastStateDuration_ = 0.0f;
  float lastStateChange_ = 0.0f;
  TransitionMap allowedTransitions_;
  TransitionMap blockedTransitions_;
  bool permissive_ = true;
  T currentState_{};
  std::vector<T> stateHistory_;
  StateChanged<T> beginState_;
  StateChanged<T> endState_;
  Clock clock_;
};

}  // namespace facet
