#pragma once
// Scenes by build index. A scene owns its objects; loading another scene (at the end of the
// frame) destroys the objects of the active scene except those marked to survive scene loads,
// which live in the persistent scene.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Scene {
 public:
  Scene(int buildIndex, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }

  /// Objects in creation order (roots and children alike). Held in fixed-size blocks rather than
  /// one array, so that a scene of a hundred thousand objects never keeps room for as many again.
  const std::deque<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> GetRootObjects() const;

 private:
  friend class GameObject;
  friend class Runtime;
  friend class SceneManager;
  GameObject* NewObject(std::string name);
  void Adopt(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> Release(GameObject* object);

  int buildIndex_;
  std::string name_;
  bool loaded_ = true;
  std::deque<std::unique_ptr<GameObject>> objects_;
};

/// Builds a scene's objects when it loads.
using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  void Register(int buildIndex, std::string name, SceneBuilder builder);
  bool IsRegistered(int buildIndex) const;
  /// Asks for a scene load; it takes effect at the end of the frame. Returns false (and logs an
  /// error) when no scene has that build index.
  bool LoadScene(int buildIndex);
  /// Loads the active scene again (at the end of the frame).
  void ReloadActiveScene();
  /// Loads at once (start-up and tests; never from inside a frame).
  bool LoadSceneNow(int buildIndex);
  bool HasPendingLoad() const { return pending_ >= 0; }

  Scene* ActiveScene() const { return active_.get(); }
  /// The scene of the objects that survive scene loads.
  Scene& PersistentScene() { return *persistent_; }
  /// Moves a root object (with its children) to the persistent scene.
  void DontDestroyOnLoad(GameObject* object);
  /// Active scene first, then the persistent one.
  std::vector<Scene*> LoadedScenes() const;
  /// Number of scene loads done so far.
  int LoadCount() const { return loadCount_; }
  /// The build index of the scene that was active when the active scene was entered from
  /// another one (reloading a scene keeps it); -1 while no scene has been left for another.
  int OpenedFrom() const { return openedFrom_; }

  /// Applies a pending load (called by the runtime at the end of the frame).
  void ApplyPendingLoad();
  /// Destroys every scene's objects (runtime shutdown).
  void UnloadAll();

 private:
  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  std::vector<Entry> registry_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  int pending_ = -1;
  int loadCount_ = 0;
  int openedFrom_ = -1;
};

}  // namespace engine
