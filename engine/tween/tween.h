#pragma once
// Tweens: values animated over time with an easing curve, loops and callbacks, and sequences of
// them. The TweenManager is a runtime service; it advances every tween in step 5 of the frame
// (after routines), so completion callbacks run between frames.
//
// A tween belongs to a target: a scene Object (a Transform, an image, any component) or an asset
// held by std::shared_ptr (a material). When the target is destroyed the tween ends silently at
// the next step: no value is written and no callback runs. Tweens without a target run until they
// complete or are killed.
//
// Start values are read when the tween starts, that is after its delay.
//
//   auto& tw = engine::Tweens();
//   tw.Move(tool, target, 1.5f).SetEase(engine::EaseType::InOutQuad).OnComplete([this] { ... });
//   tw.TweenAlpha(material, [](Material& m) { return m.color(); },
//                 [](Material& m, engine::Color c) { m.SetColor(c); }, 0.7f, 0.75f)
//       .SetEase(engine::EaseType::InOutQuad).SetLoops(-1, engine::LoopType::Yoyo);
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

class Transform;
class TweenManager;
struct SequenceEntry;
TweenManager& Tweens();

// ---------------------------------------------------------------------------------------------
// Easing

enum class EaseType : uint8_t { Linear, InQuad, OutQuad, InOutQuad, OutBounce, InOutBounce };

/// The ease of a tween that does not set one (TweenManager::SetDefaultEase changes it).
inline constexpr EaseType kDefaultEase = EaseType::OutQuad;

/// Eased progress for t in 0..1 (clamped). Every curve gives 0 at 0 and 1 at 1.
/// `amplitude` scales the rebounds of the bounce curves: 1 is the standard curve, 0 lands without
/// rebounding, 3 rebounds three times as deep. Other curves ignore it.
float Ease(EaseType type, float t, float amplitude = 1.0f);

enum class LoopType : uint8_t {
  Restart,      ///< every loop runs from the start value to the end value
  Yoyo,         ///< odd loops run backwards (end to start), mirrored in time
  Incremental,  ///< every loop continues from where the previous ended, by the same change
};

// ---------------------------------------------------------------------------------------------
// Targets

/// What a tween belongs to: nothing, a scene Object, or a shared asset.
struct TweenTarget {
  TweenTarget() = default;
  TweenTarget(std::nullptr_t) {}
  TweenTarget(const Object* object);
  template <class T>
  TweenTarget(const Ref<T>& ref) : TweenTarget(static_cast<const Object*>(ref.Get())) {
    if (!ref) dead = true;
  }
  template <class T>
  TweenTarget(const std::shared_ptr<T>& asset) : key(asset.get()), asset(asset), isAsset(true) {
    if (!asset) dead = true;
  }

  bool Alive() const;

  const void* key = nullptr;  ///< identity used by KillTweensOf
  ObjectId object;            ///< set for Object targets
  ObjectId owner;             ///< the GameObject of a component target (KillTweensOf(gameObject))
  std::weak_ptr<const void> asset;
  bool isAsset = false;
  bool dead = false;  ///< made from a null or expired target: the tween never runs
};

// ---------------------------------------------------------------------------------------------
// Handles

/// A tween or sequence, by value. Generation-counted: a handle of a tween that has ended reads as
/// inactive (and IsComplete() tells whether it ended by completing). A default handle is empty.
/// The setters return the handle so they chain; set options in the frame the tween is made.
class TweenHandle {
 public:
  TweenHandle() = default;

  /// The tween exists (waiting for its delay, running or paused).
  bool IsActive() const;
  /// Active and not paused (the delay counts as playing).
  bool IsPlaying() const;
  /// The tween ran all its loops to the end (or was killed with complete = true).
  bool IsComplete() const;
  /// Ends the tween. With `complete` it first jumps to its end value and runs its completion
  /// callback (for endless loops: the end of the current loop). Nothing happens when inactive.
  void Kill(bool complete = false) const;
  void Pause() const;
  void Play() const;
  /// Forgets the tween (the tween itself runs on).
  void Reset() { *this = TweenHandle(); }
  bool IsEmpty() const { return serial_ == 0; }

