/*
 * Runs particle effects on the CPU: control calls set flags, and Simulate acts on them once per
 * step. Play only marks a burst as pending; the next Simulate moves and removes the old particles,
 * emits the new ones, advances the cycle and, once emission is over and nothing is left alive,
 * sends the stop notice. Because emission comes after ageing, a new particle is kept at age 0
 * until the following step.
 */
#include "engine/render/particles.h"
#include "engine/core/visible_change.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Equal steps in z cover equal areas of a sphere, so a uniform z and angle favour no direction.
// The max keeps rounding from giving sqrt a negative number.
Vec3 RandomDirection() {
  const float z = Rand().Range(-1.0f, 1.0f);
  const float phi = Rand().Range(0.0f, 2.0f * kPi);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return Vec3(r * std::cos(phi), r * std::sin(phi), z);
}
}  // namespace

// Equal bounds return without a draw, so fixed values do not advance the random sequence.
float FloatRange::Pick() const { return min == max ? min : Rand().Range(min, max); }

void ParticleBurst::Play(bool withChildren) {
  if (!withChildren) return PlaySelf();
  for (ParticleBurst* p : gameObject().GetComponentsInChildren<ParticleBurst>(true)) p->PlaySelf();
}

void ParticleBurst::Stop(bool withChildren, bool clear) {
  if (!withChildren) return StopSelf(clear);
  for (ParticleBurst* p : gameObject().GetComponentsInChildren<ParticleBurst>(true)) p->StopSelf(clear);
}

void ParticleBurst::Clear(bool withChildren) {
  if (!withChildren) {
    particles_.clear();
    return;
  }
  for (ParticleBurst* p : gameObject().GetComponentsInChildren<ParticleBurst>(true)) p->particles_.clear();
}

// A call made after emission ended but before the last particle died restarts the cycle and keeps
// those particles. playing_ never dropped in between, so the two plays share one stop notice.
void ParticleBurst::PlaySelf() {
  if (playing_ && emitting_) return;
  playing_ = true;
  emitting_ = true;
  burstPending_ = true;
  time_ = 0.0f;
  emitAccumulator_ = 0.0f;
}

// playing_ stays set so that Simulate still sends the notice. Dropping the pending burst means
// Play then Stop before a step emits nothing.
void ParticleBurst::StopSelf(bool clear) {
  emitting_ = false;
  burstPending_ = false;
  if (clear) particles_.clear();
}

