/*
 * Keeps a table of scene builders by build index and swaps one active scene for another. Load
 * requests only record an index in pending_; ApplyPendingLoad then destroys the old scene's
 * objects, puts a new Scene in its place and runs the builder on it. Each scene owns its objects,
 * so surviving a load means moving ownership to the persistent scene, which a load leaves alone.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() = default;

GameObject* Scene::NewObject(std::string name) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name), this)));
  return objects_.back().get();
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
  object->scene_ = this;
  objects_.push_back(std::move(object));
}

// Gives ownership to the caller, or null when the object is not in this scene. The object's scene_
// keeps pointing here until Adopt sets it.
std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == object; });
  if (it == objects_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  objects_.erase(it);
  return owned;
}

// Returns a separate list, so callers can destroy objects while they loop over it.
std::vector<GameObject*> Scene::GetRootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_)
    if (!o->transform().parent() && !o->IsDestroying()) roots.push_back(o.get());
  return roots;
}

// Register refuses negative indexes, so -1 and -2 can never clash with a registered scene, and
// ReloadActiveScene does nothing while the first, untitled scene is active.
SceneManager::SceneManager()
    : active_(std::make_unique<Scene>(-1, "Untitled")), persistent_(std::make_unique<Scene>(-2, "DontDestroyOnLoad")) {}

SceneManager::~SceneManager() = default;

void SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder) {
  if (buildIndex < 0) return;
  // Indexes may come in any order: registering 3 first makes entries 0 to 2 with empty builders,
  // which IsRegistered reports as missing.
  if (registry_.size() <= static_cast<size_t>(buildIndex)) registry_.resize(static_cast<size_t>(buildIndex) + 1);
  registry_[static_cast<size_t>(buildIndex)] = Entry{std::move(name), std::move(builder)};
}

bool SceneManager::IsRegistered(int buildIndex) const {
  return buildIndex >= 0 && static_cast<size_t>(buildIndex) < registry_.size() &&
         static_cast<bool>(registry_[static_cast<size_t>(buildIndex)].builder);
}

bool SceneManager::LoadScene(int buildIndex) {
  if (!IsRegistered(buildIndex)) {
    log::Errorf("There is no scene with build index {}", buildIndex);
    return false;
  }
  // A later request in the same frame replaces an earlier one.
  pending_ = buildIndex;
  return true;
}

void SceneManager::ReloadActiveScene() {
  if (active_ && IsRegistered(active_->buildIndex())) pending_ = active_->buildIndex();
}

bool SceneManager::LoadSceneNow(int buildIndex) {
  if (!LoadScene(buildIndex)) return false;
  ApplyPendingLoad();
  return true;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // Passing a child moves its whole tree, since the walk starts from the root.
  GameObject* root = &object->transform().root().gameObject();
  if (root->scene() == persistent_.get()) return;
  Scene* from = root->scene();
  // Move the root and all its descendants, keeping their creation order.
  std::vector<GameObject*> subtree;
  std::vector<Transform*> stack{&root->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    subtree.push_back(&t->gameObject());
    for (Transform* c : t->children()) stack.push_back(c);
  }
  for (auto& owned : from->objects_) {
    if (owned && std::find(subtree.begin(), subtree.end(), owned.get()) != subtree.end()) {
      // The moved-from slot stays as null so the loop's iteration is not disturbed; the nulls are
      // erased in one pass afterwards.
      owned->scene_ = persistent_.get();
      persistent_->objects_.push_back(std::move(owned));
    }
  }
  from->objects_.erase(std::remove(from->objects_.begin(), from->objects_.end(), nullptr), from->objects_.end());
}

std::vector<Scene*> SceneManager::LoadedScenes() const { return {active_.get(), persistent_.get()}; }

void SceneManager::ApplyPendingLoad() {
  if (pending_ < 0) return;
  const int index = pending_;
  // Cleared before the builder runs, so that a load requested by the builder is kept.
  pending_ = -1;
  Runtime* rt = Runtime::Current();
  // Unload: every object of the active scene goes, with its moments.
  if (rt) {
    for (GameObject* root : active_->GetRootObjects()) GameObject::Destroy(root);
    rt->ApplyDestructions();
  }
  active_->loaded_ = false;
  // Going from scene 0 to 2 records 0; reloading 2 then leaves 0 in place.
  if (active_->buildIndex() != index) openedFrom_ = active_->buildIndex();
  active_ = std::make_unique<Scene>(index, registry_[static_cast<size_t>(index)].name);
  ++loadCount_;
  log::Infof("Loading scene {} ({})", index, active_->name());
  registry_[static_cast<size_t>(index)].builder(*active_);
  // A load asked for while building runs at the end of the next frame.
}

// Needs the runtime to be current still; otherwise it does nothing.
void SceneManager::UnloadAll() {
  Runtime* rt = Runtime::Current();
  if (!rt) return;
  for (Scene* s : LoadedScenes())
    for (GameObject* root : s->GetRootObjects()) GameObject::Destroy(root);
  rt->ApplyDestructions();
}

}  // namespace engine