  TweenHandle SetEase(EaseType ease, float amplitude = 1.0f) const;
  /// Seconds before the tween starts (and reads its start value).
  TweenHandle SetDelay(float seconds) const;
  /// Number of runs (1 = once); -1 loops for ever.
  TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
  /// Runs once, when every loop has completed (never for endless loops unless killed completing).
  TweenHandle OnComplete(std::function<void()> fn) const;
  /// Runs after every step that wrote a value.
  TweenHandle OnUpdate(std::function<void()> fn) const;
  /// The end value is start + `to` (quaternions: start * `to`; Euler angles: turns by the full
  /// angles given, so 360 makes a whole turn).
  TweenHandle SetRelative(bool relative = true) const;
  /// Runs from `to` to the value found at start (the target jumps to `to` at start).
  TweenHandle From() const;
  /// Advances with unscaled time (ignores Time::timeScale).
  TweenHandle SetTimeScaleIndependent(bool independent = true) const;

  /// Seconds of one loop (without delay); 0 when inactive.
  float Duration() const;
  /// Loops completed so far.
  int CompletedLoops() const;

  friend bool operator==(const TweenHandle& a, const TweenHandle& b) {
    return a.manager_ == b.manager_ && a.index_ == b.index_ && a.serial_ == b.serial_;
  }

 protected:
  friend class TweenManager;
  TweenHandle(uint32_t manager, uint32_t index, uint32_t serial) : manager_(manager), index_(index), serial_(serial) {}
  TweenManager* Manager() const;

  uint32_t manager_ = 0;
  uint32_t index_ = 0;
  uint32_t serial_ = 0;
};

/// A timeline of tweens and callbacks that plays as one tween (loops, delay, completion, kill).
/// Build it in the frame it is made; tweens added to it no longer run on their own.
class Sequence : public TweenHandle {
 public:
  Sequence() = default;
  /// Adds `tween` after everything added so far.
  Sequence& Append(const TweenHandle& tween);
  /// Adds `tween` starting with the previously appended or joined one.
  Sequence& Join(const TweenHandle& tween);
  /// Adds `tween` at `seconds` from the sequence's start.
  Sequence& Insert(float seconds, const TweenHandle& tween);
  Sequence& AppendInterval(float seconds);
  /// The callback runs whenever the playhead crosses its time (forwards, or backwards in yo-yo).
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float seconds, std::function<void()> fn);

 private:
  friend class TweenManager;
  using TweenHandle::TweenHandle;
};

// ---------------------------------------------------------------------------------------------
// The service

namespace tween_detail {
/// Values travel through the manager packed in a Vec4 (quaternions as x, y, z, w).
inline Vec4 Pack(float v) { return Vec4(v, 0, 0, 0); }
inline Vec4 Pack(const Vec2& v) { return Vec4(v, 0, 0); }
inline Vec4 Pack(const Vec3& v) { return Vec4(v, 0); }
inline Vec4 Pack(const Vec4& v) { return v; }
inline Vec4 Pack(const Color& c) { return Vec4(c.r, c.g, c.b, c.a); }
inline Vec4 Pack(const Quat& q) { return Vec4(q.x, q.y, q.z, q.w); }
template <class V>
V Unpack(const Vec4& v) {
  if constexpr (std::is_same_v<V, float>) return v.x;
  else if constexpr (std::is_same_v<V, Vec2>) return Vec2(v.x, v.y);
  else if constexpr (std::is_same_v<V, Vec3>) return Vec3(v.x, v.y, v.z);
  else if constexpr (std::is_same_v<V, Vec4>) return v;
  else if constexpr (std::is_same_v<V, Color>) return Color(v.x, v.y, v.z, v.w);
  else return Quat(v.w, v.x, v.y, v.z);
}
/// The raw object behind a target argument (for accessors that take the target).
template <class T>
T* Raw(T* p) { return p; }
template <class T>
T* Raw(const Ref<T>& r) { return r.Get(); }
template <class T>
T* Raw(const std::shared_ptr<T>& p) { return p.get(); }
/// Stands for "no object to hand to the accessors".
struct NoTarget {};
inline NoTarget* Raw(std::nullptr_t) { return nullptr; }
inline NoTarget* Raw(const TweenTarget&) { return nullptr; }

/// Calls f(target) when f takes the target, else f().
template <class T, class F, class... A>
decltype(auto) Call(T* target, F& f, A&&... args) {
  if constexpr (!std::is_same_v<T, NoTarget> && std::is_invocable_v<F&, T&, A...>) {
    return f(*target, std::forward<A>(args)...);
  } else {
    return f(std::forward<A>(args)...);
  }
}
}  // namespace tween_detail

