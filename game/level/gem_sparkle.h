#pragma once
// GemSparkle: the faint twinkle on a freshly placed gem, a small four-pointed star of light that
// opens over a corner of the gem's top just after it lands and fades within a second. One particle
// effect of the scene draws every twinkle, one particle each, so a stroke or a blast that places
// a hundred gems at once costs a hundred particles rather than a hundred effects.
#include "engine/core/instance.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class ParticleBurst;
}

namespace facet {

class GemSparkle : public engine::SceneSingleton<GemSparkle> {
 public:
  /// The shared effect (world space, no emission of its own): CanvasLook::AddGemSparkle sets it up.
  engine::Ref<engine::ParticleBurst> burst;
  /// How far from the middle of the gem's top the star may open, as a fraction of the gem's width.
  float cornerSpread = 0.22f;

  /// Twinkles on the gem `gem` (its object, freshly placed): over its top, towards a random
  /// corner. Gems without a mesh, or no effect, give no twinkle.
  void Play(engine::GameObject& gem);
  /// Twinkles still showing.
  size_t Showing() const;
};

}  // namespace facet
