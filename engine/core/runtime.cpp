#include "engine/core/runtime.h"
#include "engine/core/visible_change.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/stop_signals.h"
#include "engine/audio/audio.h"
#include "engine/haptics/haptics.h"
#include "engine/platform/driver.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;

double ClockSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

template <class T>
void Compact(std::vector<Ref<T>>& v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](const Ref<T>& r) { return !r; }), v.end());
}
}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : driver_(options.driver ? std::move(options.driver) : std::make_unique<NullDriver>()),
      random_(options.seed),
      fixedStep_(options.fixedStep > 0 ? options.fixedStep : 1.0f / 30.0f) {
  previous_ = g_current;
  g_current = this;
  input_.SetScreenSize(Vec2(options.screenWidth, options.screenHeight));
  startClock_ = lastFrameClock_ = ClockSeconds();
}

Runtime::~Runtime() {
  Runtime* outer = g_current;
  g_current = this;
  scenes_.UnloadAll();
  routines_.Clear();
  if (opened_) driver_->Close(*this);
  // Services go in reverse order of creation: later ones may use earlier ones.
  while (!services_.empty()) services_.pop_back();
  g_current = outer == this ? previous_ : outer;
}

Runtime* Runtime::Current() { return g_current; }

bool Runtime::Open(std::string* error) {
  if (opened_) return true;
  std::string message;
  if (!driver_->Open(*this, &message)) {
    if (error) *error = message;
    log::Error("The front end '" + std::string(driver_->Name()) + "' could not start: " + message);
    return false;
  }
  opened_ = true;
  startClock_ = lastFrameClock_ = ClockSeconds();
  nextFrameDue_ = 0.0;
  return true;
}

void Runtime::Step() {
  Runtime* outer = g_current;
  g_current = this;
  if (!opened_) Open();
  const double workStart = ClockSeconds();

  DriverEvents events;
  driver_->PollEvents(*this, events);
  if (events.pauseChanged) SetPaused(events.paused);
  // A stop signal (SIGINT, SIGTERM, SIGHUP) is the app's quit moment, as a closed window is.
  if (events.quit || StopSignal() != 0) Quit();
  input_.BeginFrame();

  float unscaled = fixedStep_;
  if (driver_->UsesRealClock()) {
    const double now = ClockSeconds();
    unscaled = static_cast<float>(std::min<double>(now - lastFrameClock_, time_.maximumDeltaTime));
    lastFrameClock_ = now;
    time_.realtimeSinceStartup = now - startClock_;
  } else {
    time_.realtimeSinceStartup += unscaled;
  }
  if (time_.frameCount == 0) unscaled = driver_->UsesRealClock() ? 1.0f / std::max(1, time_.targetFrameRate) : fixedStep_;
  time_.unscaledDeltaTime = unscaled;
  time_.deltaTime = unscaled * time_.timeScale;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  RunStarts();
  RunUpdates(false);
  RunUpdates(true);
  routines_.Tick(time_.time, time_.realtimeSinceStartup);
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->Advance(time_.deltaTime, time_.unscaledDeltaTime);
  ApplyDestructions();
  if (scenes_.HasPendingLoad()) {
    for (auto& s : services_) s->OnSceneUnloading();
    scenes_.ApplyPendingLoad();
  }
  if (quitRequested_) SendQuit();
  const uint64_t changes = VisibleChangeCount();
  frameChanged_ = changes != lastVisibleChanges_ || time_.frameCount <= 2;
  lastVisibleChanges_ = changes;
  driver_->Present(*this);
  const double workEnd = ClockSeconds();
  const DrawFigures drawn = driver_->LastDrawFigures();
  const FrameFigures figures{time_.frameCount, (workEnd - workStart) * 1000.0, drawn.drawCalls, drawn.triangles};
  frameStats_.Record(figures, workEnd);
  frameStatsFile_.Write(figures);
  if (driver_->UsesRealClock()) Pace();
  g_current = outer;
}

int64_t Runtime::Run(int64_t maxFrames) {
  int64_t frames = 0;
  while (!quitRequested_ && (maxFrames < 0 || frames < maxFrames)) {
    Step();
    ++frames;
  }
  SendQuit();
  return frames;
}

void Runtime::Quit() { quitRequested_ = true; }

bool Runtime::WriteFrameStatsTo(const std::filesystem::path& path, std::string* error) {
  return frameStatsFile_.Open(path, error);
}

void Runtime::QuitWithStatus(int status) {
  if (exitStatus_ == 0) exitStatus_ = status;
  Quit();
}

void Runtime::SendQuit() {
  if (quitSent_) return;
  quitSent_ = true;
  quitRequested_ = true;
  Broadcast([](Component& c) { c.OnApplicationQuit(); });
}

void Runtime::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  if (paused) input_.ReleaseAll();
  Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
  // After a pause the real clock does not count the time away as one long frame.
  lastFrameClock_ = ClockSeconds();
  nextFrameDue_ = 0.0;
}

void Runtime::ReleaseUnusedAssets() {
  malloc_trim(0);
}

void Runtime::Pace() {
  if (time_.targetFrameRate <= 0) {
    nextFrameDue_ = 0.0;
    return;
  }
  // Frames are due on a fixed schedule from the frame's start, so that sleeping a little too long
  // in one frame is made up in the next and the rate averages the target. A frame that falls a
  // whole period behind starts a new schedule instead of rushing to catch up.
  const double frame = 1.0 / time_.targetFrameRate;
  if (nextFrameDue_ <= 0.0) nextFrameDue_ = lastFrameClock_;
  nextFrameDue_ += frame;
  const double now = ClockSeconds();
  if (now >= nextFrameDue_) {
    if (now - nextFrameDue_ > frame) nextFrameDue_ = now;
    return;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameDue_ - now));
}