enum class TweenValueKind : uint8_t { Float, Vec2, Vec3, Vec4, Color, Alpha, Quat };

class TweenManager : public RuntimeService {
 public:
  explicit TweenManager(Runtime& runtime);
  ~TweenManager() override;

  /// Reserves storage for `tweens` simultaneous tweens and `sequences` sequences, so that steady
  /// play makes no allocation (growing beyond still works).
  void SetCapacity(int tweens, int sequences = 50);
  int capacity() const;
  /// Reduced motion (the player's setting): shakes keep their object still, scale tweens grow
  /// and shrink without rebounding (bounce curves run as OutQuad) and looping scale tweens
  /// (pulses) hold their start. Every tween still lasts as long and calls back when it would, so
  /// timings built on them stay.
  void SetReduceMotion(bool on) { reduceMotion_ = on; }
  bool reduceMotion() const { return reduceMotion_; }
  /// The ease of tweens that do not set one (kDefaultEase unless changed).
  void SetDefaultEase(EaseType ease) { defaultEase_ = ease; }
  EaseType defaultEase() const { return defaultEase_; }

  void Advance(float deltaTime, float unscaledDeltaTime) override;

  // --- Transforms (target: the transform) ---
  TweenHandle Move(Transform* t, const Vec3& worldPosition, float duration);
  TweenHandle MoveLocal(Transform* t, const Vec3& localPosition, float duration);
  TweenHandle Rotate(Transform* t, const Quat& worldRotation, float duration);
  TweenHandle RotateLocal(Transform* t, const Quat& localRotation, float duration);
  /// Euler angles in degrees; each angle takes the shorter way round (SetRelative for full turns).
  TweenHandle RotateEuler(Transform* t, const Vec3& worldDegrees, float duration);
  TweenHandle RotateLocalEuler(Transform* t, const Vec3& localDegrees, float duration);
  /// Local scale.
  TweenHandle Scale(Transform* t, const Vec3& localScale, float duration);
  TweenHandle Scale(Transform* t, float uniformLocalScale, float duration) {
    return Scale(t, Vec3(uniformLocalScale), duration);
  }
  /// World (lossy) scale; the local scale is set so that the world scale matches.
  TweenHandle ScaleWorld(Transform* t, const Vec3& worldScale, float duration);
  /// Shakes the local position around where it starts and comes back to it: `vibrato` moves per
  /// second (at least 2 in all), each within `randomness` degrees (0..180) of reversing the
  /// previous one, `strength` units far, shrinking to 0 when `fadeOut`. Moves are linear. With
  /// `snapping` every offset is rounded to whole units on each axis (pixel-exact shakes).
  TweenHandle ShakePosition(Transform* t, float duration, float strength, int vibrato = 10,
                            float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

  // --- Generic values: getter/setter pairs ---
  // `target` is null (no target), a TweenTarget, an Object* / Ref<T>, or a std::shared_ptr<T>.
  // The accessors take either nothing (`float()`, `void(float)`) or the target first
  // (`float(T&)`, `void(T&, float)`); they are only called while the target lives.
  template <class V, class Target, class Get, class Set>
  TweenHandle To(const Target& target, Get get, Set set, const V& to, float duration) {
    auto raw = tween_detail::Raw(target);
    using T = std::remove_pointer_t<decltype(raw)>;
    return Create(KindOf<V>(), MakeTarget(target),
                  [raw, get]() mutable { return tween_detail::Pack(static_cast<V>(tween_detail::Call<T>(raw, get))); },
                  [raw, set](const Vec4& v) mutable { tween_detail::Call<T>(raw, set, tween_detail::Unpack<V>(v)); },
                  tween_detail::Pack(to), duration);
  }
  template <class Target, class Get, class Set>
  TweenHandle TweenFloat(const Target& target, Get get, Set set, float to, float duration) {
    return To<float>(target, std::move(get), std::move(set), to, duration);
  }
  template <class Target, class Get, class Set>
  TweenHandle TweenVec2(const Target& target, Get get, Set set, const Vec2& to, float duration) {
    return To<Vec2>(target, std::move(get), std::move(set), to, duration);
  }
  template <class Target, class Get, class Set>
  TweenHandle TweenVec3(const Target& target, Get get, Set set, const Vec3& to, float duration) {
    return To<Vec3>(target, std::move(get), std::move(set), to, duration);
  }
  template <class Target, class Get, class Set>
  TweenHandle TweenColor(const Target& target, Get get, Set set, const Color& to, float duration) {
    return To<Color>(target, std::move(get), std::move(set), to, duration);
  }
  template <class Target, class Get, class Set>
  TweenHandle TweenQuat(const Target& target, Get get, Set set, const Quat& to, float duration) {
    return To<Quat>(target, std::move(get), std::move(set), to, duration);
  }
  /// Tweens only the alpha of a colour; red, green and blue are read afresh at every step.
  template <class Target, class Get, class Set>
  TweenHandle TweenAlpha(const Target& target, Get get, Set set, float toAlpha, float duration) {
    auto raw = tween_detail::Raw(target);
    using T = std::remove_pointer_t<decltype(raw)>;
    return Create(TweenValueKind::Alpha, MakeTarget(target),
                  [raw, get]() mutable { return tween_detail::Pack(static_cast<Color>(tween_detail::Call<T>(raw, get))); },
                  [raw, set](const Vec4& v) mutable { tween_detail::Call<T>(raw, set, tween_detail::Unpack<Color>(v)); },
                  Vec4(toAlpha), duration);
  }
  /// A sequence of colour tweens through `keys` over `duration` seconds. `keys` is any range of
  /// {time (0..1, ascending), color} (a gradient's key list); a key at time 0 is set at once.
  /// Loop it for a colour cycle.
  template <class Target, class Get, class Set, class Keys>
  Sequence TweenGradient(const Target& target, Get get, Set set, const Keys& keys, float duration,
                         EaseType ease = EaseType::Linear) {
    Sequence s = CreateSequence();
    float previous = 0.0f;
    bool first = true;
    for (const auto& key : keys) {
      const float at = key.time < previous ? previous : (key.time > 1.0f ? 1.0f : key.time);
      const Color color = key.color;
      if (first && at <= 0.0f) {
        if (MakeTarget(target).Alive()) {
          auto raw = tween_detail::Raw(target);
          using T = std::remove_pointer_t<decltype(raw)>;
          tween_detail::Call<T>(raw, set, color);
        }
      } else {
        s.Append(TweenColor(target, get, set, color, (at - previous) * duration).SetEase(ease));
        previous = at;
      }
      first = false;
    }
    return s;
  }

  // --- Sequences ---
  Sequence CreateSequence();

  // --- Killing ---
  /// Kills every tween on `target` (and sequences holding one). A GameObject also matches tweens
  /// of its components. Returns the number killed.
  int KillTweensOf(const Object* target, bool complete = false);
  int KillTweensOf(const void* assetKey, bool complete = false);
  template <class T>
  int KillTweensOf(const std::shared_ptr<T>& asset, bool complete = false) {
    return KillTweensOf(static_cast<const void*>(asset.get()), complete);
  }
  int KillAll(bool complete = false);

  /// Tweens and sequences running on their own (not inside a sequence).
  int ActiveCount() const;

  struct Slot;

 private:
  friend class TweenHandle;
  friend class Sequence;
  friend TweenManager& Tweens();
  static TweenManager* FindBySerial(uint32_t serial);
  Slot* Resolve(uint32_t index, uint32_t serial);
  bool WasCompleted(uint32_t serial) const;
  void KillSlot(uint32_t index, bool complete);
  void AddToSequence(const Sequence& seq, int mode, float at, const TweenHandle& child, std::function<void()> callback);

  template <class V>
  static constexpr TweenValueKind KindOf() {
    if constexpr (std::is_same_v<V, float>) return TweenValueKind::Float;
    else if constexpr (std::is_same_v<V, Vec2>) return TweenValueKind::Vec2;
    else if constexpr (std::is_same_v<V, Vec3>) return TweenValueKind::Vec3;
    else if constexpr (std::is_same_v<V, Vec4>) return TweenValueKind::Vec4;
    else if constexpr (std::is_same_v<V, Color>) return TweenValueKind::Color;
    else {
      static_assert(std::is_same_v<V, Quat>, "tweens take float, Vec2, Vec3, Vec4, Color or Quat");
      return TweenValueKind::Quat;
    }
  }
  static TweenTarget MakeTarget(const TweenTarget& t) { return t; }
  static TweenTarget MakeTarget(std::nullptr_t) { return {}; }
  template <class T>
  static TweenTarget MakeTarget(T* p) {
    static_assert(std::is_base_of_v<Object, T>, "a raw-pointer target must be an engine::Object");
    return TweenTarget(static_cast<const Object*>(p));
  }
  template <class T>
  static TweenTarget MakeTarget(const Ref<T>& r) { return TweenTarget(r); }
  template <class T>
  static TweenTarget MakeTarget(const std::shared_ptr<T>& p) { return TweenTarget(p); }

  TweenHandle Create(TweenValueKind kind, TweenTarget target, std::function<Vec4()> get,
                     std::function<void(const Vec4&)> set, const Vec4& to, float duration);
  TweenHandle CreateTransform(int property, Transform* t, const Vec4& to, float duration);
  uint32_t Allocate();
  void Release(uint32_t index);
  bool TargetAlive(const Slot& s) const;
  void Capture(Slot& s);
  void Apply(Slot& s, float loopTime, int loop, bool atEnd);
  void WriteValue(Slot& s, const Vec4& v);
  Vec4 ReadValue(Slot& s);
  bool StepTop(uint32_t index, uint32_t serial, float dt);
  bool StepTween(uint32_t index, uint32_t serial, float dt);
  bool StepSequence(uint32_t index, uint32_t serial, float dt);
  bool MoveSequenceTo(uint32_t index, uint32_t serial, float to, bool silent);
  bool SequenceChildrenAlive(const Slot& s) const;
  float SequenceLength(Slot& s);
  void Finish(uint32_t index, uint32_t serial);
  void MarkCompleted(uint32_t serial);
  bool Matches(const Slot& s, const void* key, ObjectId id) const;
  int KillMatching(const void* key, ObjectId owner, bool complete);

  TweenManager();  // the stand-in used when no runtime runs
  uint32_t managerSerial_;
  // Each slot has a stable address: callbacks may create tweens while one of them runs.
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<uint32_t> freeList_;
  struct ActiveEntry {
    uint32_t index;
    uint32_t serial;
  };
  std::vector<ActiveEntry> active_;
  std::vector<std::vector<SequenceEntry>> entryPool_;
  std::vector<uint64_t> completedBits_;
  uint32_t nextSerial_ = 1;
  EaseType defaultEase_ = kDefaultEase;
  bool reduceMotion_ = false;
  bool advancing_ = false;
};

/// The current runtime's tween manager.
TweenManager& Tweens();

}  // namespace engine
