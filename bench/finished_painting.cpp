// The finished painting: the view's frame with a fully grown mosaic, drawn by the desktop front
// end under a virtual display (Xvfb + Mesa llvmpipe) at 720 x 1280, in the real game scene (the
// canvas sunk away and switched off, the HUD faded, the view's controls on top); and the wall time
// of writing a time-lapse (drawing and encoding its frames on the worker thread).
//
// Goals: BM_FinishedViewFrame/64 (4,096 diamonds) <= 33 ms per frame; BM_TimelapseExport/64 (a
// 15 s video) <= 10 s of wall time. Run with --benchmark_repetitions=5 for medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/image/picture.h"
#include "engine/platform/desktop/desktop_driver.h"
#include "engine/platform/desktop/virtual_display.h"
#include "engine/storage/preference_store.h"
#include "game/flow/diamond_game_manager.h"
#include "game/gallery/diamond_completed_painting.h"
#include "game/gallery/diamond_finished_view.h"
#include "game/gallery/timelapse_export.h"
#include "game/gallery/timelapse_script.h"
#include "game/level/diamond_level_definitions.h"
#include "game/level/diamond_save_data.h"
#include "game/level/diamond_tile.h"
#include "game/scenes/game_scene.h"
#include "game/services/quillo_remote_config.h"
#include "drawn_frame.h"

namespace {

using namespace facet;

/// A picture of many colours in 8 x 8 blocks with a gradient, as level pictures are.
engine::PicturePtr Picture(int side) {
  auto p = std::make_shared<engine::Picture>(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int k = x / 8 + 3 * (y / 8);
      p->SetPixel(x, y, engine::Color(0.1f + 0.1f * (k % 8), 0.9f - 0.1f * (k % 8), 0.3f + 0.05f * (k % 5), 1.0f));
    }
  p->name = "bench";
  return p;
}

void BM_FinishedViewFrame(benchmark::State& state) {
  engine::log::SetConsole(false);
  std::string how;
  if (!engine::EnsureVirtualDisplay(&how)) {
    state.SkipWithError(("no display: " + how).c_str());
    return;
  }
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
  std::string error;
  if (!rt->Open(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::DesktopDriver* driver = engine::AsDesktopDriver(&rt->driver());
  DiamondLevelDefinitions levels;
  levels.diamondLevels.push_back(DiamondLevel(Picture(static_cast<int>(state.range(0)))));
  BuildGameObjects(&levels);
  rt->Step();
  DiamondFinishedView* view = DiamondFinishedView::Instance();
  view->Open(false);
  view->SkipGrowth();
  for (int i = 0; i < 40; ++i) rt->Step();  // the canvas sinks away and stops drawing
  driver->WaitForGpu();
  for (auto _ : state) StepDrawn(*rt, *driver);
  state.counters["diamonds"] = static_cast<double>(view->Mosaic()->PlacedCount());
  state.counters["draw_calls"] = driver->stats().drawCalls;
  state.counters["triangles"] = driver->stats().triangles;
  state.counters["low_detail"] = driver->stats().lowDetail;
  rt.reset();
  DiamondTile::ClearMaterials();
}
BENCHMARK(BM_FinishedViewFrame)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_TimelapseExport(benchmark::State& state) {
  engine::log::SetConsole(false);
  const int side = static_cast<int>(state.range(0));
  const engine::PicturePtr picture = Picture(side);
  DiamondLevelState level("bench");
  level.SetLevelDimensions(side / 8, side / 8, 8, 8);
  for (int p = 0; p < side * side; ++p) level.AddPixelToOrder({p});
  level.SetCompleted(true);
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "facet_bench_timelapse.mp4";
  int frames = 0;
  for (auto _ : state) {
    TimelapseScript script;
    std::string error;
    if (!BuildTimelapseScript(*picture, level, &script, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    frames = script.frameCount;
    TimelapseExport exporter;
    exporter.Start(std::move(script), file);
    exporter.Wait();
    if (!exporter.Succeeded()) {
      state.SkipWithError(exporter.Error().c_str());
      return;
    }
  }
  state.counters["video_seconds"] = frames / 30.0;
  std::error_code ec;
  std::filesystem::remove(file, ec);
}
BENCHMARK(BM_TimelapseExport)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
