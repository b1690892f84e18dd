// Tween targets and their values: what a tween belongs to, the transform tweens (position,
// rotation, Euler angles, scale, shake), and reading, easing and writing a value of each kind
// (colours tween only their alpha when asked; interface and material values go through their
// accessors).
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/quaternion_exponential.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_slot.h"

namespace engine {

using namespace tween_detail;

namespace {

// Advances the caller's state and returns a well-mixed number from it, so the same seed replays
// the same sequence.
uint64_t SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// Keeps the top 24 bits, which a float holds exactly, so the result stays below 1.
float Unit(uint64_t& state) { return static_cast<float>(SplitMix(state) >> 40) / static_cast<float>(1ull << 24); }

// Result lies in (-180, 180]: 350 becomes -10, and -180 becomes 180.
float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// A uniform height plus a uniform angle spreads directions evenly over the sphere. Each call
// consumes two draws.
Vec3 RandomUnit(uint64_t& state) {
  const float z = Unit(state) * 2.0f - 1.0f;
  const float phi = Unit(state) * 6.2831853f;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return Vec3(r * std::cos(phi), r * std::sin(phi), z);
}

/// Offset of a shake at time t: linear moves between points that nearly reverse each other.
Vec3 ShakeOffset(const TweenManager::Slot& s, float t) {
  // vibrato counts moves per second: 10 over 0.5 s gives 5 segments of 0.1 s. The last point is
  // the rest position, so at least two segments are needed for any movement.
  const int n = std::max(2, static_cast<int>(static_cast<float>(s.vibrato) * s.duration));
  const float segment = s.duration / static_cast<float>(n);
  if (segment <= 0.0f || t >= s.duration) return Vec3(0.0f);
  // Rounding in the division could yield n just before the end, hence the cap.
  const int i = std::min(static_cast<int>(t / segment), n - 1);
  const float f = (t - static_cast<float>(i) * segment) / segment;
  // The path is replayed from the seed on every call, so the offset depends only on the slot and
  // t, whatever the frame rate. Changing the number or order of draws changes the whole path.
  uint64_t state = s.seed;
  Vec3 dir = RandomUnit(state);
  Vec3 a(0.0f), b(0.0f);
  for (int j = 1; j <= i + 1; ++j) {
    if (j > 1) {
      Vec3 axis = glm::cross(dir, RandomUnit(state));
      // A random direction nearly parallel to dir gives a cross product too short to normalize; a
      // coordinate axis that is not close to dir replaces it.
      if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(dir, std::abs(dir.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0));
      const float angle = glm::radians(Unit(state) * s.randomness);
      // The axis is perpendicular to dir, so the new direction is off the exact reverse by the
      // full angle. A randomness of 0 swings back and forth along one line.
      dir = glm::normalize(glm::angleAxis(angle, glm::normalize(axis)) * -dir);
    }
    // With n = 5, the fading points reach 4/5, 3/5, 2/5 and 1/5 of the strength, then zero.
    const float strength = s.fadeOut ? s.strength * static_cast<float>(n - j) / static_cast<float>(n) : s.strength;
    const Vec3 p = j < n ? dir * strength : Vec3(0.0f);
    // In the first segment i is 0, so a stays zero and the shake leaves from rest.
    if (j == i) a = p;
    if (j == i + 1) b = p;
  }
  const Vec3 offset = a + (b - a) * f;
  return s.snapping ? glm::round(offset) : offset;
}

}  // namespace

// A null object marks the target dead from the start. For a component, the id of its game object
// is recorded as well.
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

// Object ids take precedence over the asset reference; a target with neither counts as alive.
bool TweenTarget::Alive() const {
  if (dead) return false;
  if (object.index != 0) return Object::IsAlive(object);
  if (isAsset) return !asset.expired();
  return true;
}

TweenHandle TweenManager::CreateTransform(int property, Transform* t, const Vec4& to, float duration) {
  if (!t) {
    log::Warning("Tween of a missing transform ignored");
    return {};
  }
  TweenValueKind kind = TweenValueKind::Vec3;
  if (property == kRotation || property == kLocalRotation) kind = TweenValueKind::Quat;
  // No accessors are passed, because ReadValue and WriteValue reach the transform through the
  // property code stored just below.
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
                                        bool snapping, bool fadeOut) {
  TweenHandle h = CreateTransform(kShake, t, Vec4(0.0f), duration);
  // A null transform yields an empty handle, so the settings are applied only if a slot is found.
  if (Slot* s = Resolve(h.index_, h.serial_)) {
    s->strength = strength;
    s->vibrato = std::max(vibrato, 0);
    s->randomness = std::clamp(randomness, 0.0f, 180.0f);
    s->snapping = snapping;
    s->fadeOut = fadeOut;
    // Drawn once per tween: ShakeOffset needs the same seed at every step to stay on one path.
    s->seed = Rand().Engine()();
    s->ease = EaseType::Linear;
  }
  return h;
}

// For a generic tween the transform is not touched; its getter supplies the value, or zeros if
// there is none.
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
      // Components that were blended or supplied by a caller may not have unit length, which a
      // rotation needs.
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
        // Under a parent scale of 2, a world scale of 3 needs a local 1.5. On an axis where the
        // parent is 0 no local value can help, so the current one is kept.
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

// Fixes both endpoints from the value found at this moment; Apply then only interpolates between
// them.
void TweenManager::Capture(Slot& s) {
  s.started = true;
  Vec4 current = ReadValue(s);
  // Alpha is copied into all components because Apply takes the blended result from x; the target
  // alpha is likewise read from x of `to`.
  if (s.kind == TweenValueKind::Alpha) current = Vec4(current.w);
  s.start = current;
  // The captured position is the rest point that Apply adds offsets to; relative and from have no
  // effect on a shake.
  if (s.property == kShake) {
    s.end = current;
    return;
  }
  if (s.kind == TweenValueKind::Quat) {
    const Quat q0 = tween_detail::Unpack<Quat>(current);
    const Quat qt = tween_detail::Unpack<Quat>(s.to);
    // Multiplying on the right turns about the object's own axes.
    s.end = tween_detail::Pack(s.relative ? glm::normalize(q0 * qt) : qt);
  } else if (s.relative) {
    s.end = current + s.to;
  } else {
    s.end = s.to;
    // From 350 to 10 the start becomes -10, a turn of 20 rather than -340. The start is shifted so
    // that the end stays exactly as requested. Relative turns skip this and can exceed a full
    // circle.
    if (s.property == kEuler || s.property == kLocalEuler) {
      // The shorter way round on each axis.
      for (int i = 0; i < 3; ++i) s.start[i] = s.end[i] - WrapDegrees(s.end[i] - s.start[i]);
    }
  }
  // The captured value becomes the destination, and the other endpoint is applied at once instead
  // of waiting for the next step. This must follow the angle adjustment above.
  if (s.from) {
    std::swap(s.start, s.end);
    Apply(s, 0.0f, 0, false);
  }
}

// loopTime is the time within the current loop, and loop is its index from 0.
void TweenManager::Apply(Slot& s, float loopTime, int loop, bool atEnd) {
  if (s.property == kShake) {
    // At the end the rest position is written exactly, so no leftover offset remains.
    const bool still = atEnd || reduceMotion_;
    WriteValue(s, s.start + Vec4(still ? Vec3(0.0f) : ShakeOffset(s, loopTime), 0.0f));
    return;
  }
  const bool scale = s.property == kLocalScale || s.property == kWorldScale;
  EaseType ease = s.ease;
  if (reduceMotion_ && scale) {
    if (s.loops != 1) {
      WriteValue(s, s.start);  // a pulse holds still
      return;
    }
    if (ease == EaseType::OutBounce || ease == EaseType::InOutBounce) ease = EaseType::OutQuad;
  }
  // A tween without duration counts as complete, which also avoids dividing by zero.
  const float frac = s.duration > 0.0f ? loopTime / s.duration : 1.0f;
  // Odd Yoyo loops feed the curve reversed time: a quarter into loop 1 it sees 0.75, retracing the
  // forward motion.
  const bool backward = s.loopType == LoopType::Yoyo && (loop & 1) != 0;
  const float e = Ease(ease, backward ? 1.0f - frac : frac, s.amplitude);
  const int increments = s.loopType == LoopType::Incremental ? loop : 0;
  if (s.kind == TweenValueKind::Quat) {
    const Quat q0 = tween_detail::Unpack<Quat>(s.start);
    const Quat q1 = tween_detail::Unpack<Quat>(s.end);
    Quat q = glm::slerp(q0, q1, e);
    // The turn made by one loop is raised to the number of loops already done: with 90 degrees per
    // loop, loop 2 adds 180.
    if (increments > 0) q = glm::pow(glm::normalize(q1 * glm::inverse(q0)), static_cast<float>(increments)) * q;
    WriteValue(s, tween_detail::Pack(q));
    return;
  }
  // From 0 to 10, halfway through Incremental loop 2 with linear easing, this gives 10 * 2.5 = 25.
  const Vec4 v = s.start + (s.end - s.start) * (e + static_cast<float>(increments));
  if (s.kind == TweenValueKind::Alpha) {
    // The colour is read again at each step, so changes made to its other channels meanwhile
    // survive.
    Vec4 c = ReadValue(s);
    c.w = v.x;
    WriteValue(s, c);
    return;
  }
  WriteValue(s, v);
}

}  // namespace engine
