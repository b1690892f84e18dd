/*
 * Runs coroutines in slices: Start resumes one up to its first wait, and Tick, which Runtime::Step
 * calls after the updates, resumes those whose wait is over. A co_await goes through an
 * await_transform overload, which stores the wait in the promise; Resume then turns a duration
 * into a moment, and Due tests it on later ticks. Entries are looked up by id, because a resumed
 * routine can start others and so move the vector's elements. Ending has two steps: the entry is
 * marked done, and its frame is destroyed once the routine is suspended.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

struct RoutineScheduler::Impl {
  struct Entry {
    uint64_t id = 0;
    Routine::Handle handle;
    Ref<Component> owner;
    // Tells a routine without an owner from one whose owner was destroyed: the Ref reads as null
    // in both cases.
    bool hasOwner = false;
    // Set while the routine is on the call stack; destroying its frame then would be undefined, so
    // a routine that stops itself is only marked done.
    bool running = false;
    bool done = false;
  };
  std::vector<Entry> entries;
  // Starts at 1, since id 0 is the empty RoutineHandle.
  uint64_t nextId = 1;
  double gameTime = 0.0;
  double realTime = 0.0;

  Entry* FindEntry(uint64_t id) {
    for (Entry& e : entries)
      if (e.id == id) return &e;
    return nullptr;
  }
  const Entry* FindEntry(uint64_t id) const {
    for (const Entry& e : entries)
      if (e.id == id) return &e;
    return nullptr;
  }

  // An id without an entry counts as done, because finished entries are erased.
  bool IsDone(uint64_t id) const {
    const Entry* e = FindEntry(id);
    return e == nullptr || e->done;
  }

  /// Computes the resume moment of a wait just taken.
  void Arm(RoutineWait& w) {
    // Counted from the last Tick's time: 0.5 seconds taken at game time 2.0 are over at 2.5. The
    // slack in Due absorbs rounding in the summed times.
    if (w.kind == RoutineWait::Kind::Seconds) w.resumeAt = gameTime + w.seconds;
    if (w.kind == RoutineWait::Kind::RealSeconds) w.resumeAt = realTime + w.seconds;
  }

  bool Due(const RoutineWait& w) const {
    switch (w.kind) {
      case RoutineWait::Kind::None:
      case RoutineWait::Kind::Frame: return true;
      case RoutineWait::Kind::Seconds: return gameTime >= w.resumeAt - 1e-9;
      case RoutineWait::Kind::RealSeconds: return realTime >= w.resumeAt - 1e-9;
      case RoutineWait::Kind::Until: return !w.condition || w.condition();
      case RoutineWait::Kind::Child: return IsDone(w.child);
    }
    return true;
  }

  /// Resumes the entry at `index`; entries may be added while it runs, so work by id.
  void Resume(uint64_t id) {
    Entry* e = FindEntry(id);
    if (!e || e->done) return;
    Routine::Handle h = e->handle;
    e->running = true;
    h.promise().wait = {};
    h.resume();
    e = FindEntry(id);  // the vector may have grown
    e->running = false;
    // True after an exception too: unhandled_exception returns, and the coroutine goes on to its
    // final suspend point, which keeps the frame until it is destroyed here.
    if (h.done()) {
      e->done = true;
    } else {
      Arm(h.promise().wait);
    }
  }

  void DestroyFinished() {
    for (Entry& e : entries) {
      if (e.done && !e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
      }
    }
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.done && !e.running; }),
                  entries.end());
  }
};

namespace {
RoutineScheduler::Impl* g_starting = nullptr;  // scheduler whose routine is being resumed
// Owner of the routine being resumed, which a child awaited by it inherits.
Component* g_startingOwner = nullptr;
}  // namespace

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::Error(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    log::Error("Routine ended by an unknown exception");
  }
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
  wait.kind = RoutineWait::Kind::Seconds;
  wait.seconds = w.seconds;
  return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait.kind = RoutineWait::Kind::RealSeconds;
  wait.seconds = w.seconds;
  return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(NextFrame) {
  wait.kind = RoutineWait::Kind::Frame;
  return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitUntil w) {
  // A ready result continues at once, without giving up the frame.
  if (w.condition && w.condition()) return {true};
  wait.kind = RoutineWait::Kind::Until;
  wait.condition = std::move(w.condition);
  return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitWhile w) {
  if (!w.condition || !w.condition()) return {true};
  wait.kind = RoutineWait::Kind::Until;
  auto c = std::move(w.condition);
  // Stored inverted, so that Due needs only the Until case.
  wait.condition = [c = std::move(c)] { return !c(); };
  return {};
}
Routine::promise_type::Suspend Routine::promise_type::await_transform(Routine child) {
  Runtime* rt = Runtime::Current();
  if (!rt) return {true};
  // The child belongs to the owner of the routine that awaits it.
  RoutineHandle h = rt->routines().Start(std::move(child), g_startingOwner);
  // Start has already run the child to its first wait; one that ended there costs the parent no
  // frame. Otherwise the parent, being earlier in the list, sees the child's end on the tick after
  // it.
  if (!rt->routines().IsRunning(h)) return {true};
  wait.kind = RoutineWait::Kind::Child;
  wait.child = h.id;
  return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

RoutineScheduler::RoutineScheduler() : impl_(std::make_unique<Impl>()) {}
RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
  if (!routine.Valid()) return {};
  Impl::Entry e;
  e.id = impl_->nextId++;
  // The entry owns the frame from here; without the release, the parameter's destructor would
  // destroy it as well.
  e.handle = routine.Release();
  e.owner = owner;
  e.hasOwner = owner != nullptr;
  const uint64_t id = e.id;
  impl_->entries.push_back(std::move(e));
  Impl* previous = g_starting;
  // Saved and restored because starts nest: a routine may start another while it is being resumed.
  Component* previousOwner = g_startingOwner;
  g_starting = impl_.get();
  g_startingOwner = owner;
  impl_->Resume(id);
  g_starting = previous;
  g_startingOwner = previousOwner;
  Impl::Entry* entry = impl_->FindEntry(id);
  if (entry && entry->done && entry->handle) {
    entry->handle.destroy();
    entry->handle = {};
    impl_->entries.erase(std::find_if(impl_->entries.begin(), impl_->entries.end(),
                                      [&](const Impl::Entry& x) { return x.id == id; }));
  }
  return RoutineHandle{id};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  Impl::Entry* e = impl_->FindEntry(handle.id);
  if (!e || e->done) return;
  e->done = true;
  if (!e->running && e->handle) {
    e->handle.destroy();
    e->handle = {};
  }
}

void RoutineScheduler::StopAllOwnedBy(const Component* owner) {
  for (Impl::Entry& e : impl_->entries) {
    // Compares ids, which the Ref keeps even when its object is gone.
    if (e.hasOwner && e.owner.Id() == owner->Id() && !e.done) {
      // Entries are marked and not erased, so the loop stays valid; the next Tick removes them.
      e.done = true;
      if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
      }
    }
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const { return !impl_->IsDone(handle.id); }

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(std::count_if(impl_->entries.begin(), impl_->entries.end(),
                                           [](const Impl::Entry& e) { return !e.done; }));
}

void RoutineScheduler::Tick(double gameTime, double realTime) {
  impl_->gameTime = gameTime;
  impl_->realTime = realTime;
  // Only routines that exist now are resumed this frame; those started meanwhile wait for the next.
  std::vector<uint64_t> ids;
  ids.reserve(impl_->entries.size());
  for (const Impl::Entry& e : impl_->entries) ids.push_back(e.id);
  for (uint64_t id : ids) {
    Impl::Entry* e = impl_->FindEntry(id);
    if (!e || e->done) continue;
    // An owner that is merely disabled ends the routine for good; enabling it again does not
    // resume it.
    if (e->hasOwner && (!e->owner || !e->owner->isActiveAndEnabled())) {
      e->done = true;
      continue;
    }
    if (!impl_->Due(e->handle.promise().wait)) continue;
    Impl* previous = g_starting;
    Component* previousOwner = g_startingOwner;
    g_starting = impl_.get();
    g_startingOwner = e->hasOwner ? e->owner.Get() : nullptr;
    // A resumed routine changes the picture only through what it changes, which counts itself
    // (as an Update's changes do): a poll that finds nothing new leaves the frame still.
    impl_->Resume(id);
    g_starting = previous;
    g_startingOwner = previousOwner;
  }
  impl_->DestroyFinished();
}

// Leaves nextId alone, so an old handle cannot name a routine started later.
void RoutineScheduler::Clear() {
  for (Impl::Entry& e : impl_->entries) {
    if (e.handle && !e.running) e.handle.destroy();
    e.handle = {};
  }
  impl_->entries.clear();
}

}  // namespace engine
