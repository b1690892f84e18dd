/*
 * Turns enabling and disabling into the Awake, OnEnable and OnDisable moments, and ties routines
 * to the component that starts them. SetEnabled shares the awoken_ and live_ flags with
 * GameObject::Attach and PropagateActive, so whichever path comes first, Awake is not repeated.
 * Each flag is set before its callback, which keeps nested calls from running the same moment
 * twice.
 */
#include "engine/core/component.h"
#include "engine/core/layout_change.h"
#include "engine/core/visible_change.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroying_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  NoteVisibleChange();
  if (gameObject_ && gameObject_->transform().layoutWatched()) NoteLayoutChange();
  // On an inactive object only the flag changes; PropagateActive reads enabled_ later.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_) return;
  Runtime* rt = Runtime::Current();
  if (enabled) {
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    // Awake may itself have disabled this component or deactivated the object.
    if (enabled_ && !live_ && gameObject_->activeInHierarchy()) {
      live_ = true;
      OnActiveStateChanging();
      OnEnable();
      if (!started_ && rt) rt->QueueStart(this);
    }
  } else if (live_) {
    live_ = false;
    if (rt) rt->routines().StopAllOwnedBy(this);
    OnActiveStateChanging();
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  Runtime* rt = Runtime::Current();
  if (!rt || !isActiveAndEnabled()) return {};
  return rt->routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) {
  if (Runtime* rt = Runtime::Current()) rt->routines().Stop(handle);
}

void Component::StopAllRoutines() {
  if (Runtime* rt = Runtime::Current()) rt->routines().StopAllOwnedBy(this);
}

}  // namespace engine
