// Sequences: timelines of tweens and callbacks built by appending, joining and inserting, played
// as one tween (loops, yo-yo, delay), with callbacks run as the playhead crosses them.
#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/tween/tween_slot.h"

namespace engine {

using namespace tween_detail;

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

// A sequence's length is measured once, on its first step, so entries are refused after that. A
// stale handle is ignored without a warning.
void TweenManager::AddToSequence(const Sequence& seq, int mode, float at, const TweenHandle& child,
                                 std::function<void()> callback) {
  Slot* s = Resolve(seq.index_, seq.serial_);
  if (!s || !s->isSequence) return;
  if (s->started) {
    log::Warning("A sequence cannot change once it has started");
    return;
  }
  // A gap moves only the cursor, not lastStart: after a 2 s Append at 0 and a 1 s interval, Join
  // still starts at 0 and the next Append at 3.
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
  // ChildSpan must be finite for anything to follow the child on the timeline.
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
  // Marks the child as taken, so the check above refuses to add it a second time.
  c->parent = seq.index_;
  SequenceEntry e;
  e.start = start;
  e.child = child.index_;
  s->entries.push_back(std::move(e));
  s->lastStart = start;
  // A shorter joined tween must not pull the end back: next to a 2 s tween, joining 0.5 s leaves
  // the cursor at 2, joining 3 s moves it to 3.
  s->cursor = std::max(s->cursor, start + ChildSpan(*c));
}

// Measures the children again instead of relying on the cursor alone, so a child whose delay or
// loops changed after it was added still fits. A callback inserted past the last tween also
// lengthens the sequence.
float TweenManager::SequenceLength(Slot& s) {
  float length = s.cursor;
  for (auto& e : s.entries) {
    const float end = e.child == kNone ? e.start : e.start + ChildSpan(*slots_[e.child]);
    length = std::max(length, end);
  }
  return length;
}

bool TweenManager::SequenceChildrenAlive(const Slot& s) const {
  for (auto& e : s.entries) {
    if (e.child != kNone && !TargetAlive(*slots_[e.child])) return false;
  }
  return true;
}

// Advances by dt and returns false once the sequence has finished or is gone. User callbacks may
// kill it, so every move reports whether index and serial still resolve.
bool TweenManager::StepSequence(uint32_t index, uint32_t serial, float dt) {
  Slot& s = *slots_[index];
  if (!s.started) {
    s.started = true;
    s.duration = SequenceLength(s);
    s.playhead = 0.0f;
    s.atLoopStart = true;
  }
  const float d = s.duration;
  // Odd yoyo loops run back along the timeline: with d = 2, t = 0.5 maps to 1.5.
  auto position = [&s, d](float t) { return s.loopType == LoopType::Yoyo && (s.completedLoops & 1) ? d - t : t; };
  bool done = false;
  s.loopTime += dt;
  // A zero length would never use up loopTime in the loop below, so all loops count as played at
  // once, even endless ones.
  if (d <= 0.0f) {
    s.completedLoops = std::max(s.loops, 1) - 1;
    s.loopTime = 0.0f;
    done = true;
  } else {
    // A long step plays each loop it covers to its end, so no callback is skipped: d = 1, three
    // loops and dt = 2.5 finish two loops and leave 0.5 for the third.
    while (s.loopTime >= d) {
      if (s.loops >= 0 && s.completedLoops >= s.loops - 1) {
        s.loopTime = d;
        done = true;
        break;
      }
      if (!MoveSequenceTo(index, serial, position(d), false)) return false;
      s.loopTime -= d;
      ++s.completedLoops;
      // Rewinding puts the children back without running callbacks; atLoopStart then lets a
      // callback at time 0 fire again. Yoyo turns round where it stands and needs neither.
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

// Moves the playhead and applies every child whose span it touches. Going back visits entries in
// reverse order of adding, so where children write the same property the earlier one has the last
// word. False means the sequence is gone and its slot must not be used.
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
      // The starting point is left out, except at a loop's start, so a callback exactly at a yoyo
      // turn fires once: reaching 2 runs it, leaving 2 backwards does not.
      const bool crossed = forward ? (e.start <= to && (e.start > from || (atStart && e.start == from)))
                                   : (e.start >= to && e.start < from);
      if (crossed && !RunStored(s.entries[i].callback, alive)) return false;
      continue;
    }
    Slot& c = *slots_[e.child];
    const float cs = e.start;
    const float ce = e.start + ChildSpan(c);
    // Tests the whole stretch travelled, not just its end, so a child jumped over in one step
    // still gets its final value.
    const bool touched = forward ? (to >= cs && from <= ce) : (to <= ce && from >= cs);
    if (!touched) continue;
    const float local = std::clamp(to - cs - c.delay, 0.0f, ce - cs - c.delay);
    // A child captures its start value only when the playhead first passes its delay going
    // forward, and so builds on what earlier children wrote.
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
      // The cap keeps the exact end in the last loop: three 1 s loops at local 3 give loop 2 with
      // loopTime 1, not loop 3 at 0.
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

}  // namespace engine
