// The first second of a level as the player sees it: the game scene opened on a catalogue level
// with the desktop front end under a virtual display (Xvfb + Mesa llvmpipe, 720 x 1280), then
// 30 frames on the fixed 1/30 s clock, each timed whole (game work, drawing and the GPU's
// finish). The scene load is asked for as the gallery's tap asks for it, so it takes effect at the
// end of the first timed frame, which draws the new scene; the scenes' own start (the canvas
// build) runs in the second. The manual time of an iteration is its slowest frame.
//
// Every iteration starts in the real gallery scene (untimed: it is built and shown for a second,
// as a player looks at it before tapping a picture), so that the level opens after what a run
// has done before it: the gallery's own drawing and its sounds. The services are set up as the
// start-up scene sets them up, with the benchmark's catalogue as the one the gallery shows.
//
// Counters: worst_ms and frameN_ms are the slowest over the iterations; frame1_* and frame2_*
// split the slowest first and second frames into the game's work (the frame's work less its
// drawing), the drawing on the CPU and the wait for the GPU's finish; drawn is the fewest frames
// drawn in an iteration (30: no frame was a still one that reused the last picture);
// cpu_ms_per_frame is the CPU time of all the process's threads (the software renderer's workers
// too) per timed frame, the median over the iterations: the work done, which the machine's load
// sways far less than the wall-clock times.
//
// Goal: every frame of the first second under 50 ms (BM_LevelFirstSecond <= 50 ms for each
// catalogue's largest level; Release build). Run with --benchmark_repetitions=5 for medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench_window.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/desktop/desktop_driver.h"
#include "engine/storage/preference_store.h"
#include "game/content/catalogue_loader.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/flow/diamond_game_manager.h"
#include "game/scenes/gallery_scene.h"
#include "game/scenes/game_scene.h"
#include "game/services/quillo_manager.h"
#include "game/services/quillo_remote_config.h"
#include "game/services/vexa.h"

namespace {

using namespace facet;
using Clock = std::chrono::steady_clock;

constexpr int kFramesTimed = 30;

/// Frames the gallery shows before each level opens (one second).
constexpr int kGalleryFrames = 30;

/// CPU time of every thread of the process (the software renderer's workers too), in ms.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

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
  const CatalogueLoadResult catalogue = LoadCatalogueNamed(state.range(0) == 0 ? kQuickCatalogue : kSlowCatalogue);
  if (!catalogue.ok()) {
    state.SkipWithError(catalogue.error.c_str());
    return;
  }
  const int level = LargestLevel(catalogue.definitions);
  const auto& picture = catalogue.definitions.diamondLevels[static_cast<size_t>(level)].texture;
  const int64_t pixels = int64_t{picture->Width()} * picture->Height();

  engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
  QuilloRemoteConfig::ResetForNewRun();
  std::string why;
  auto rt = OpenBenchWindow(false, &why);
  if (!rt) {
    state.SkipWithError(why.c_str());
    return;
  }
  engine::DesktopDriver* driver = engine::AsDesktopDriver(&rt->driver());
  // The services as the start-up scene leaves them: kept over scene loads, the catalogue loaded.
  rt->Get<VexaManager>().Initialize();
  engine::GameObject* services = engine::GameObject::Create("Services");
  QuilloManager* quillo = services->AddComponent<QuilloManager>();
  quillo->SetEnabled(false);
  quillo->levels_Fast = catalogue.definitions;
  rt->scenes().DontDestroyOnLoad(services);
  rt->scenes().Register(1, "Gallery", BuildGalleryScene);
  rt->scenes().Register(2, "Game", BuildGameScene);

  struct Split {
    double total = 0, game = 0, render = 0, gpu = 0;
  };
  std::vector<double> worstByFrame(kFramesTimed, 0.0);
  Split worstFirst, worstSecond;
  double worst = 0.0;
  int fewestDrawn = kFramesTimed;
  std::vector<double> cpuPerFrame;
  for (auto _ : state) {
    // Each iteration opens the level afresh from the gallery, as a first visit does.
    engine::Prefs().DeleteAll();
    rt->scenes().LoadSceneNow(1);
    for (int f = 0; f < kGalleryFrames; ++f) StepDrawn(*rt, *driver);
    DiamondData::SetNextLevelIndex(level);
    rt->scenes().LoadScene(2);
    double slowest = 0.0;
    const int64_t drawnBefore = driver->framesDrawn();
    const double cpuBefore = ProcessCpuMs();
    for (int f = 0; f < kFramesTimed; ++f) {
      const auto start = Clock::now();
      rt->Step();
      const auto stepped = Clock::now();
      driver->WaitForGpu();
      const auto finished = Clock::now();
      Split split;
      split.total = std::chrono::duration<double, std::milli>(finished - start).count();
      split.gpu = std::chrono::duration<double, std::milli>(finished - stepped).count();
      split.render = driver->stats().cpuRenderMs;
      split.game = split.total - split.gpu - split.render;
      if (f == 0 && split.total > worstFirst.total) worstFirst = split;
      if (f == 1 && split.total > worstSecond.total) worstSecond = split;
      slowest = std::max(slowest, split.total);
      worstByFrame[static_cast<size_t>(f)] = std::max(worstByFrame[static_cast<size_t>(f)], split.total);
    }
    // The level that opened must be the one asked for (the next-level rule could pass it over).
    const DiamondTexture* canvas = DiamondGameManager::Instance() ? DiamondGameManager::Instance()->Texture() : nullptr;
    if (!canvas || int64_t{canvas->GetWidth()} * canvas->GetHeight() != pixels) {
      state.SkipWithError("the game scene did not open the largest level");
      break;
    }
    cpuPerFrame.push_back((ProcessCpuMs() - cpuBefore) / kFramesTimed);
    fewestDrawn = std::min(fewestDrawn, static_cast<int>(driver->framesDrawn() - drawnBefore));
    worst = std::max(worst, slowest);
    state.SetIterationTime(slowest / 1000.0);
  }
  state.counters["pixels"] = static_cast<double>(pixels);
  state.counters["worst_ms"] = worst;
  for (int f : {0, 1, 2, 3, 5, 10, 29}) state.counters["frame" + std::to_string(f + 1) + "_ms"] = worstByFrame[static_cast<size_t>(f)];
  state.counters["frame1_game_ms"] = worstFirst.game;
  state.counters["frame1_render_ms"] = worstFirst.render;
  state.counters["frame1_gpu_ms"] = worstFirst.gpu;
  state.counters["frame2_game_ms"] = worstSecond.game;
  state.counters["frame2_render_ms"] = worstSecond.render;
  state.counters["frame2_gpu_ms"] = worstSecond.gpu;
  state.counters["drawn"] = fewestDrawn;
  std::sort(cpuPerFrame.begin(), cpuPerFrame.end());
  if (!cpuPerFrame.empty()) state.counters["cpu_ms_per_frame"] = cpuPerFrame[cpuPerFrame.size() / 2];
  rt.reset();
  DiamondTile::ClearMaterials();
}
// 0: the quick catalogue's largest level; 1: the slow catalogue's.
BENCHMARK(BM_LevelFirstSecond)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