void Runtime::Broadcast(const std::function<void(Component&)>& fn) {
  std::vector<Ref<Component>> all;
  for (Scene* s : scenes_.LoadedScenes())
    for (const auto& o : s->objects())
      for (Component* c : o->components())
        if (c->awoken_ && !c->destroying_ && !dynamic_cast<Transform*>(c)) all.emplace_back(c);
  for (const Ref<Component>& r : all)
    if (Component* c = r.Get()) fn(*c);
}

void Runtime::RegisterUpdater(Component* c, bool late) { (late ? lateUpdaters_ : updaters_).emplace_back(c); }

void Runtime::QueueStart(Component* c) { startQueue_.emplace_back(c); }

void Runtime::RunStarts() {
  // Starts may add components (and so more Starts); those made now start in this pass too.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].Get();
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  startQueue_.clear();
  // Building a large scene queues every new component once; the queue is empty again now, so a
  // large block is handed back instead of being kept for the rest of the scene.
  if (startQueue_.capacity() > 1024) std::vector<Ref<Component>>().swap(startQueue_);
}

void Runtime::RunUpdates(bool late) {
  auto& list = late ? lateUpdaters_ : updaters_;
  const size_t count = list.size();  // components added during the pass update from the next frame
  bool holes = false;
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i].Get();
    if (!c) {
      holes = true;
      continue;
    }
    if (!c->started_ || !c->live_ || c->destroying_) continue;
    if (late)
      c->LateUpdate();
    else
      c->Update();
  }
  if (holes) Compact(list);
}

void Runtime::QueueDestroy(GameObject* o) {
  std::vector<Transform*> stack{&o->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->gameObject().destroying_ = true;
    for (Transform* c : t->children()) stack.push_back(c);
  }
  destroyObjects_.emplace_back(o);
}

void Runtime::QueueDestroy(Component* c) { destroyComponents_.emplace_back(c); }

void Runtime::ApplyDestructions() {
  Runtime* outer = g_current;
  g_current = this;
  // OnDestroy may destroy more; loop until the queues stay empty.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    bool doomed = false;
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents_);
    for (const Ref<Component>& r : comps) {
      Component* c = r.Get();
      if (!c || c->destroying_) continue;
      if (c->live_) {
        c->live_ = false;
        routines_.StopAllOwnedBy(c);
        c->OnActiveStateChanging();
        c->OnDisable();
      }
      c->destroying_ = true;
      if (c->awoken_) c->OnDestroy();
      routines_.StopAllOwnedBy(c);
      GameObject& owner = c->gameObject();
      auto& list = owner.components_;
      list.erase(std::remove(list.begin(), list.end(), c), list.end());
      // Objects that carry a component for a while only (a label until a tile is filled) do not
      // keep the room for it.
      if (list.capacity() > 3 && list.capacity() >= 2 * list.size()) list.shrink_to_fit();
      delete c;
    }

    std::vector<Ref<GameObject>> roots;
    roots.swap(destroyObjects_);
    for (const Ref<GameObject>& r : roots) {
      GameObject* root = r.Get();
      if (!root) continue;
      // Children first in the list are destroyed after their parents' moments (pre-order).
      std::vector<GameObject*> subtree;
      std::vector<Transform*> stack{&root->transform()};
      while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        subtree.push_back(&t->gameObject());
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
      }
      std::vector<Ref<GameObject>> subtreeRefs(subtree.begin(), subtree.end());
      for (const Ref<GameObject>& ref : subtreeRefs) {
        GameObject* o = ref.Get();
        if (!o) continue;
        for (size_t i = 1; i < o->components_.size(); ++i) {
          Component* c = o->components_[i];
          if (c->live_) {
            c->live_ = false;
            routines_.StopAllOwnedBy(c);
            c->OnActiveStateChanging();
            c->OnDisable();
          }
        }
      }
      for (const Ref<GameObject>& ref : subtreeRefs) {
        GameObject* o = ref.Get();
        if (!o) continue;
        for (size_t i = 1; i < o->components_.size(); ++i) {
          Component* c = o->components_[i];
          if (c->destroying_) continue;
          c->destroying_ = true;
          if (c->awoken_) c->OnDestroy();
          routines_.StopAllOwnedBy(c);
        }
      }
      if (GameObject* live = r.Get()) {
        live->transform().SetParent(nullptr, true);
      }
      // Unlink the subtree, then free it below in one pass over the scenes.
      for (const Ref<GameObject>& ref : subtreeRefs) {
        GameObject* o = ref.Get();
        if (!o) continue;
        for (Transform* child : o->transform().children_) child->parent_ = nullptr;
        o->transform().children_.clear();
        o->transform().parent_ = nullptr;
        o->doomed_ = true;
        doomed = true;
      }
    }
    if (doomed) {
      for (Scene* s : scenes_.LoadedScenes()) {
        auto& objs = s->objects_;
        objs.erase(std::remove_if(objs.begin(), objs.end(), [](const auto& p) { return p->doomed_; }), objs.end());
      }
    }
  }
  g_current = outer;
}

}  // namespace engine
