#pragma once
// Templates: named factories that build an object tree. Instantiating one makes a root object
// named exactly like the template (pools find their instances by that name), lets the factory
// build the tree while it is still inactive, then activates it, so that the components' Awake and
// OnEnable run with the whole tree in place.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.h"

namespace engine {

class Template {
 public:
  using Builder = std::function<void(GameObject& root)>;

  Template() = default;
  Template(std::string name, Builder build, bool active = true)
      : state_(std::make_shared<State>(State{std::move(name), std::move(build), active})) {}

  const std::string& name() const;
  explicit operator bool() const { return state_ && state_->build; }
  friend bool operator==(const Template& a, const Template& b) { return a.state_ == b.state_; }

  GameObject* Instantiate(Transform* parent = nullptr) const;
  GameObject* Instantiate(const Vec3& position, const Quat& rotation, Transform* parent = nullptr) const;

 private:
  struct State {
    std::string name;
    Builder build;
    bool active = true;
  };
  std::shared_ptr<const State> state_;
};

/// First component of type T among the objects of the loaded scenes (creation order; the active
/// scene before the persistent one). Inactive objects count only with `includeInactive`.
template <class T>
T* FindFirstObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

}  // namespace engine

#include "engine/core/runtime.h"

namespace engine {

template <class T>
T* FindFirstObjectOfType(bool includeInactive) {
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  for (Scene* s : rt->scenes().LoadedScenes()) {
    for (const auto& o : s->objects()) {
      if (o->IsDestroying() || (!includeInactive && !o->activeInHierarchy())) continue;
      if (T* c = o->template GetComponent<T>()) return c;
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  Runtime* rt = Runtime::Current();
  if (!rt) return out;
  for (Scene* s : rt->scenes().LoadedScenes()) {
    for (const auto& o : s->objects()) {
      if (o->IsDestroying() || (!includeInactive && !o->activeInHierarchy())) continue;
      for (T* c : o->template GetComponents<T>()) out.push_back(c);
    }
  }
  return out;
}

}  // namespace engine
