#pragma once
// Scene 5: the props scene, where the stand-alone props (the nail to reshape, the picture frame,
// the marbled ink, the posed figure) can each be tried.
#include "engine/core/scene.h"

namespace facet {

inline constexpr int kPropsScene = 5;

void BuildPropsScene(engine::Scene& scene);

}  // namespace facet
