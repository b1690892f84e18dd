#include "game/flow/return_scene.h"

#include "engine/core/runtime.h"

namespace facet {

int ReturnScene() {
  engine::Runtime* rt = engine::Runtime::Current();
  if (!rt) return kReturnFallbackScene;
  const int opener = rt->scenes().OpenedFrom();
  // Scene 0 is the start-up splash: it hands over to the scene the run was started for.
  return opener > 0 && rt->scenes().IsRegistered(opener) ? opener : kReturnFallbackScene;
}

void LoadReturnScene() {
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().LoadScene(ReturnScene());
}

}  // namespace facet
