// A frame of the wax mini-game's scene with the desktop front end under a virtual display (Xvfb +
// Mesa llvmpipe, the software renderer) at 720 x 1280: the character, its face, the hairs, the
// wax being spread, the spatula and the interface.
//
// Goal: BM_WaxSceneFrame <= 33 ms per frame. Run with --benchmark_repetitions=5 for medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/desktop/desktop_driver.h"
#include "engine/platform/desktop/virtual_display.h"
#include "engine/storage/preference_store.h"
#include "game/scenes/wax_scene.h"
#include "game/wax/wax_manager.h"
#include "drawn_frame.h"

namespace {

using namespace engine;

void BM_WaxSceneFrame(benchmark::State& state) {
  log::SetConsole(false);
  std::string how;
  if (!EnsureVirtualDisplay(&how)) {
    state.SkipWithError("no display");
    return;
  }
  InstallPrefs(PreferenceStore::OpenInMemory());
  DesktopOptions o;
  o.width = 720;
  o.height = 1280;
  o.hidden = true;
  o.realClock = false;
  o.audio = false;
  RuntimeOptions ro;
  ro.driver = CreateDesktopDriver(o);
  auto rt = std::make_unique<Runtime>(std::move(ro));
  DesktopDriver* driver = AsDesktopDriver(&rt->driver());
  std::string error;
  if (!rt->Open(&error)) {
    state.SkipWithError("the desktop front end did not open");
    return;
  }
  facet::WaxManager* manager = facet::BuildWaxObjects();
  rt->Step();
  manager->ProgressState();  // on to spreading the wax: the first patch shows, the camera moves in
  for (int i = 0; i < 45; ++i) rt->Step();
  driver->WaitForGpu();
  for (auto _ : state) StepDrawn(*rt, *driver);
  const RenderStats& st = driver->stats();
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["triangles"] = st.triangles;
}
BENCHMARK(BM_WaxSceneFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
