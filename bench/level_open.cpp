// The first second of a level as the player sees it: the game scene opened on a catalogue level
// with the desktop front end under a virtual display (Xvfb + Mesa llvmpipe, 720 x 1280), then
// 30 frames on the fixed 1/30 s clock, each timed whole (game work, drawing and the GPU's
// finish). The manual time of an iteration is its slowest frame.
//
// Goal: every frame of the first second under 50 ms (BM_LevelFirstSecond <= 50 ms for each
// catalogue's largest level; Release build). Run with --benchmark_repetitions=5 for medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/desktop/desktop_driver.h"
#include "engine/platform/desktop/virtual_display.h"
#include "engine/storage/preference_store.h"
#include "game/content/catalogue_loader.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_tile.h"
#include "game/scenes/game_scene.h"
#include "game/services/quillo_remote_config.h"

namespace {

using namespace facet;
using Clock = std::chrono::steady_clock;

constexpr int kFramesTimed = 30;

// The level with the most pixels of a catalogue.
int LargestLevel(const DiamondLevelDefinitions& levels) {
  int best = 0;
  int64_t most = -1;
  for (int i = 0; i < levels.Count(); ++i) {
    const auto& t = levels.diamondLevels[static_cast<size_t>(i)].texture;
    const int64_t n = t ? int64_t{t->Width()} * t->Height() : -1;
    if (n > most) {
      most = n;
      best = i;
    }
  }
  return best;
}

void BM_LevelFirstSecond(benchmark::State& state) {
  engine::log::SetConsole(false);
  std::string how;
  if (!engine::EnsureVirtualDisplay(&how)) {
    state.SkipWithError(("no display: " + how).c_str());
    return;
  }
  const CatalogueLoadResult catalogue = LoadCatalogueNamed(state.range(0) == 0 ? kQuickCatalogue : kSlowCatalogue);
  if (!catalogue.ok()) {
    state.SkipWithError(catalogue.error.c_str());
    return;
  }
  const int level = LargestLevel(catalogue.definitions);

  engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
  QuilloRemoteConfig::ResetForNewRun();
  engine::DesktopOptions o;
  o.width = 720;
  o.height = 1280;
  o.hidden = true;
  o.realClock = false;
  o.audio = false;
  engine::RuntimeOptions ro;
  ro.driver = engine::CreateDesktopDriver(o);
  auto rt = std::make_unique<engine::Runtime>(std::move(ro));
  engine::DesktopDriver* driver = engine::AsDesktopDriver(&rt->driver());
  std::string error;
  if (!rt->Open(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  rt->scenes().Register(1, "Gallery", [](engine::Scene&) {});
  rt->scenes().Register(2, "Game", [&](engine::Scene&) { BuildGameObjects(&catalogue.definitions); });

  std::vector<double> worstByFrame(kFramesTimed, 0.0);
  double worst = 0.0;
  for (auto _ : state) {
    // Each iteration opens the level afresh, as a first visit does.
    engine::Prefs().DeleteAll();
    DiamondData::SetNextLevelIndex(level);
    rt->scenes().LoadSceneNow(2);
    double slowest = 0.0;
    for (int f = 0; f < kFramesTimed; ++f) {
      const auto start = Clock::now();
      rt->Step();
      driver->WaitForGpu();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      slowest = std::max(slowest, ms);
      worstByFrame[static_cast<size_t>(f)] = std::max(worstByFrame[static_cast<size_t>(f)], ms);
    }
    worst = std::max(worst, slowest);
    state.SetIterationTime(slowest / 1000.0);
  }
  const auto& picture = catalogue.definitions.diamondLevels[static_cast<size_t>(level)].texture;
  state.counters["pixels"] = static_cast<double>(picture->Width() * picture->Height());
  state.counters["worst_ms"] = worst;
  for (int f : {0, 1, 2, 3, 5, 10, 29}) state.counters["frame" + std::to_string(f + 1) + "_ms"] = worstByFrame[static_cast<size_t>(f)];
  rt.reset();
  DiamondTile::ClearMaterials();
}
// 0: the quick catalogue's largest level; 1: the slow catalogue's.
BENCHMARK(BM_LevelFirstSecond)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
