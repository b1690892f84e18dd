#pragma once
// Routines: C++20 coroutines that a component starts and the runtime resumes between frames.
//
//   Routine Blink() {
//     co_await WaitForSeconds(0.5f);   // game time
//     co_await NextFrame();            // the next frame
//     co_await WaitUntil([&] { return ready; });
//     co_await Fade();                 // another Routine: waits until it has finished
//   }
//   StartRoutine(Blink());
//
// Avoid capturing lambdas that are themselves coroutines (a known GCC 12 fault with lambda
// temporaries inside co_await); write routines as member functions.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Component;

struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
};
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
};
struct WaitWhile {
  std::function<bool()> condition;
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
};

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, Frame, Seconds, RealSeconds, Until, Child } kind = Kind::None;
  float seconds = 0.0f;
  double resumeAt = 0.0;
  std::function<bool()> condition;  ///< Until: resume when it answers true
  uint64_t child = 0;               ///< Child: resume when this routine has ended
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Suspend {
      bool ready = false;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Suspend await_transform(WaitForSeconds w);
    Suspend await_transform(WaitForSecondsRealtime w);
    Suspend await_transform(NextFrame);
    Suspend await_transform(WaitUntil w);
    Suspend await_transform(WaitWhile w);
    /// Awaiting another routine starts it (same owner) and waits until it has ended.
    Suspend await_transform(Routine child);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  /// Gives up ownership of the coroutine frame.
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

/// Names a started routine so that it can be stopped or tested.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

/// Keeps the started routines and resumes the due ones once per frame.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Runs the routine up to its first wait; it is then resumed by Tick. The owner (may be null for
  /// engine-owned routines) ends it when disabled or destroyed.
  RoutineHandle Start(Routine routine, Component* owner);
  void Stop(RoutineHandle handle);
  void StopAllOwnedBy(const Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  size_t Count() const;
  /// Resumes every routine whose wait is over; `gameTime` and `realTime` in seconds.
  void Tick(double gameTime, double realTime);
  void Clear();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
