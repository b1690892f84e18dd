#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/quaternion_exponential.hpp>
#include <limits>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Easing

namespace {

float BounceOut(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float BounceOutScaled(float t, float amplitude) {
  // The first arrival (t < 1/2.75) is kept; the rebounds below 1 are scaled.
  if (t < 1.0f / 2.75f) return BounceOut(t);
  return 1.0f - amplitude * (1.0f - BounceOut(t));
}

}  // namespace

float Ease(EaseType type, float t, float amplitude) {
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  if (t >= 1.0f) return 1.0f;
  switch (type) {
    case EaseType::Linear:
      return t;
    case EaseType::InQuad:
      return t * t;
    case EaseType::OutQuad:
      return t * (2.0f - t);
    case EaseType::InOutQuad:
      if (t < 0.5f) return 2.0f * t * t;
      return 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case EaseType::OutBounce:
      return BounceOutScaled(t, amplitude);
    case EaseType::InOutBounce:
      if (t < 0.5f) return 0.5f * (1.0f - BounceOutScaled(1.0f - 2.0f * t, amplitude));
      return 0.5f * (1.0f + BounceOutScaled(2.0f * t - 1.0f, amplitude));
  }
  return t;
}

// ---------------------------------------------------------------------------------------------
// Targets

TweenTarget::TweenTarget(const Object* o) {
  if (!o) {
    dead = true;
    return;
  }
  key = o;
  object = o->Id();
  if (auto* c = dynamic_cast<const Component*>(o)) {
    owner = c->gameObject().Id();
  }
}

bool TweenTarget::Alive() const {
  if (dead) return false;
  if (object.index != 0) return Object::IsAlive(object);
  if (isAsset) return !asset.expired();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Storage

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

enum Property : int8_t {
  kGeneric = -1,
  kPosition,
  kLocalPosition,
  kRotation,
  kLocalRotation,
  kEuler,
  kLocalEuler,
  kLocalScale,
  kWorldScale,
  kShake,
};

enum SequenceMode { kAppend, kJoin, kInsert, kInterval, kAppendCallback, kInsertCallback };

struct Registry {
  std::vector<std::pair<uint32_t, TweenManager*>> managers;
  uint32_t nextSerial = 1;
};
Registry& Managers() {
  static Registry r;
  return r;
}

uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
float Unit(uint64_t& state) { return static_cast<float>(SplitMix(state) >> 40) / static_cast<float>(1ull << 24); }

float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

}  // namespace

struct SequenceEntry {
  float start = 0.0f;
  uint32_t child = kNone;
  std::function<void()> callback;
};

struct TweenManager::Slot {
  uint32_t serial = 0;
  bool alive = false;
  bool paused = false;
  bool started = false;
  bool relative = false;
  bool from = false;
  bool unscaled = false;
  bool isSequence = false;
  bool atLoopStart = true;
  TweenValueKind kind = TweenValueKind::Float;
  int8_t property = kGeneric;
  EaseType ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  float amplitude = 1.0f;
  int loops = 1;
  int completedLoops = 0;
  float duration = 0.0f;
  float delay = 0.0f;
  float delayElapsed = 0.0f;
  float loopTime = 0.0f;
  uint32_t parent = kNone;

  TweenTarget target;
  Transform* transform = nullptr;
  std::function<Vec4()> get;
  std::function<void(const Vec4&)> set;
  Vec4 to{0.0f};
  Vec4 start{0.0f};
  Vec4 end{0.0f};
  std::function<void()> onComplete;
  std::function<void()> onUpdate;

  // Shake.
  float strength = 0.0f;
  int vibrato = 10;
  float randomness = 90.0f;
  bool fadeOut = true;
  uint64_t seed = 0;

