#pragma once
// Reuse of particle effects: ParticleAssetPool keeps finished effects by template name, and
// ParticleListener (on each pooled effect) gives its effect back when it stops.
#include <map>
#include <string>
#include <vector>

#include "engine/core/instance.h"
#include "engine/core/template.h"
#include "engine/render/particles.h"

namespace facet {

class ParticleAssetPool : public engine::SceneSingleton<ParticleAssetPool> {
 public:
  std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> dict_Pool;

  /// An idle instance of the template (made active), or a new copy named exactly like it. The
  /// caller places, colours and starts it.
  engine::GameObject* InstantiateObject(const engine::Template& prefab);
  /// Puts an effect back: inactive, at the end of the list of its name.
  void DestroyObject(engine::GameObject* effect);
  /// Destroys every idle instance and releases unused assets.
  void ClearPool();

  void OnDisable() override;
};

/// Returns its object's particle effect to the pool when the effect stops (the effect's stop
/// action must be ParticleStopAction::Callback).
class ParticleListener : public engine::Component, public engine::IParticleStoppedListener {
 public:
  void OnParticleSystemStopped(engine::ParticleBurst& effect) override;

 private:
  engine::Ref<engine::ParticleBurst> _p;
};

}  // namespace facet
