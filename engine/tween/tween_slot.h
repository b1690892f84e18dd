#pragma once
// What the tween manager's files share: the storage slot of a tween or sequence, the property
// codes of transform tweens and the modes of sequence building. Private to engine/tween/.
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/tween/tween.h"

namespace engine::tween_detail {

inline constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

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

/// Runs a callback stored in `slot`, which it may replace or whose tween it may kill meanwhile.
template <class IsAlive>
inline bool RunStored(std::function<void()>& stored, IsAlive alive) {
  if (!stored) return alive();
  std::function<void()> fn = std::move(stored);
  stored = nullptr;
  fn();
  if (!alive()) return false;
  if (!stored) stored = std::move(fn);
  return true;
}

}  // namespace engine::tween_detail

namespace engine {

struct SequenceEntry {
  float start = 0.0f;
  uint32_t child = tween_detail::kNone;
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
  int8_t property = tween_detail::kGeneric;
  EaseType ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  float amplitude = 1.0f;
  int loops = 1;
  int completedLoops = 0;
  float duration = 0.0f;
  float delay = 0.0f;
  float delayElapsed = 0.0f;
  float loopTime = 0.0f;
  uint32_t parent = tween_detail::kNone;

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
  bool snapping = false;
  bool fadeOut = true;
  uint64_t seed = 0;

  // Sequence.
  std::vector<SequenceEntry> entries;
  float cursor = 0.0f;      ///< end of what was appended so far
  float lastStart = 0.0f;   ///< start of the last appended or joined tween (Join)
  float playhead = 0.0f;    ///< current time in the sequence's timeline
};

namespace tween_detail {
/// Seconds a child takes inside its sequence: its delay and all its loops.
inline float ChildSpan(const TweenManager::Slot& c) { return c.delay + c.duration * static_cast<float>(std::max(c.loops, 1)); }
}  // namespace tween_detail

}  // namespace engine
