// A frame of the wax mini-game's scene as the player sees it while spreading, with the desktop
// front end under a virtual display (Xvfb + Mesa llvmpipe, the software renderer) at 720 x 1280:
// the character, its face, the hairs, the spatula and the interface, with a stroke in progress:
// every timed frame the finger moves on round the patch, the spatula follows it and the wax under
// the brush is pushed along and laid back onto the body (the mesh edited and uploaded again).
//
// Goal: BM_WaxSceneFrame/stroke:1 <= 33 ms per frame. BM_WaxSceneFrame/stroke:0 draws the same
// view with the finger resting (no edit), for comparison. Run with --benchmark_repetitions=5 for
// medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/desktop/desktop_driver.h"
#include "engine/render/camera.h"
#include "engine/storage/preference_store.h"
#include "game/scenes/wax_scene.h"
#include "game/wax/spread_client.h"
#include "game/wax/spread_core.h"
#include "game/wax/wax_manager.h"
#include "bench_window.h"

namespace {

using namespace engine;

void BM_WaxSceneFrame(benchmark::State& state) {
  log::SetConsole(false);
  InstallPrefs(PreferenceStore::OpenInMemory());
  std::string why;
  auto rt = OpenBenchWindow(false, &why);
  if (!rt) {
    state.SkipWithError(why.c_str());
    return;
  }
  DesktopDriver* driver = AsDesktopDriver(&rt->driver());
  facet::WaxManager* manager = facet::BuildWaxObjects();
  rt->Step();
  manager->ProgressState();  // on to spreading the wax: the first patch shows, the camera moves in
  for (int i = 0; i < 45; ++i) rt->Step();
  const facet::GameSubPhaseMapping* step = manager->currentPhase;
  facet::SpreadClient* wax = step ? step->client.Get() : nullptr;
  Camera* camera = Camera::main();
  if (!wax || !wax->Core() || !step->tool || !camera) {
    state.SkipWithError("no wax to spread");
    return;
  }
  // The finger goes down on the wax's centre and moves on round it, off the middle so that the
  // stroke always runs across the patch rather than back into it.
  const Vec2 centre(camera->WorldToScreenPoint(wax->transform().position()));
  const float radius = 70.0f;
  float angle = 0.0f;
  const auto finger = [&] { return centre + radius * Vec2(std::cos(angle), std::sin(angle)); };
  rt->input().InjectPointerMove(centre);
  rt->input().InjectPointerDown(centre);
  rt->Step();
  for (int i = 0; i < 10; ++i) {  // into the circle, untimed
    angle += 0.12f;
    rt->input().InjectPointerMove(centre + (static_cast<float>(i + 1) / 10.0f) * (finger() - centre));
    rt->Step();
  }
  driver->WaitForGpu();
  const MeshPtr mesh = wax->Core()->GetMesh();
  int64_t edited = 0, frames = 0;
  double inBrush = 0.0;
  const bool stroke = state.range(0) != 0;
  for (auto _ : state) {
    if (stroke) angle += 0.12f;
    rt->input().InjectPointerMove(finger());
    const uint64_t before = mesh->revision();
    StepDrawn(*rt, *driver);
    ++frames;
    if (mesh->revision() != before) {
      ++edited;
      inBrush += static_cast<double>(wax->radiusResult.size());
    }
  }
  const RenderStats& st = driver->stats();
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["triangles"] = st.triangles;
  // Share of the timed frames in which the stroke edited the wax, and the vertices it moved then.
  state.counters["edited_share"] = frames > 0 ? static_cast<double>(edited) / static_cast<double>(frames) : 0.0;
  state.counters["in_brush"] = edited > 0 ? inBrush / static_cast<double>(edited) : 0.0;
}
BENCHMARK(BM_WaxSceneFrame)->ArgName("stroke")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
