#pragma once
// Components: behaviour attached to a GameObject. The runtime calls their moments:
//   Awake        once, when the component exists on an object that is active in the hierarchy
//                (at once when added to an active object; otherwise when the object first
//                becomes active);
//   OnEnable     each time it becomes enabled and active in the hierarchy (after Awake);
//   Start        once, at the beginning of the first frame it is enabled (for objects made while a
//                scene loads: before that scene's first frame);
//   Update       every frame while enabled and active, then LateUpdate after all Updates;
//   OnDisable    each time it stops being enabled and active (also before destruction);
//   OnDestroy    when it is destroyed (at the end of the frame in which Destroy was called);
//   OnApplicationPause(paused), OnApplicationQuit  app moments, sent to every live component.
// Routines started by a component stop when it is disabled or destroyed.
#include <type_traits>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  /// Starts a routine owned by this component: it runs at once up to its first wait, and is
  /// resumed by the runtime between frames. Returns an empty handle when the component is not
  /// active and enabled (the routine is dropped).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

 protected:
  /// Runs just before OnEnable and OnDisable (engine helpers hook in here, e.g. SceneSingleton).
  virtual void OnActiveStateChanging() {}
  /// True for a component whose object's changes feed an interface layout: attaching it makes
  /// the object's transform layout-watched (engine/core/layout_change.h).
  virtual bool WatchesLayout() const { return false; }

 private:

  friend class GameObject;
  friend class Runtime;
  friend class RoutineScheduler;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  ///< OnEnable has run without a matching OnDisable
  bool destroying_ = false;
  bool updates_ = false;
  bool lateUpdates_ = false;
};

namespace detail {
template <class T>
constexpr bool OverridesUpdate() {
  return !std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>;
}
template <class T>
constexpr bool OverridesLateUpdate() {
  return !std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>;
}
}  // namespace detail

}  // namespace engine
