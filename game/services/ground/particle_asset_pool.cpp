/*
 * Recycles effects through lists keyed by name: taking one prefers the oldest idle object, and a
 * stopped effect is switched off and appended by its listener. Lookup uses the template's name but
 * return uses the object's own, so an effect renamed while in use lands in a list its template
 * does not search.
 */
#include "game/services/ground/particle_asset_pool.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace facet {

engine::GameObject* ParticleAssetPool::InstantiateObject(const engine::Template& prefab) {
  if (!prefab) return nullptr;
  const std::string& name = prefab.name();
  auto it = dict_Pool.find(name);
  if (it != dict_Pool.end()) {
    auto& idle = it->second;
    while (!idle.empty()) {
      engine::GameObject* effect = idle.front().Get();
      idle.erase(idle.begin());
      if (!effect || effect->IsDestroying()) continue;  // destroyed while idle (its scene went away)
      effect->SetActive(true);
      return effect;
    }
  }
  return prefab.Instantiate();
}

void ParticleAssetPool::DestroyObject(engine::GameObject* effect) {
  if (!effect) return;
  effect->SetActive(false);
  dict_Pool[effect->name].push_back(effect);
}

void ParticleAssetPool::ClearPool() {
  // Only idle effects are in these lists; those still playing are untouched and can come back to
  // the pool later.
  for (auto& [name, idle] : dict_Pool)
    for (auto& ref : idle)
      if (engine::GameObject* effect = ref.Get()) engine::GameObject::Destroy(effect);
  dict_Pool.clear();
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->ReleaseUnusedAssets();
}

void ParticleAssetPool::OnDisable() { ClearPool(); }

void ParticleListener::OnParticleSystemStopped(engine::ParticleBurst& effect) {
  if (!_p) _p = gameObject().GetComponent<engine::ParticleBurst>();
  engine::ParticleBurst* own = _p ? _p.Get() : &effect;
  // With no pool to take it, the finished effect is destroyed so that it does not linger in the
  // scene.
  if (ParticleAssetPool* pool = ParticleAssetPool::Instance()) {
    pool->DestroyObject(&own->gameObject());
  } else {
    engine::GameObject::Destroy(&own->gameObject());
  }
}

}  // namespace facet
