// The tween core: the manager's storage of tweens (generation-counted slots, a registry of
// managers for handles), creating tweens, stepping them each frame with their delays, loops and
// callbacks, killing them, and the handles' setters.
#include "engine/tween/tween.h"
#include "engine/core/visible_change.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween_slot.h"

namespace engine {

using namespace tween_detail;

namespace {

// Handles carry a manager's serial instead of its address, and FindBySerial looks it up here. A
// handle that outlives its manager therefore resolves to null rather than to a dangling pointer.
// Serials start at 1, so the 0 in a default handle matches no manager.
struct Registry {
  std::vector<std::pair<uint32_t, TweenManager*>> managers;
  uint32_t nextSerial = 1;
};
Registry& Managers() {
  static Registry r;
  return r;
}

}  // namespace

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

// Only grows: a request below the current slot count leaves the slots alone. Going from 64 to 100
// puts indices 99 down to 64 at the front of the free list, and since Allocate pops from the back,
// slots that were already free are used before 64, 65 and so on.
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
  // 1024 words hold the completion bits of 65,536 serials, so Allocate can extend the bitmap that
  // far without reallocating.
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
  // Wipes everything the previous tween left in the slot, including its pause flag, delay and
  // callbacks.
  s = Slot();
  // Serial 0 marks an empty handle, so it is skipped when the counter wraps.
  if (nextSerial_ == 0) nextSerial_ = 1;
  s.serial = nextSerial_++;
  s.alive = true;
  s.ease = defaultEase_;
  // One bit per serial: serial 130 is bit 2 of word 2. The bit is cleared because a serial reused
  // after a wrap would otherwise read as completed from the start.
  const size_t word = s.serial / 64;
  if (completedBits_.size() <= word) completedBits_.resize(word + 1, 0);
  completedBits_[word] &= ~(1ull << (s.serial % 64));
  return index;
}

