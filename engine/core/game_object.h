#pragma once
// Scene objects: a name, an active flag, a Transform and a list of components. Objects belong to
// a scene, which owns them; Destroy takes effect at the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
 public:
  /// Makes an object in the active scene (or under `parent`, in the parent's scene).
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  /// Marks the object (with its children and components) for destruction at the end of the frame.
  static void Destroy(GameObject* object);
  /// Marks one component for destruction at the end of the frame.
  static void Destroy(Component* component);

  ~GameObject() override;

  std::string name;
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsDestroying() const { return destroying_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned), detail::OverridesUpdate<T>(), detail::OverridesLateUpdate<T>());
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c); t && !c->destroying_) out.push_back(t);
    return out;
  }
  /// First component of type T on this object or its descendants (depth first, this object first).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  /// First component of type T on this object or its ancestors (this object first).
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      const GameObject& o = t->gameObject();
      if (!includeInactive && !o.activeInHierarchy()) continue;
      if (T* c = o.GetComponent<T>()) return c;
    }
    return nullptr;
  }

  /// The components, the Transform first.
  const std::vector<Component*>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Runtime;
  friend class SceneManager;
  friend class Transform;
  GameObject(std::string name, Scene* scene);

  void Attach(std::unique_ptr<Component> component, bool updates, bool lateUpdates);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children())
      child->gameObject().CollectInChildren<T>(out, includeInactive);
  }
  /// Recomputes activeInHierarchy for this subtree and runs the moments that follow a change.
  void PropagateActive();

  // The flags sit next to `layer` so that they share its word.
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool doomed_ = false;  ///< freed at the end of the current destruction pass
  Transform transform_;
  std::vector<Component*> components_;  ///< owned, except the embedded transform at index 0
  Scene* scene_ = nullptr;
};

}  // namespace engine
