// The wax mini-game's per-frame work on the scene's own patch of wax (a 64 x 64 dollop: 4,096
// vertices) lying on the character's body (mesh colliders), with the null front end.
//
// Goals: BM_SpreadStrokeFrame <= 1 ms (the radius query over every vertex, one ray per vertex
// in the brush, the mesh written once); BM_PeelFollowFrame <= 0.5 ms; BM_BindStrands (200 strands
// tied to the patch at the step's start) <= 5 ms in all. Run with --benchmark_repetitions=5 for
// medians.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/render/line_renderer.h"
#include "engine/storage/preference_store.h"
#include "game/scenes/wax_scene.h"
#include "game/wax/hair_strand.h"
#include "game/wax/spread_client.h"
#include "game/wax/spread_core.h"

namespace {

using namespace facet;
using engine::Vec3;

struct WaxBench {
  WaxBench() {
    engine::log::SetConsole(false);
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    rt = std::make_unique<engine::Runtime>();
    BuildWaxObjects();
    rt->Step();  // the patches are laid onto the body
    for (SpreadClient* c : engine::FindObjectsOfType<SpreadClient>(true)) {
      if (!client) client = c;
    }
    client->gameObject().SetActive(true);
  }
  std::unique_ptr<engine::Runtime> rt;
  SpreadClient* client = nullptr;
};

void BM_SpreadStrokeFrame(benchmark::State& state) {
  WaxBench bench;
  SpreadClient& wax = *bench.client;
  const Vec3 centre = wax.transform().position();
  const Vec3 side = glm::normalize(wax.transform().right());
  const Vec3 ahead = glm::normalize(wax.transform().forward());
  // Strokes to and fro across the patch, off its middle, so both ways spread.
  const Vec3 a = centre + ahead * 0.8f - side * 0.4f;
  const Vec3 b = centre + ahead * 0.8f + side * 0.4f;
  bool forth = true;
  size_t inBrush = 0;
  for (auto _ : state) {
    wax.MoveVerticesInDirection(forth ? a : b, forth ? b : a, wax.testRadius, wax.testCurve, wax.testPower, centre);
    inBrush = wax.radiusResult.size();
    forth = !forth;
  }
  state.counters["vertices"] = static_cast<double>(wax.Core()->meshData.size());
  state.counters["in_brush"] = static_cast<double>(inBrush);
}
BENCHMARK(BM_SpreadStrokeFrame)->Unit(benchmark::kMillisecond);

void BM_PeelFollowFrame(benchmark::State& state) {
  WaxBench bench;
  SpreadClient& wax = *bench.client;
  SpreadCore& core = *wax.Core();
  const Vec3 start = core.meshData.front().worldVertex;
  const SpreadClient::FollowSet set = wax.PrepareFollow(start);
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.05f;
    wax.FollowFrame(start + Vec3(t, 0.0f, -t * 0.3f), set);
  }
  state.counters["vertices"] = static_cast<double>(core.meshData.size());
}
BENCHMARK(BM_PeelFollowFrame)->Unit(benchmark::kMillisecond);

void BM_BindStrands(benchmark::State& state) {
  WaxBench bench;
  SpreadClient& wax = *bench.client;
  SpreadCore& core = *wax.Core();
  const Vec3 centre = wax.transform().position();
  std::vector<HairStrand*> strands;
  engine::GameObject* holder = engine::GameObject::Create("Bench Hairs");
  for (int i = 0; i < 200; ++i) {
    engine::GameObject* o = engine::GameObject::Create("Strand", &holder->transform());
    o->transform().SetPosition(centre + Vec3((i % 20) * 0.3f - 3.0f, (i / 20) * 0.3f - 1.5f, 0.0f));
    auto* strand = o->AddComponent<HairStrand>();
    strand->dontProject = true;
    strand->line = o->AddComponent<engine::LineRenderer>();
    strands.push_back(strand);
  }
  bench.rt->Step();
  wax.root_Hair = holder;
  for (auto _ : state) {
    wax.TieStrands();
    // A frame between two bindings, untimed, as in the game: the routines the new ties replaced
    // leave the scheduler there.
    state.PauseTiming();
    bench.rt->Step();
    state.ResumeTiming();
  }
  state.counters["strands"] = static_cast<double>(strands.size());
  state.counters["vertices"] = static_cast<double>(core.meshData.size());
}
BENCHMARK(BM_BindStrands)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
