#pragma once
// ParticleBurst: a CPU-simulated particle effect drawn by the renderer as camera-facing
// billboards. Joins RenderWorld::particleSystems() while enabled and active in the hierarchy;
// RenderWorld::Advance simulates it every frame (an inactive effect is frozen).
//
// Life cycle of one play:
//   Play()  -> the effect is playing and emitting; at the start of every cycle `burstCount`
//              particles are emitted, plus `rateOverTime` per second while emitting;
//   after `duration` seconds a non-looping effect stops emitting (a looping one starts the next
//              cycle); Stop() stops emitting at once (Stop(..., clear = true) also removes the
//              live particles);
//   when it no longer emits and its last particle has died, it stops playing and sends the
//              stop notice, once per play: the `onStopped` handlers, then (when stopAction is
//              Callback) OnParticleSystemStopped on every component of the same object that
//              implements IParticleStoppedListener; Disable / Destroy deactivate / destroy the
//              object instead. Notices are sent during RenderWorld::Advance (frame step 5).
// Random choices use engine::Rand(), so a seeded runtime gives the same particles every run.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/curves.h"
#include "engine/render/material.h"
#include "engine/render/render_world.h"

namespace engine {

class ParticleBurst;

/// Implemented by components that want to hear when the particle effect on their object stops
/// (requires stopAction = ParticleStopAction::Callback on the effect).
class IParticleStoppedListener {
 public:
  virtual ~IParticleStoppedListener() = default;
  virtual void OnParticleSystemStopped(ParticleBurst& effect) = 0;
};

/// A value chosen uniformly in [min, max] for each particle.
struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
  float Pick() const;
};

enum class ParticleShape {
  /// Every particle starts at the origin and flies in a random direction.
  Point,
  /// Starts inside a sphere of `shapeRadius` (on its surface with emitFromShell), flies outwards.
  Sphere,
  /// Starts on a disc of `shapeRadius` in the local XY plane, flies along local +Z spread
  /// within `coneAngle` degrees of it.
  Cone,
};

enum class ParticleSpace { World, Local };
enum class ParticleStopAction { None, Callback, Disable, Destroy };

/// One live particle. Positions are in the effect's simulation space (world, or local to the
/// effect's transform); `color` and `size` already include the over-lifetime modifiers.
struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  float age = 0.0f;       ///< seconds since emission
  float lifetime = 1.0f;  ///< seconds it lives
  float startSize = 1.0f;
  float size = 1.0f;      ///< billboard diameter in world units
  Color startColor = Color::White();
  Color color = Color::White();
  float rotation = 0.0f;  ///< billboard roll in degrees
};

class ParticleBurst : public Component, public detail::RenderSlot {
 public:
  // --- main ---------------------------------------------------------------------------------
  /// Length of one emission cycle in seconds.
  float duration = 1.0f;
  bool loop = false;
  /// Play() whenever the component becomes enabled and active.
  bool playOnAwake = true;
  Color startColor = Color::White();
  FloatRange startSize = 0.1f;
  FloatRange startSpeed = 1.0f;
  FloatRange startLifetime = 1.0f;
  FloatRange startRotation = 0.0f;  ///< degrees
  /// Multiplies the physics world's gravity vector (by default (0, -9.81, 0)).
  float gravityModifier = 0.0f;
  ParticleSpace simulationSpace = ParticleSpace::World;
  /// Live particles never exceed this; emissions beyond it are dropped.
  int maxParticles = 1000;
  ParticleStopAction stopAction = ParticleStopAction::None;

  // --- emission -----------------------------------------------------------------------------
  /// Particles emitted at the start of each cycle.
  int burstCount = 10;
  /// Particles per second emitted continuously while emitting.
  float rateOverTime = 0.0f;

  // --- shape --------------------------------------------------------------------------------
  ParticleShape shape = ParticleShape::Sphere;
  float shapeRadius = 0.1f;
  float coneAngle = 25.0f;
  bool emitFromShell = false;

  // --- over lifetime (evaluated at age / lifetime) --------------------------------------------
  /// Multiplies the start colour; no keys: unchanged.
  ColorGradient colorOverLifetime;
  /// Multiplies the start size; no keys: unchanged.
  FloatCurve sizeOverLifetime;

  /// Billboard material (texture and blending); null: the renderer's soft round default.
  MaterialPtr material;

  // --- control ------------------------------------------------------------------------------
  /// Starts a play (see the header comment). While already playing and emitting this does
  /// nothing; with `withChildren` the effects on descendant objects play too.
  void Play(bool withChildren = true);
  /// Stops emitting; with `clear` the live particles vanish too. The stop notice follows at the
  /// next simulation step once no particle is left.
  void Stop(bool withChildren = true, bool clear = false);
  /// Removes the live particles (emission goes on when playing).
  void Clear(bool withChildren = true);
  /// Emits `count` particles now (whether playing or not).
  void Emit(int count);
  /// Advances the simulation by `dt` seconds (RenderWorld does this every frame).
  void Simulate(float dt);

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  /// Seconds into the current cycle.
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }
  size_t particleCount() const { return particles_.size(); }
  /// World position of a live particle (applies the transform for local simulation).
  Vec3 WorldPosition(const Particle& p) const;

  /// Called when a play has finished (see the header comment). Handlers may deactivate or
  /// destroy the object.
  std::vector<std::function<void(ParticleBurst&)>> onStopped;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void EmitOne();
  void PlaySelf();
  void StopSelf(bool clear);
  void SendStopNotice();

  std::vector<Particle> particles_;
  float time_ = 0.0f;
  float emitAccumulator_ = 0.0f;
  bool playing_ = false;
  bool emitting_ = false;
  bool burstPending_ = false;
  RenderWorld* world_ = nullptr;
};

}  // namespace engine
