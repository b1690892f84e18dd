#pragma once
// The runtime: owns time, input, random numbers, scenes, routines and the engine services, and
// runs frames. One runtime is current at a time (Runtime::Current()); engine services reach it
// from there.
//
// A frame, in order:
//   1. the driver polls platform events into the input; Input::BeginFrame applies them;
//   2. time advances (fixed step on the simulated clock);
//   3. Start runs for components that have not started; then Update on every active, enabled
//      component, then LateUpdate (in creation order);
//   4. routines whose wait is over are resumed;
//   5. services advance (tweens: their completions run here);
//   6. destructions requested during the frame are applied, then a pending scene load;
//   7. the driver presents the frame; on a real clock the runtime sleeps to the target rate.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/frame_stats.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/driver.h"

namespace engine {

class Driver;
class Runtime;

/// An engine service owned by the runtime, made on first use (Runtime::Get<T>()).
class RuntimeService {
 public:
  virtual ~RuntimeService() = default;
  /// Step 5 of the frame.
  virtual void Advance(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
  /// The active scene is about to be unloaded.
  virtual void OnSceneUnloading() {}
};

struct RuntimeOptions {
  /// The front end; null runs the null driver.
  std::unique_ptr<Driver> driver;
  /// Simulated clock step in seconds (used when the driver does not use the real clock).
  float fixedStep = 1.0f / 30.0f;
  uint64_t seed = 1;
  /// Screen size in pixels for the simulated screen (the desktop driver sets its own).
  float screenWidth = 540.0f;
  float screenHeight = 960.0f;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime* Current();

  Time& time() { return time_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  SceneManager& scenes() { return scenes_; }
  RoutineScheduler& routines() { return routines_; }
  Driver& driver() { return *driver_; }

  /// The service of type T, made (T(Runtime&)) on first use.
  template <class T>
  T& Get() {
    const std::type_index key(typeid(T));
    auto it = serviceIndex_.find(key);
    if (it != serviceIndex_.end()) return static_cast<T&>(*services_[it->second]);
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    serviceIndex_.emplace(key, services_.size());
    services_.push_back(std::move(owned));
    return ref;
  }
  template <class T>
  T* Find() {
    auto it = serviceIndex_.find(std::type_index(typeid(T)));
    return it == serviceIndex_.end() ? nullptr : static_cast<T*>(services_[it->second].get());
  }

  /// Opens the driver. False (with a message) when the platform cannot start.
  bool Open(std::string* error = nullptr);
  /// Runs one frame.
  void Step();
  /// Runs frames until a quit is requested or `maxFrames` frames ran (< 0: no limit).
  /// Returns the number of frames run.
  int64_t Run(int64_t maxFrames = -1);
  /// Asks the loop to stop after this frame; components get OnApplicationQuit first.
  void Quit();
  /// Quit, with a status for the process to exit with (a run that could not do what it was
  /// asked, such as an autoplay that cannot go on). The first non-zero status stays.
  void QuitWithStatus(int status);
  /// The status asked for with QuitWithStatus (0 when none).
  int exitStatus() const { return exitStatus_; }
  bool QuitRequested() const { return quitRequested_; }
  /// Whether anything that may show on screen changed in the frame being presented (see
  /// engine/core/visible_change.h); the first frames always count as changed. A front end may
  /// keep the last picture for a frame that did not change.
  bool FrameChanged() const { return frameChanged_; }
  /// Figures of the frames run so far (the last frame, the frame rate).
  const FrameStats& frameStats() const { return frameStats_; }
  /// Writes every frame's figures to `path` from the next frame on (--stats). False with a
  /// message when the file cannot be written.
  bool WriteFrameStatsTo(const std::filesystem::path& path, std::string* error);
  /// Sends the app's pause moment (true) or its return (false) to every component.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  /// Frees what no scene object uses any more (pictures, meshes without owners) and returns
  /// unused heap memory to the system.
  void ReleaseUnusedAssets();

  /// Called by the object model (internal).
  void RegisterUpdater(Component* c, bool late);
  void QueueStart(Component* c);
  void QueueDestroy(GameObject* o);
  void QueueDestroy(Component* c);
  /// Applies queued destructions now (end of frame; also used by scene loads).
  void ApplyDestructions();

  /// Sends OnApplicationQuit to every live component (once).
  void SendQuit();

 private:
  void RunStarts();
  void RunUpdates(bool late);
  void Broadcast(const std::function<void(Component&)>& fn);
  void Pace();

  std::unique_ptr<Driver> driver_;
  Time time_;
  Input input_;
  Random random_;
  RoutineScheduler routines_;
  SceneManager scenes_;
  std::vector<std::unique_ptr<RuntimeService>> services_;
  std::unordered_map<std::type_index, size_t> serviceIndex_;

  std::vector<Ref<Component>> updaters_;
  std::vector<Ref<Component>> lateUpdaters_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  float fixedStep_;
  bool opened_ = false;
  bool frameChanged_ = true;
  uint64_t lastVisibleChanges_ = 0;
  bool quitRequested_ = false;
  int exitStatus_ = 0;
  FrameStats frameStats_;
  FrameStatsFile frameStatsFile_;
  bool quitSent_ = false;
  bool paused_ = false;
  double lastFrameClock_ = 0.0;
  /// When the next real-clock frame is due (0: start a new schedule).
  double nextFrameDue_ = 0.0;
  double startClock_ = 0.0;
  Runtime* previous_ = nullptr;
};

}  // namespace engine
