/*
 * Creates objects, attaches components and carries activity changes down the hierarchy. Attach and
 * PropagateActive both run Awake first, then OnEnable, then queue Start, guarded by the
 * component's flags. Callbacks can change the very state being walked, so conditions are tested
 * again after them and the walks use copied lists of Ref. Destruction is only queued here, with
 * the runtime.
 */
#include "engine/core/game_object.h"
#include "engine/core/layout_change.h"
#include "engine/core/visible_change.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), scene_(scene) {
  transform_.gameObject_ = this;
  // The embedded transform is marked as already started, since PropagateActive skips index 0 and
  // would not run its moments.
  transform_.awoken_ = true;
  transform_.live_ = true;
  transform_.started_ = true;
  components_.reserve(3);
  components_.push_back(&transform_);
}

GameObject::~GameObject() {
  // Index 0 is the member transform_, not a heap allocation, so deleting starts at 1.
  for (size_t i = 1; i < components_.size(); ++i) delete components_[i];
  components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Scene* scene = nullptr;
  // The parent's scene wins over the active one, so a child lands in the same scene as its parent.
  if (parent) {
    scene = parent->gameObject().scene();
  } else if (Runtime* rt = Runtime::Current()) {
    scene = rt->scenes().ActiveScene();
  }
  if (!scene) {
    log::Error("GameObject::Create needs a running runtime");
    return nullptr;
  }
  GameObject* o = scene->NewObject(std::move(name));
  NoteVisibleChange();
  if (parent) {
    o->transform_.SetParent(parent, false);
  }
  return o;
}

void GameObject::Destroy(GameObject* object) {
  if (!object || object->destroying_) return;
  NoteVisibleChange();
  if (object->transform_.layoutWatched()) NoteLayoutChange();
  if (Runtime* rt = Runtime::Current()) rt->QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
  if (!component || component->destroying_) return;
  if (dynamic_cast<Transform*>(component)) {
    log::Warning("A Transform cannot be destroyed on its own; destroy its object instead");
    return;
  }
  NoteVisibleChange();
  if (component->gameObject().transform_.layoutWatched()) NoteLayoutChange();
  if (Runtime* rt = Runtime::Current()) rt->QueueDestroy(component);
}

void GameObject::Attach(std::unique_ptr<Component> owned, bool updates, bool lateUpdates) {
  // From here components_ owns the raw pointer, and the destructor deletes it.
  Component* c = owned.release();
  c->gameObject_ = this;
  c->updates_ = updates;
  c->lateUpdates_ = lateUpdates;
  components_.push_back(c);
  // This comes before the test below so that the component that makes the object watched also
  // counts as a layout change.
  if (c->WatchesLayout()) transform_.SetLayoutWatched(true);
  if (transform_.layoutWatched()) NoteLayoutChange();
  Runtime* rt = Runtime::Current();
  if (rt && updates) rt->RegisterUpdater(c, false);
  if (rt && lateUpdates) rt->RegisterUpdater(c, true);
  if (activeInHierarchy_ && !destroying_) {
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && !c->live_ && activeInHierarchy_ && !c->destroying_) {
      c->live_ = true;
      c->OnActiveStateChanging();
      c->OnEnable();
      if (rt) rt->QueueStart(c);
    }
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  NoteVisibleChange();
  if (transform_.layoutWatched()) NoteLayoutChange();
  PropagateActive();
}

void GameObject::PropagateActive() {
  const Transform* parent = transform_.parent();
  // With activeSelf_ true under an inactive parent, now is false, so SetActive(true) there runs no
  // moments until the parent is activated.
  const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  Runtime* rt = Runtime::Current();
  // Components see the change; a moment may change the hierarchy, so work on a copy.
  std::vector<Ref<Component>> comps(components_.begin() + 1, components_.end());
  for (const Ref<Component>& ref : comps) {
    Component* c = ref.Get();
    // If a callback flipped this object again, the nested call has already dealt with its
    // components, so the rest of this pass is skipped.
    if (!c || c->destroying_ || activeInHierarchy_ != now) continue;
    if (now) {
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      if (c->enabled_ && !c->live_ && activeInHierarchy_) {
        c->live_ = true;
        c->OnActiveStateChanging();
        c->OnEnable();
        if (!c->started_ && rt) rt->QueueStart(c);
      }
    } else if (c->live_) {
      c->live_ = false;
      if (rt) rt->routines().StopAllOwnedBy(c);
      c->OnActiveStateChanging();
      c->OnDisable();
    }
  }
  // Collected after the components' moments, so children they added are included. A child whose
  // own activeSelf_ is false works out the same value as before and stops there.
  std::vector<Ref<GameObject>> kids;
  kids.reserve(transform_.children().size());
  for (Transform* t : transform_.children()) kids.emplace_back(&t->gameObject());
  for (const Ref<GameObject>& k : kids)
    if (GameObject* o = k.Get()) o->PropagateActive();
}

}  // namespace engine