void TweenManager::Release(uint32_t index) {
  Slot& s = *slots_[index];
  // A second release must do nothing. Otherwise the index would enter the free list twice and two
  // tweens would share one slot.
  if (!s.alive) return;
  s.alive = false;
  s.get = nullptr;
  s.set = nullptr;
  s.onComplete = nullptr;
  s.onUpdate = nullptr;
  s.target = TweenTarget();
  s.transform = nullptr;
  if (s.isSequence) {
    // Releasing a sequence releases its children too. The emptied entry vector keeps its memory
    // and goes back to the pool for reuse.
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

// Both checks matter: a released slot keeps its old serial until it is reused, and a reused slot
// is alive under a new serial.
TweenManager::Slot* TweenManager::Resolve(uint32_t index, uint32_t serial) {
  if (serial == 0 || index >= slots_.size()) return nullptr;
  Slot& s = *slots_[index];
  return s.alive && s.serial == serial ? &s : nullptr;
}

// The bit is kept apart from the slot, so the answer survives the slot's release and reuse.
bool TweenManager::WasCompleted(uint32_t serial) const {
  const size_t word = serial / 64;
  return word < completedBits_.size() && (completedBits_[word] >> (serial % 64) & 1ull) != 0;
}

void TweenManager::MarkCompleted(uint32_t serial) {
  const size_t word = serial / 64;
  if (word < completedBits_.size()) completedBits_[word] |= 1ull << (serial % 64);
}

bool TweenManager::TargetAlive(const Slot& s) const { return s.target.Alive(); }

// Paused and delayed tweens count, and so do tweens whose target has died but which no step has
// released yet.
int TweenManager::ActiveCount() const {
  int n = 0;
  for (auto& s : slots_) n += s->alive && s->parent == kNone ? 1 : 0;
  return n;
}

TweenHandle TweenManager::Create(TweenValueKind kind, TweenTarget target, std::function<Vec4()> get,
                                 std::function<void(const Vec4&)> set, const Vec4& to, float duration) {
  const uint32_t index = Allocate();
  Slot& s = *slots_[index];
  s.kind = kind;
  s.target = std::move(target);
  s.get = std::move(get);
  s.set = std::move(set);
  s.to = to;
  // A NaN, infinite or negative duration becomes 0, which makes the tween finish on its first step
  // after the delay.
  s.duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
  active_.push_back({index, s.serial});
  return TweenHandle(managerSerial_, index, s.serial);
}

void TweenManager::Advance(float deltaTime, float unscaledDeltaTime) {
  advancing_ = true;
  const size_t n = active_.size();  // tweens made during this step start next frame
  if (n > 0) NoteVisibleChange();
  // Walks by index because callbacks may create tweens, and the growth of active_ would invalidate
  // iterators.
  for (size_t i = 0; i < n; ++i) {
    const ActiveEntry entry = active_[i];
    Slot& s = *slots_[entry.index];
    // An entry goes stale when its tween ended or its slot was reused, perhaps by a callback
    // earlier in this pass. Tweens with a parent are moved by their sequence, so stepping them
    // here would advance them twice.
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
  // Written as a negated comparison so that NaN also becomes 0.
  if (!(dt >= 0.0f)) dt = 0.0f;
  // Time left over from the delay goes to the tween: with a delay of 0.5, 0.4 elapsed and a step
  // of 0.25, the tween starts 0.15 seconds in.
  if (s.delayElapsed < s.delay) {
    s.delayElapsed += dt;
    if (s.delayElapsed < s.delay) return true;
    dt = s.delayElapsed - s.delay;
  }
  return s.isSequence ? StepSequence(index, serial, dt) : StepTween(index, serial, dt);
}

bool TweenManager::StepTween(uint32_t index, uint32_t serial, float dt) {
  Slot& s = *slots_[index];
  if (!s.started) Capture(s);
  bool done = false;
  s.loopTime += dt;
  // Needs its own branch, since subtracting a zero duration in the loop below would never end for
  // an endless tween. Even endless loops finish here.
  if (s.duration <= 0.0f) {
    s.completedLoops = std::max(s.loops, 1) - 1;
    s.loopTime = 0.0f;
    done = true;
  } else {
    // A long step may cross several loops. With duration 1, 3 loops and loopTime 2.5, two loops
    // are counted and 0.5 remains in the third. When that one reaches 1, time is clamped and
    // completedLoops stays at 2, the index of the last loop.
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
  // The callback may kill this tween, and a new one may take its slot, so the serial is checked as
  // well. On false, the slot must not be touched again.
  if (!RunStored(s.onUpdate, [&] { return Resolve(index, serial) != nullptr; })) return false;
  if (done) Finish(index, serial);
  return !done;
}

void TweenManager::Finish(uint32_t index, uint32_t serial) {
  Slot& s = *slots_[index];
  if (s.serial != serial || !s.alive) return;
  MarkCompleted(serial);
  // The callback is moved out and the slot released before it runs. It thus sees the tween as
  // complete and inactive, and a tween it creates may take this very slot, so s must not be used
  // afterwards.
  std::function<void()> fn = std::move(s.onComplete);
  Release(index);
  if (fn) fn();
}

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
  // Jumps to the last loop, index 2 of 3. An endless tween stays in its current loop and ends
  // there.
  if (s.loops >= 0) s.completedLoops = std::max(s.loops, 1) - 1;
  if (s.isSequence) {
    if (!s.started) {
      s.started = true;
      s.duration = SequenceLength(s);
    }
    const float d = s.duration;
    // A yo-yo's odd loops run backwards, so with 2 loops the last one has index 1 and ends at time
    // 0.
    const float end = s.loopType == LoopType::Yoyo && (s.completedLoops & 1) ? 0.0f : d;
    if (!MoveSequenceTo(index, serial, end, false)) return;
  } else {
    // A tween killed before its first step has not read its start value yet.
    if (!s.started) Capture(s);
    Apply(s, s.duration, s.completedLoops, true);
  }
  Finish(index, serial);
}

// Tweens without a target have a null key and an empty owner, so neither test can match them.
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

// A match inside a sequence kills the whole outermost sequence, which counts once however many of
// its tweens match, because its children are released with it. The slot count is read again each
// round, since completion callbacks may add slots.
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

TweenManager* TweenHandle::Manager() const { return serial_ ? TweenManager::FindBySerial(manager_) : nullptr; }

// Declares m and the named slot pointer, looked up afresh on each use. The pointer is null once
// the tween has ended, which turns the setters into no-ops.
#define FACET_TWEEN_SLOT(name)     \
  TweenManager* m = Manager();     \
  TweenManager::Slot* name = m ? m->Resolve(index_, serial_) : nullptr

// A tween whose target has died reads as inactive at once, before the next step ends it.
bool TweenHandle::IsActive() const {
  FACET_TWEEN_SLOT(s);
  return s != nullptr && (s->isSequence ? m->SequenceChildrenAlive(*s) : m->TargetAlive(*s));
}
bool TweenHandle::IsPlaying() const {
  // Only the outermost sequence's pause flag counts here; one set on a tween inside it is not
  // consulted.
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
  // Shakes keep the ease they were made with.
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
    // 0 becomes 1 and any negative count becomes -1. Inside a sequence an endless count becomes 1,
    // as a timeline needs tweens of finite length.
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
  // Ignored once the tween has started, because its start value has been captured by then.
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
  // A sequence's duration is fixed when it starts, so until then it is computed from its entries.
  return s->isSequence && !s->started ? m->SequenceLength(*s) : s->duration;
}
int TweenHandle::CompletedLoops() const {
  FACET_TWEEN_SLOT(s);
  return s ? s->completedLoops : 0;
}

#undef FACET_TWEEN_SLOT

TweenManager& Tweens() {
  if (Runtime* rt = Runtime::Current()) return rt->Get<TweenManager>();
  // Built on the first call without a runtime. Its constructor touches the registry, which is
  // therefore destroyed later and still there when this destructor unregisters.
  static TweenManager standIn;
  static bool warned = false;
  if (!warned) {
    warned = true;
    log::Warning("Tweens used without a running runtime; they will not advance");
  }
  return standIn;
}

}  // namespace engine