void ParticleBurst::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleBurst::EmitOne() {
  // The signed comparison makes a negative maxParticles refuse every particle.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
  switch (shape) {
    case ParticleShape::Point:
      dir = RandomDirection();
      break;
    case ParticleShape::Sphere: {
      dir = RandomDirection();
      // The cube root spreads particles evenly through the volume: a draw of 0.125 gives half the
      // radius, and half the radius holds an eighth of the volume.
      const float r = emitFromShell ? shapeRadius : shapeRadius * std::cbrt(Rand().Value());
      pos = dir * r;
      break;
    }
    case ParticleShape::Cone: {
      // A point on the disc; particles further out lean further from the axis.
      const float u = std::sqrt(Rand().Value());
      const float phi = Rand().Range(0.0f, 2.0f * kPi);
      pos = Vec3(std::cos(phi), std::sin(phi), 0.0f) * (shapeRadius * (emitFromShell ? 1.0f : u));
      // With coneAngle 25 and u 0.5 the particle leans 12.5 degrees. A zero radius has no disc
      // position to follow, so the lean gets its own draw.
      const float lean = glm::radians(coneAngle) * (shapeRadius > 0.0f ? (emitFromShell ? 1.0f : u) : Rand().Value());
      dir = Vec3(std::sin(lean) * std::cos(phi), std::sin(lean) * std::sin(phi), std::cos(lean));
      break;
    }
  }
  Particle p;
  // Simulate divides by the lifetime, so it must stay above zero.
  p.lifetime = std::max(startLifetime.Pick(), 1e-4f);
  p.startSize = startSize.Pick();
  p.rotation = startRotation.Pick();
  const float speed = startSpeed.Pick();
  // World particles take the transform once, here, and do not follow the object afterwards; local
  // ones go through it in WorldPosition.
  if (simulationSpace == ParticleSpace::World) {
    p.position = transform().TransformPoint(pos);
    p.velocity = transform().TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  p.startColor = startColor;
  p.color = startColor * colorOverLifetime.Evaluate(0.0f);
  p.size = p.startSize * (sizeOverLifetime.empty() ? 1.0f : sizeOverLifetime.Evaluate(0.0f));
  particles_.push_back(p);
}

void ParticleBurst::Simulate(float dt) {
  // Written this way round so that NaN also becomes 0. A zero step still releases a pending burst.
  if (!(dt > 0.0f)) dt = 0.0f;
  if (!particles_.empty()) NoteVisibleChange();
  // Age, move and shade the live particles; the dead leave (order kept).
  if (!particles_.empty()) {
    Vec3 g = gravityModifier != 0.0f ? Physics().gravity * gravityModifier : Vec3(0.0f);
    // Gravity is a world vector, while local particles keep their velocity in the object's axes.
    if (simulationSpace == ParticleSpace::Local && gravityModifier != 0.0f) g = transform().InverseTransformDirection(g);
    for (Particle& p : particles_) {
      p.age += dt;
      p.velocity += g * dt;
      p.position += p.velocity * dt;
      const float life = std::min(p.age / p.lifetime, 1.0f);
      p.color = p.startColor * colorOverLifetime.Evaluate(life);
      p.size = p.startSize * (sizeOverLifetime.empty() ? 1.0f : sizeOverLifetime.Evaluate(life));
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
  }
  if (playing_ && emitting_) {
    if (burstPending_) {
      burstPending_ = false;
      Emit(burstCount);
    }
    if (rateOverTime > 0.0f) {
      // The fraction carries over between steps: at 30 per second and dt 0.016 the sum runs 0.48,
      // 0.96, 1.44, then one particle is emitted and 0.44 stays.
      emitAccumulator_ += rateOverTime * dt;
      const int n = static_cast<int>(emitAccumulator_);
      emitAccumulator_ -= static_cast<float>(n);
      Emit(n);
    }
    time_ += dt;
    const float cycle = std::max(duration, 1e-3f);
    if (time_ >= cycle) {
      if (loop) {
        // The overshoot is kept: a time of 1.05 in a 1 second cycle becomes 0.05, and the new
        // burst comes out on the next step.
        time_ = std::fmod(time_, cycle);
        burstPending_ = true;
      } else {
        time_ = cycle;
        emitting_ = false;
      }
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) {
    // Cleared before the notice, so a handler that calls Play starts a new play that is not wiped
    // afterwards.
    playing_ = false;
    SendStopNotice();
  }
}

void ParticleBurst::SendStopNotice() {
  const auto handlers = onStopped;  // a handler may change the list
  for (const auto& h : handlers)
    if (h) h(*this);
  switch (stopAction) {
    case ParticleStopAction::None:
      break;
    case ParticleStopAction::Callback: {
      std::vector<IParticleStoppedListener*> listeners;
      for (Component* c : gameObject().components())
        if (auto* l = dynamic_cast<IParticleStoppedListener*>(c)) listeners.push_back(l);
      for (IParticleStoppedListener* l : listeners) l->OnParticleSystemStopped(*this);
      break;
    }
    case ParticleStopAction::Disable:
      gameObject().SetActive(false);
      break;
    case ParticleStopAction::Destroy:
      GameObject::Destroy(&gameObject());
      break;
  }
}

Vec3 ParticleBurst::WorldPosition(const Particle& p) const {
  return simulationSpace == ParticleSpace::World ? p.position : transform().TransformPoint(p.position);
}

void ParticleBurst::OnEnable() {
  world_ = &Render();
  world_->Add(this);
  if (playOnAwake) Play(false);
}

void ParticleBurst::OnDisable() {
  if (world_) world_->Remove(this);
  world_ = nullptr;
}

}  // namespace engine
