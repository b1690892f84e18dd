// One frame of the tween service with 1,250 transform-position tweens running (the game's
// reserved load). Goal: at most 0.2 ms per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace {

void BM_Advance1250PositionTweens(benchmark::State& state) {
  engine::Runtime rt;
  engine::TweenManager& tw = rt.Get<engine::TweenManager>();
  tw.SetCapacity(1250, 50);
  std::vector<engine::Transform*> transforms;
  for (int i = 0; i < 1250; ++i) {
    engine::GameObject* o = engine::GameObject::Create("tile");
    o->transform().SetPosition(engine::Vec3(static_cast<float>(i % 50), 0, static_cast<float>(i / 50)));
    transforms.push_back(&o->transform());
    // Endless yo-yo so that every frame advances the same 1,250 tweens.
    tw.Move(transforms.back(), transforms.back()->position() + engine::Vec3(0, 2.5f, 0), 0.5f)
        .SetEase(engine::EaseType::OutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  const float dt = 1.0f / 30.0f;
  for (auto _ : state) {
    tw.Advance(dt, dt);
    benchmark::DoNotOptimize(transforms.front()->position());
  }
  state.counters["tweens"] = static_cast<double>(tw.ActiveCount());
}
BENCHMARK(BM_Advance1250PositionTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