  // Sequence.
  std::vector<SequenceEntry> entries;
  float cursor = 0.0f;      ///< end of what was appended so far
  float lastStart = 0.0f;   ///< start of the last appended or joined tween (Join)
  float playhead = 0.0f;    ///< current time in the sequence's timeline
};

TweenManager::TweenManager(Runtime& /*runtime*/) : TweenManager() {}

TweenManager::TweenManager() {
  Registry& r = Managers();
  managerSerial_ = r.nextSerial++;
  r.managers.emplace_back(managerSerial_, this);
  SetCapacity(64, 4);
}

TweenManager::~TweenManager() {
  auto& list = Managers().managers;
  list.erase(std::remove_if(list.begin(), list.end(), [this](auto& p) { return p.second == this; }), list.end());
}

TweenManager* TweenManager::FindBySerial(uint32_t serial) {
  for (auto& [s, m] : Managers().managers) {
    if (s == serial) return m;
  }
  return nullptr;
}

void TweenManager::SetCapacity(int tweens, int sequences) {
  tweens = std::max(tweens, 0);
  sequences = std::max(sequences, 0);
  const size_t have = slots_.size();
  if (static_cast<size_t>(tweens) > have) {
    slots_.reserve(tweens);
    freeList_.reserve(tweens);
    std::vector<uint32_t> fresh;
    for (size_t i = have; i < static_cast<size_t>(tweens); ++i) {
      slots_.push_back(std::make_unique<Slot>());
      fresh.push_back(static_cast<uint32_t>(i));
    }
    // Low indices are handed out first.
    freeList_.insert(freeList_.begin(), fresh.rbegin(), fresh.rend());
    active_.reserve(static_cast<size_t>(tweens) * 2);
  }
  while (entryPool_.size() < static_cast<size_t>(sequences)) {
    entryPool_.emplace_back();
    entryPool_.back().reserve(16);
  }
  completedBits_.reserve(std::max<size_t>(completedBits_.capacity(), 1024));
}

int TweenManager::capacity() const { return static_cast<int>(slots_.size()); }

uint32_t TweenManager::Allocate() {
  uint32_t index;
  if (freeList_.empty()) {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(std::make_unique<Slot>());
  } else {
    index = freeList_.back();
    freeList_.pop_back();
  }
  Slot& s = *slots_[index];
  s = Slot();
  if (nextSerial_ == 0) nextSerial_ = 1;
  s.serial = nextSerial_++;
  s.alive = true;
  s.ease = defaultEase_;
  const size_t word = s.serial / 64;
  if (completedBits_.size() <= word) completedBits_.resize(word + 1, 0);
  completedBits_[word] &= ~(1ull << (s.serial % 64));
  return index;
}

void TweenManager::Release(uint32_t index) {
  Slot& s = *slots_[index];
  if (!s.alive) return;
  s.alive = false;
  s.get = nullptr;
  s.set = nullptr;
  s.onComplete = nullptr;
  s.onUpdate = nullptr;
  s.target = TweenTarget();
  s.transform = nullptr;
  if (s.isSequence) {
    std::vector<SequenceEntry> entries = std::move(s.entries);
    s.entries = {};
    for (auto& e : entries) {
      if (e.child != kNone) Release(e.child);
    }
    entries.clear();
    entryPool_.push_back(std::move(entries));
  }
  freeList_.push_back(index);
}

TweenManager::Slot* TweenManager::Resolve(uint32_t index, uint32_t serial) {
  if (serial == 0 || index >= slots_.size()) return nullptr;
  Slot& s = *slots_[index];
  return s.alive && s.serial == serial ? &s : nullptr;
}

bool TweenManager::WasCompleted(uint32_t serial) const {
  const size_t word = serial / 64;
  return word < completedBits_.size() && (completedBits_[word] >> (serial % 64) & 1ull) != 0;
}

void TweenManager::MarkCompleted(uint32_t serial) {
  const size_t word = serial / 64;
  if (word < completedBits_.size()) completedBits_[word] |= 1ull << (serial % 64);
}

bool TweenManager::TargetAlive(const Slot& s) const { return s.target.Alive(); }

int TweenManager::ActiveCount() const {
  int n = 0;
  for (auto& s : slots_) n += s->alive && s->parent == kNone ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Creation

TweenHandle TweenManager::Create(TweenValueKind kind, TweenTarget target, std::function<Vec4()> get,
                                 std::function<void(const Vec4&)> set, const Vec4& to, float duration) {
  const uint32_t index = Allocate();
  Slot& s = *slots_[index];
  s.kind = kind;
  s.target = std::move(target);
  s.get = std::move(get);
  s.set = std::move(set);
  s.to = to;
  s.duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
  active_.push_back({index, s.serial});
  return TweenHandle(managerSerial_, index, s.serial);
}

TweenHandle TweenManager::CreateTransform(int property, Transform* t, const Vec4& to, float duration) {
  if (!t) {
    log::Warning("Tween of a missing transform ignored");
    return {};
  }
  TweenValueKind kind = TweenValueKind::Vec3;
  if (property == kRotation || property == kLocalRotation) kind = TweenValueKind::Quat;
  TweenHandle h = Create(kind, TweenTarget(static_cast<const Object*>(t)), nullptr, nullptr, to, duration);
  Slot& s = *slots_[h.index_];
  s.property = static_cast<int8_t>(property);
  s.transform = t;
  return h;
}

TweenHandle TweenManager::Move(Transform* t, const Vec3& p, float d) { return CreateTransform(kPosition, t, Vec4(p, 0), d); }
TweenHandle TweenManager::MoveLocal(Transform* t, const Vec3& p, float d) {
  return CreateTransform(kLocalPosition, t, Vec4(p, 0), d);
}
TweenHandle TweenManager::Rotate(Transform* t, const Quat& q, float d) {
  return CreateTransform(kRotation, t, tween_detail::Pack(q), d);
}
TweenHandle TweenManager::RotateLocal(Transform* t, const Quat& q, float d) {
  return CreateTransform(kLocalRotation, t, tween_detail::Pack(q), d);
}
TweenHandle TweenManager::RotateEuler(Transform* t, const Vec3& e, float d) {
  return CreateTransform(kEuler, t, Vec4(e, 0), d);
}
TweenHandle TweenManager::RotateLocalEuler(Transform* t, const Vec3& e, float d) {
  return CreateTransform(kLocalEuler, t, Vec4(e, 0), d);
}
TweenHandle TweenManager::Scale(Transform* t, const Vec3& s, float d) { return CreateTransform(kLocalScale, t, Vec4(s, 0), d); }
TweenHandle TweenManager::ScaleWorld(Transform* t, const Vec3& s, float d) {
  return CreateTransform(kWorldScale, t, Vec4(s, 0), d);
}

TweenHandle TweenManager::ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                                        bool fadeOut) {
  TweenHandle h = CreateTransform(kShake, t, Vec4(0.0f), duration);
  if (Slot* s = Resolve(h.index_, h.serial_)) {
    s->strength = strength;
    s->vibrato = std::max(vibrato, 0);
    s->randomness = std::clamp(randomness, 0.0f, 180.0f);
    s->fadeOut = fadeOut;
    s->seed = Rand().Engine()();
    s->ease = EaseType::Linear;
  }
  return h;
}

Sequence TweenManager::CreateSequence() {
  const uint32_t index = Allocate();
  Slot& s = *slots_[index];
  s.isSequence = true;
  s.ease = EaseType::Linear;
  if (!entryPool_.empty()) {
    s.entries = std::move(entryPool_.back());
    entryPool_.pop_back();
  }
  active_.push_back({index, s.serial});
  return Sequence(managerSerial_, index, s.serial);
}

namespace {
float ChildSpan(const TweenManager::Slot& c) { return c.delay + c.duration * static_cast<float>(std::max(c.loops, 1)); }
}  // namespace

void TweenManager::AddToSequence(const Sequence& seq, int mode, float at, const TweenHandle& child,
                                 std::function<void()> callback) {
  Slot* s = Resolve(seq.index_, seq.serial_);
  if (!s || !s->isSequence) return;
  if (s->started) {
    log::Warning("A sequence cannot change once it has started");
    return;
  }
  if (mode == kInterval) {
    s->cursor += std::max(at, 0.0f);
    return;
  }
  if (mode == kAppendCallback || mode == kInsertCallback) {
    SequenceEntry e;
    e.start = mode == kAppendCallback ? s->cursor : std::max(at, 0.0f);
    e.callback = std::move(callback);
    s->entries.push_back(std::move(e));
    return;
  }
  if (child.manager_ != managerSerial_) return;
  Slot* c = Resolve(child.index_, child.serial_);
  if (!c || c == s) return;
  if (c->isSequence || c->parent != kNone || c->started) {
    log::Warning("Only a fresh tween can be added to a sequence");
    return;
  }
  if (c->loops < 0) {
    log::Warning("An endless tween inside a sequence plays once");
    c->loops = 1;
  }
  float start = 0.0f;
  switch (mode) {
    case kAppend:
      start = s->cursor;
      break;
    case kJoin:
      start = s->lastStart;
      break;
    default:
      start = std::max(at, 0.0f);
      break;
  }
  c->parent = seq.index_;
  SequenceEntry e;
  e.start = start;
  e.child = child.index_;
  s->entries.push_back(std::move(e));
  s->lastStart = start;
  s->cursor = std::max(s->cursor, start + ChildSpan(*c));
}

float TweenManager::SequenceLength(Slot& s) {
  float length = s.cursor;
  for (auto& e : s.entries) {
    const float end = e.child == kNone ? e.start : e.start + ChildSpan(*slots_[e.child]);
    length = std::max(length, end);
  }
  return length;
}

// ---------------------------------------------------------------------------------------------
// Values

Vec4 TweenManager::ReadValue(Slot& s) {
  Transform* t = s.transform;
  switch (s.property) {
    case kPosition:
      return Vec4(t->position(), 0);
    case kLocalPosition:
    case kShake:
      return Vec4(t->localPosition(), 0);
    case kRotation:
      return tween_detail::Pack(t->rotation());
    case kLocalRotation:
      return tween_detail::Pack(t->localRotation());
    case kEuler:
      return Vec4(t->eulerAngles(), 0);
    case kLocalEuler:
      return Vec4(t->localEulerAngles(), 0);
    case kLocalScale:
      return Vec4(t->localScale(), 0);
    case kWorldScale:
      return Vec4(t->lossyScale(), 0);
    default:
      return s.get ? s.get() : Vec4(0.0f);
  }
}

void TweenManager::WriteValue(Slot& s, const Vec4& v) {
  Transform* t = s.transform;
  const Vec3 v3(v);
  switch (s.property) {
    case kPosition:
      t->SetPosition(v3);
      return;
    case kLocalPosition:
    case kShake:
      t->SetLocalPosition(v3);
      return;
    case kRotation:
      t->SetRotation(glm::normalize(tween_detail::Unpack<Quat>(v)));
      return;
    case kLocalRotation:
      t->SetLocalRotation(glm::normalize(tween_detail::Unpack<Quat>(v)));
      return;
    case kEuler:
      t->SetEulerAngles(v3);
      return;
    case kLocalEuler:
      t->SetLocalEulerAngles(v3);
      return;
    case kLocalScale:
      t->SetLocalScale(v3);
      return;
    case kWorldScale: {
      const Vec3 parent = t->parent() ? t->parent()->lossyScale() : Vec3(1.0f);
      Vec3 local = t->localScale();
      for (int i = 0; i < 3; ++i) {
        if (parent[i] != 0.0f) local[i] = v3[i] / parent[i];
      }
      t->SetLocalScale(local);
      return;
    }
    default:
      if (s.set) s.set(v);
      return;
  }
}

void TweenManager::Capture(Slot& s) {
  s.started = true;
  Vec4 current = ReadValue(s);
  if (s.kind == TweenValueKind::Alpha) current = Vec4(current.w);
  s.start = current;
  if (s.property == kShake) {
    s.end = current;
    return;
  }
  if (s.kind == TweenValueKind::Quat) {
    const Quat q0 = tween_detail::Unpack<Quat>(current);
    const Quat qt = tween_detail::Unpack<Quat>(s.to);
    s.end = tween_detail::Pack(s.relative ? glm::normalize(q0 * qt) : qt);
  } else if (s.relative) {
    s.end = current + s.to;
  } else {
    s.end = s.to;
    if (s.property == kEuler || s.property == kLocalEuler) {
      // The shorter way round on each axis.
      for (int i = 0; i < 3; ++i) s.start[i] = s.end[i] - WrapDegrees(s.end[i] - s.start[i]);
    }
  }
  if (s.from) {
    std::swap(s.start, s.end);
    Apply(s, 0.0f, 0, false);
  }
}

namespace {

Vec3 RandomUnit(uint64_t& state) {
  const float z = Unit(state) * 2.0f - 1.0f;
  const float phi = Unit(state) * 6.2831853f;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return Vec3(r * std::cos(phi), r * std::sin(phi), z);
}

/// Offset of a shake at time t: linear moves between points that nearly reverse each other.
Vec3 ShakeOffset(const TweenManager::Slot& s, float t) {
  const int n = std::max(2, static_cast<int>(static_cast<float>(s.vibrato) * s.duration));
  const float segment = s.duration / static_cast<float>(n);
  if (segment <= 0.0f || t >= s.duration) return Vec3(0.0f);
  const int i = std::min(static_cast<int>(t / segment), n - 1);
  const float f = (t - static_cast<float>(i) * segment) / segment;
  uint64_t state = s.seed;
  Vec3 dir = RandomUnit(state);
  Vec3 a(0.0f), b(0.0f);
  for (int j = 1; j <= i + 1; ++j) {
    if (j > 1) {
      Vec3 axis = glm::cross(dir, RandomUnit(state));
      if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(dir, std::abs(dir.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0));
      const float angle = glm::radians(Unit(state) * s.randomness);
      dir = glm::normalize(glm::angleAxis(angle, glm::normalize(axis)) * -dir);
    }
    const float strength = s.fadeOut ? s.strength * static_cast<float>(n - j) / static_cast<float>(n) : s.strength;
    const Vec3 p = j < n ? dir * strength : Vec3(0.0f);
    if (j == i) a = p;
    if (j == i + 1) b = p;
  }
  return a + (b - a) * f;
}

}  // namespace

void TweenManager::Apply(Slot& s, float loopTime, int loop, bool atEnd) {
  if (s.property == kShake) {
    WriteValue(s, s.start + Vec4(atEnd ? Vec3(0.0f) : ShakeOffset(s, loopTime), 0.0f));
    return;
  }
  const float frac = s.duration > 0.0f ? loopTime / s.duration : 1.0f;
  const bool backward = s.loopType == LoopType::Yoyo && (loop & 1) != 0;
  const float e = Ease(s.ease, backward ? 1.0f - frac : frac, s.amplitude);
  const int increments = s.loopType == LoopType::Incremental ? loop : 0;
  if (s.kind == TweenValueKind::Quat) {
    const Quat q0 = tween_detail::Unpack<Quat>(s.start);
    const Quat q1 = tween_detail::Unpack<Quat>(s.end);
    Quat q = glm::slerp(q0, q1, e);
    if (increments > 0) q = glm::pow(glm::normalize(q1 * glm::inverse(q0)), static_cast<float>(increments)) * q;
    WriteValue(s, tween_detail::Pack(q));
    return;
  }
  const Vec4 v = s.start + (s.end - s.start) * (e + static_cast<float>(increments));
  if (s.kind == TweenValueKind::Alpha) {
    Vec4 c = ReadValue(s);
    c.w = v.x;
    WriteValue(s, c);
    return;
  }
  WriteValue(s, v);
}

// ---------------------------------------------------------------------------------------------
// Stepping

void TweenManager::Advance(float deltaTime, float unscaledDeltaTime) {
  advancing_ = true;
  const size_t n = active_.size();  // tweens made during this step start next frame
  for (size_t i = 0; i < n; ++i) {
    const ActiveEntry entry = active_[i];
    Slot& s = *slots_[entry.index];
    if (!s.alive || s.serial != entry.serial || s.parent != kNone) continue;
    StepTop(entry.index, entry.serial, s.unscaled ? unscaledDeltaTime : deltaTime);
  }
  advancing_ = false;
  active_.erase(std::remove_if(active_.begin(), active_.end(),
                               [this](const ActiveEntry& e) {
                                 const Slot& s = *slots_[e.index];
                                 return !s.alive || s.serial != e.serial || s.parent != kNone;
                               }),
                active_.end());
}

bool TweenManager::StepTop(uint32_t index, uint32_t serial, float dt) {
  Slot& s = *slots_[index];
  const bool alive = s.isSequence ? SequenceChildrenAlive(s) : TargetAlive(s);
  if (!alive) {
    Release(index);  // silently: the target is gone
    return false;
  }
  if (s.paused) return true;
  if (!(dt >= 0.0f)) dt = 0.0f;
  if (s.delayElapsed < s.delay) {
    s.delayElapsed += dt;
    if (s.delayElapsed < s.delay) return true;
    dt = s.delayElapsed - s.delay;
  }
  return s.isSequence ? StepSequence(index, serial, dt) : StepTween(index, serial, dt);
}

namespace {
/// Runs a callback stored in `slot`, which it may replace or whose tween it may kill meanwhile.
template <class IsAlive>
bool RunStored(std::function<void()>& stored, IsAlive alive) {
  if (!stored) return alive();
  std::function<void()> fn = std::move(stored);
  stored = nullptr;
  fn();
  if (!alive()) return false;
  if (!stored) stored = std::move(fn);
  return true;
}
}  // namespace

bool TweenManager::StepTween(uint32_t index, uint32_t serial, float dt) {
  Slot& s = *slots_[index];
  if (!s.started) Capture(s);
  bool done = false;
  s.loopTime += dt;
  if (s.duration <= 0.0f) {
    s.completedLoops = std::max(s.loops, 1) - 1;
    s.loopTime = 0.0f;
    done = true;
  } else {
    while (s.loopTime >= s.duration) {
      if (s.loops >= 0 && s.completedLoops >= s.loops - 1) {
        s.loopTime = s.duration;
        done = true;
        break;
      }
      s.loopTime -= s.duration;
      ++s.completedLoops;
    }
  }
  Apply(s, done ? s.duration : s.loopTime, s.completedLoops, done);
  if (!RunStored(s.onUpdate, [&] { return Resolve(index, serial) != nullptr; })) return false;
  if (done) Finish(index, serial);
  return !done;
}

void TweenManager::Finish(uint32_t index, uint32_t serial) {
  Slot& s = *slots_[index];
  if (s.serial != serial || !s.alive) return;
  MarkCompleted(serial);
  std::function<void()> fn = std::move(s.onComplete);
  Release(index);
  if (fn) fn();
}

bool TweenManager::SequenceChildrenAlive(const Slot& s) const {
  for (auto& e : s.entries) {
    if (e.child != kNone && !TargetAlive(*slots_[e.child])) return false;
  }
  return true;
}

bool TweenManager::StepSequence(uint32_t index, uint32_t serial, float dt) {
  Slot& s = *slots_[index];
  if (!s.started) {
    s.started = true;
    s.duration = SequenceLength(s);
    s.playhead = 0.0f;
    s.atLoopStart = true;
  }
  const float d = s.duration;
  auto position = [&s, d](float t) { return s.loopType == LoopType::Yoyo && (s.completedLoops & 1) ? d - t : t; };
  bool done = false;
  s.loopTime += dt;
  if (d <= 0.0f) {
    s.completedLoops = std::max(s.loops, 1) - 1;
    s.loopTime = 0.0f;
    done = true;
  } else {
    while (s.loopTime >= d) {
      if (s.loops >= 0 && s.completedLoops >= s.loops - 1) {
        s.loopTime = d;
        done = true;
        break;
      }
      if (!MoveSequenceTo(index, serial, position(d), false)) return false;
      s.loopTime -= d;
      ++s.completedLoops;
      if (s.loopType != LoopType::Yoyo) {
        if (!MoveSequenceTo(index, serial, 0.0f, true)) return false;
        s.atLoopStart = true;
      }
    }
  }
  if (!MoveSequenceTo(index, serial, position(s.loopTime), false)) return false;
  if (!RunStored(s.onUpdate, [&] { return Resolve(index, serial) != nullptr; })) return false;
  if (done) Finish(index, serial);
  return !done;
}

bool TweenManager::MoveSequenceTo(uint32_t index, uint32_t serial, float to, bool silent) {
  Slot& s = *slots_[index];
  const float from = s.playhead;
  s.playhead = to;
  const bool forward = to >= from;
  const bool atStart = s.atLoopStart;
  if (forward && !silent) s.atLoopStart = false;
  auto alive = [&] { return Resolve(index, serial) != nullptr; };
  const size_t n = s.entries.size();
  for (size_t k = 0; k < n; ++k) {
    const size_t i = forward ? k : n - 1 - k;
    SequenceEntry& e = s.entries[i];
    if (e.child == kNone) {
      if (silent || !e.callback) continue;
      const bool crossed = forward ? (e.start <= to && (e.start > from || (atStart && e.start == from)))
                                   : (e.start >= to && e.start < from);
      if (crossed && !RunStored(s.entries[i].callback, alive)) return false;
      continue;
    }
    Slot& c = *slots_[e.child];
    const float cs = e.start;
    const float ce = e.start + ChildSpan(c);
    const bool touched = forward ? (to >= cs && from <= ce) : (to <= ce && from >= cs);
    if (!touched) continue;
    const float local = std::clamp(to - cs - c.delay, 0.0f, ce - cs - c.delay);
    if (!c.started && (!forward || to < cs + c.delay)) continue;
    if (!TargetAlive(c)) {
      Release(index);
      return false;
    }
    if (!c.started) Capture(c);
    const float total = ce - cs - c.delay;
    const bool atEnd = local >= total;
    int loop = 0;
    float loopTime = 0.0f;
    if (c.duration > 0.0f) {
      loop = std::min(static_cast<int>(local / c.duration), std::max(c.loops, 1) - 1);
      loopTime = std::min(local - static_cast<float>(loop) * c.duration, c.duration);
    }
    c.completedLoops = loop;
    Apply(c, atEnd ? c.duration : loopTime, loop, atEnd);
    if (silent) continue;
    if (!RunStored(c.onUpdate, alive)) return false;
    if (forward && from < ce && to >= ce && !RunStored(c.onComplete, alive)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Killing

void TweenManager::KillSlot(uint32_t index, bool complete) {
  // A tween inside a sequence is killed with its sequence.
  while (slots_[index]->parent != kNone) index = slots_[index]->parent;
  Slot& s = *slots_[index];
  if (!s.alive) return;
  const uint32_t serial = s.serial;
  const bool alive = s.isSequence ? SequenceChildrenAlive(s) : TargetAlive(s);
  if (!complete || !alive) {
    Release(index);
    return;
  }
  if (s.loops >= 0) s.completedLoops = std::max(s.loops, 1) - 1;
  if (s.isSequence) {
    if (!s.started) {
      s.started = true;
      s.duration = SequenceLength(s);
    }
    const float d = s.duration;
    const float end = s.loopType == LoopType::Yoyo && (s.completedLoops & 1) ? 0.0f : d;
    if (!MoveSequenceTo(index, serial, end, false)) return;
  } else {
    if (!s.started) Capture(s);
    Apply(s, s.duration, s.completedLoops, true);
  }
  Finish(index, serial);
}

bool TweenManager::Matches(const Slot& s, const void* key, ObjectId id) const {
  if (s.target.key == key && key != nullptr) return true;
  return id.index != 0 && s.target.owner == id;
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
  if (!target) return 0;
  // A GameObject also owns the tweens of its components.
  const ObjectId owner = dynamic_cast<const GameObject*>(target) ? target->Id() : ObjectId{};
  return KillMatching(target, owner, complete);
}

int TweenManager::KillTweensOf(const void* assetKey, bool complete) {
  if (!assetKey) return 0;
  return KillMatching(assetKey, ObjectId{}, complete);
}

int TweenManager::KillMatching(const void* key, ObjectId owner, bool complete) {
  int killed = 0;
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = *slots_[i];
    if (!s.alive || !Matches(s, key, owner)) continue;
    uint32_t root = i;
    while (slots_[root]->parent != kNone) root = slots_[root]->parent;
    if (!slots_[root]->alive) continue;
    KillSlot(root, complete);
    ++killed;
  }
  return killed;
}

int TweenManager::KillAll(bool complete) {
  int killed = 0;
  for (uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = *slots_[i];
    if (!s.alive || s.parent != kNone) continue;
    KillSlot(i, complete);
    ++killed;
  }
  return killed;
}

// ---------------------------------------------------------------------------------------------
// Handles

TweenManager* TweenHandle::Manager() const { return serial_ ? TweenManager::FindBySerial(manager_) : nullptr; }

#define FACET_TWEEN_SLOT(name)     \
  TweenManager* m = Manager();     \
  TweenManager::Slot* name = m ? m->Resolve(index_, serial_) : nullptr

// A tween whose target has died reads as inactive at once, before the next step ends it.
bool TweenHandle::IsActive() const {
  FACET_TWEEN_SLOT(s);
  return s != nullptr && (s->isSequence ? m->SequenceChildrenAlive(*s) : m->TargetAlive(*s));
}
bool TweenHandle::IsPlaying() const {
  if (!IsActive()) return false;
  FACET_TWEEN_SLOT(s);
  while (s->parent != kNone) s = m->slots_[s->parent].get();
  return !s->paused;
}
bool TweenHandle::IsComplete() const {
  TweenManager* m = Manager();
  return m && m->WasCompleted(serial_);
}
void TweenHandle::Kill(bool complete) const {
  FACET_TWEEN_SLOT(s);
  if (s) m->KillSlot(index_, complete);
}
void TweenHandle::Pause() const {
  FACET_TWEEN_SLOT(s);
  if (s) s->paused = true;
}
void TweenHandle::Play() const {
  FACET_TWEEN_SLOT(s);
  if (s) s->paused = false;
}
TweenHandle TweenHandle::SetEase(EaseType ease, float amplitude) const {
  FACET_TWEEN_SLOT(s);
  if (s && s->property != kShake) {
    s->ease = ease;
    s->amplitude = std::isfinite(amplitude) ? amplitude : 1.0f;
  }
  return *this;
}
TweenHandle TweenHandle::SetDelay(float seconds) const {
  FACET_TWEEN_SLOT(s);
  if (s) s->delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  return *this;
}
TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
  FACET_TWEEN_SLOT(s);
  if (s) {
    s->loops = loops < 0 ? -1 : std::max(loops, 1);
    if (s->loops < 0 && s->parent != kNone) s->loops = 1;
    s->loopType = type;
  }
  return *this;
}
TweenHandle TweenHandle::OnComplete(std::function<void()> fn) const {
  FACET_TWEEN_SLOT(s);
  if (s) s->onComplete = std::move(fn);
  return *this;
}
TweenHandle TweenHandle::OnUpdate(std::function<void()> fn) const {
  FACET_TWEEN_SLOT(s);
  if (s) s->onUpdate = std::move(fn);
  return *this;
}
TweenHandle TweenHandle::SetRelative(bool relative) const {
  FACET_TWEEN_SLOT(s);
  if (s) s->relative = relative;
  return *this;
}
TweenHandle TweenHandle::From() const {
  FACET_TWEEN_SLOT(s);
  if (s && !s->started) s->from = true;
  return *this;
}
TweenHandle TweenHandle::SetTimeScaleIndependent(bool independent) const {
  FACET_TWEEN_SLOT(s);
  if (s) s->unscaled = independent;
  return *this;
}
float TweenHandle::Duration() const {
  FACET_TWEEN_SLOT(s);
  if (!s) return 0.0f;
  return s->isSequence && !s->started ? m->SequenceLength(*s) : s->duration;
}
int TweenHandle::CompletedLoops() const {
  FACET_TWEEN_SLOT(s);
  return s ? s->completedLoops : 0;
}

#undef FACET_TWEEN_SLOT

Sequence& Sequence::Append(const TweenHandle& t) {
  if (TweenManager* m = Manager()) m->AddToSequence(*this, kAppend, 0.0f, t, nullptr);
  return *this;
}
Sequence& Sequence::Join(const TweenHandle& t) {
  if (TweenManager* m = Manager()) m->AddToSequence(*this, kJoin, 0.0f, t, nullptr);
  return *this;
}
Sequence& Sequence::Insert(float seconds, const TweenHandle& t) {
  if (TweenManager* m = Manager()) m->AddToSequence(*this, kInsert, seconds, t, nullptr);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenManager* m = Manager()) m->AddToSequence(*this, kInterval, seconds, {}, nullptr);
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (TweenManager* m = Manager()) m->AddToSequence(*this, kAppendCallback, 0.0f, {}, std::move(fn));
  return *this;
}
Sequence& Sequence::InsertCallback(float seconds, std::function<void()> fn) {
  if (TweenManager* m = Manager()) m->AddToSequence(*this, kInsertCallback, seconds, {}, std::move(fn));
  return *this;
}

TweenManager& Tweens() {
  if (Runtime* rt = Runtime::Current()) return rt->Get<TweenManager>();
  static TweenManager standIn;
  static bool warned = false;
  if (!warned) {
    warned = true;
    log::Warning("Tweens used without a running runtime; they will not advance");
  }
  return standIn;
}

}  // namespace engine
