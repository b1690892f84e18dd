// Creating 65,536 scene objects, each with its transform and two small components.
// Goals: at most 50 ms for all of them, at most 512 bytes of memory each.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace {

struct Counter : engine::Component {
  int value = 0;
};
struct Marker : engine::Component {
  float weight = 1.0f;
};

constexpr int kObjects = 65536;

void CreateObjects(benchmark::State& state) {
  double bytesPerObject = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = std::make_unique<engine::Runtime>();
    engine::GameObject* parent = engine::GameObject::Create("Canvas");
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    state.ResumeTiming();
    for (int i = 0; i < kObjects; ++i) {
      engine::GameObject* o = engine::GameObject::Create("Tile", &parent->transform());
      o->transform().SetLocalPosition(engine::Vec3(i % 256, i / 256, 0));
      o->AddComponent<Counter>();
      o->AddComponent<Marker>();
    }
    state.PauseTiming();
    bytesPerObject = static_cast<double>(mallinfo2().uordblks - before) / kObjects;
    rt.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_per_object"] = bytesPerObject;
}
BENCHMARK(CreateObjects)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
