#include "game/level/gem_sparkle.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"

namespace facet {

void GemSparkle::Play(engine::GameObject& gem) {
  engine::ParticleBurst* effect = burst.Get();
  const auto* renderer = gem.GetComponentInChildren<engine::MeshRenderer>(true);
  if (!effect || !renderer || !renderer->mesh()) return;
  const engine::Bounds top = renderer->worldBounds();
  const float reach = cornerSpread * 2.0f * std::max(top.extents.x, top.extents.z);
  // A little over the top, so that the star (facing the camera, which looks down at a slant) is
  // not cut by the gem it stands on.
  const engine::Vec3 at(top.center.x + engine::Rand().Range(-reach, reach), top.Max().y + reach,
                        top.center.z + engine::Rand().Range(-reach, reach));
  // The effect simulates in world space: a particle stays where it was emitted.
  effect->transform().SetPosition(at);
  effect->Emit(1);
}

size_t GemSparkle::Showing() const {
  const engine::ParticleBurst* effect = burst.Get();
  return effect ? effect->particleCount() : 0;
}

}  // namespace facet
