// The game's drills on the software renderer (Mesa llvmpipe under a virtual display) at 720 x
// 1280, and the still of a finished painting drawn without a display.
//
// Goals: BM_DrillCanvasFramed (16,384 tiles, the whole canvas framed) <= 33 ms per frame;
// BM_DrillSectionZoomed (a zoomed-in part of that canvas, at least 1,024 drills in full detail)
// <= 33 ms per frame; BM_PaintingStill (facet --render-painting of an 80 x 64 level at S = 1280,
// everything but the process start) <= 2 s of wall time. Run with --benchmark_repetitions=5 for
// medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/platform/desktop/desktop_driver.h"
#include "engine/platform/desktop/surfaceless_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render.h"
#include "game/content/canvas_look.h"
#include "game/gallery/painting_still.h"
#include "game/level/diamond_tile.h"
#include "bench_window.h"

namespace {

using namespace engine;
using facet::CanvasLook;

constexpr int kSide = 128;  // tiles across and down
constexpr int kColours = 12;

/// The game's view: straight down, screen-up -z, tilted 12 degrees as the game's camera is.
Quat GameView() {
  const glm::mat3 m(Vec3(-1, 0, 0), Vec3(0, 0, -1), Vec3(0, -1, 0));
  return glm::quat_cast(m) * glm::angleAxis(glm::radians(-12.0f), Vec3(1, 0, 0));
}

struct DrillCanvas {
  DrillCanvas() {
    std::string why;
    rt = OpenBenchWindow(false, &why);
    ok = rt != nullptr;
    if (!ok) {
      std::fprintf(stderr, "*** %s ***\n", why.c_str());
      return;
    }
    driver = AsDesktopDriver(&rt->driver());
    GameObject* camObject = GameObject::Create("Main Camera");
    camera = camObject->AddComponent<Camera>();
    camera->isMain = true;
    camera->fieldOfView = 40.0f;
    camera->farClipPlane = 400.0f;
    CanvasLook::AddLights();
    const std::vector<Template> drills = CanvasLook::DiamondTemplates();
    const float s = CanvasLook::kTileScale;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const int colour = (x * 7 + y * 3) % kColours;
        const Color c(0.1f + 0.8f * ((colour * 37) % 11) / 10.0f, 0.1f + 0.8f * ((colour * 17) % 7) / 6.0f,
                      0.1f + 0.8f * ((colour * 29) % 5) / 4.0f, 1.0f);
        GameObject* drill = drills[static_cast<size_t>(colour) % drills.size()].Instantiate();
        centres.emplace_back((x - kSide * 0.5f + 0.5f) * s, 0.05f, (y - kSide * 0.5f + 0.5f) * s);
        drill->transform().SetPosition(centres.back());
        auto* r = drill->GetComponentInChildren<MeshRenderer>();
        r->SetMaterial(facet::DiamondTile::GetMaterialForColor(c, r->material()));
      }
    }
  }
  ~DrillCanvas() { facet::DiamondTile::ClearMaterials(); }
  /// Looks at the canvas's centre from `distance` along the game's view.
  void Frame(float distance) {
    const Quat view = GameView();
    camera->transform().SetPositionAndRotation(Vec3(0, 0.05f, 0) - view * Vec3(0, 0, 1) * distance, view);
    StepDrawn(*rt, *driver);
    const Vec4 rect = camera->pixelRect();
    inView = 0;
    for (const Vec3& c : centres) {
      const Vec3 p = camera->WorldToScreenPoint(c);
      if (p.z > 0 && p.x >= 0 && p.y >= 0 && p.x < rect.z && p.y < rect.w) ++inView;
    }
  }
  bool ok = false;
  std::unique_ptr<Runtime> rt;
  DesktopDriver* driver = nullptr;
  Camera* camera = nullptr;
  std::vector<Vec3> centres;
  int inView = 0;  ///< drills whose centre lies on the screen
};

// in_view: drills whose centre is on the screen; drawn and full_detail count whole cells of the
// renderer's batches, some of which lie partly outside the view.
void Report(benchmark::State& state, const RenderStats& st, int inView) {
  state.counters["in_view"] = inView;
  state.counters["drawn"] = st.instances;
  state.counters["full_detail"] = st.instances - st.lowDetail;
  state.counters["triangles"] = st.triangles;
  state.counters["draw_calls"] = st.drawCalls;
}

void RunFrames(benchmark::State& state, float distance) {
  log::SetConsole(false);
  DrillCanvas canvas;
  if (!canvas.ok) {
    state.SkipWithError("no display");
    return;
  }
  canvas.Frame(distance);
  for (auto _ : state) StepDrawn(*canvas.rt, *canvas.driver);
  Report(state, canvas.driver->stats(), canvas.inView);
}

// The canvas is 12.8 units across; its width fills the portrait view from about 32 units.
void BM_DrillCanvasFramed(benchmark::State& state) { RunFrames(state, 32.0f); }
BENCHMARK(BM_DrillCanvasFramed)->Unit(benchmark::kMillisecond)->Iterations(30);

// Close enough that every drill in view is within the full-detail distance (8 units; the top of
// the tilted view is the farthest, at about 7.7) while some 1,300 drills are in view.
void BM_DrillSectionZoomed(benchmark::State& state) { RunFrames(state, 6.5f); }
BENCHMARK(BM_DrillSectionZoomed)->Unit(benchmark::kMillisecond)->Iterations(30);


void BM_PaintingStill(benchmark::State& state) {
  log::SetConsole(false);
  InstallSurfacelessRenderer();
  const std::string out = (std::filesystem::temp_directory_path() / "facet_bench_still.png").string();
  for (auto _ : state) {
    std::ostringstream o, e;
    if (facet::RunRenderPainting("city_skyline", 1280, out, o, e) != 0) {
      state.SkipWithError(e.str().c_str());
      break;
    }
  }
  std::filesystem::remove(out);
}
BENCHMARK(BM_PaintingStill)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
