// Rendering a full canvas with the desktop front end under a virtual display (Xvfb + Mesa
// llvmpipe): one faceted gem per tile, 8 colours x 3 gem shapes, instanced materials, a
// low-detail shape beyond 60 units, the whole canvas framed at 720 x 1280.
//
// Goals: BM_FullCanvasFrame/128 (16,384 tiles) <= 33 ms per frame; BM_CullAndSubmit/256
// (65,536 tiles) <= 1 ms of CPU per frame; draw_calls bounded by colours x shapes + a constant.
// Run with --benchmark_repetitions=5 for medians.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/platform/desktop/desktop_driver.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "bench_window.h"

namespace {

using namespace engine;

constexpr int kColours = 8;
constexpr int kShapes = 3;

/// A faceted gem with `sides` sides facing -Z (towards the camera): table, crown and pavilion.
MeshPtr Gem(int sides, bool lowDetail) {
  std::vector<Vec3> p;
  std::vector<std::vector<uint32_t>> facets;
  const float pi = 3.14159265f;
  auto ring = [&](float radius, float z) {
    for (int i = 0; i < sides; ++i) {
      const float a = 2 * pi * i / sides + pi / sides;
      p.push_back(Vec3(radius * std::cos(a), radius * std::sin(a), z));
    }
  };
  if (lowDetail) {
    // The girdle outline as one flat cap: a handful of triangles.
    ring(0.45f, -0.1f);
    std::vector<uint32_t> cap;
    for (int i = 0; i < sides; ++i) cap.push_back(static_cast<uint32_t>(i));
    facets.push_back(cap);
  } else {
    ring(0.28f, -0.25f);  // table
    ring(0.45f, -0.1f);   // girdle
    p.push_back(Vec3(0, 0, 0.3f));  // culet
    const auto n = static_cast<uint32_t>(sides);
    std::vector<uint32_t> table;
    for (uint32_t i = 0; i < n; ++i) table.push_back(i);
    facets.push_back(table);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t j = (i + 1) % n;
      facets.push_back({i, j, n + j, n + i});
      facets.push_back({n + i, n + j, 2 * n});
    }
  }
  // Wind every facet clockwise seen from outside (its normal pointing away from the centre).
  const Vec3 centre(0.0f);
  for (auto& f : facets) {
    const Vec3 n = glm::cross(p[f[1]] - p[f[0]], p[f[2]] - p[f[0]]);
    Vec3 mid(0);
    for (uint32_t i : f) mid += p[i];
    mid /= static_cast<float>(f.size());
    const Vec3 outward = lowDetail ? Vec3(0, 0, -1) : mid - centre;
    if (glm::dot(n, outward) < 0) std::reverse(f.begin(), f.end());
  }
  return Mesh::CreateFaceted(p, facets, lowDetail ? "gem-low" : "gem");
}

struct CanvasScene {
  explicit CanvasScene(int side) {
    std::string why;
    rt = OpenBenchWindow(false, &why);
    ok = rt != nullptr;
    if (!ok) {
      std::fprintf(stderr, "*** %s ***\n", why.c_str());
      return;
    }
    driver = AsDesktopDriver(&rt->driver());
    // Frame the whole canvas: its width fills the portrait view.
    GameObject* camObject = GameObject::Create("Main Camera");
    Camera* cam = camObject->AddComponent<Camera>();
    cam->isMain = true;
    cam->farClipPlane = 5000;
    const float halfHeight = side * 0.5f * 1280.0f / 720.0f * 1.02f;
    camObject->transform().SetPosition(Vec3(0, 0, -halfHeight / std::tan(glm::radians(cam->fieldOfView * 0.5f))));
    GameObject* light = GameObject::Create("Light");
    light->transform().SetRotation(QuatFromEulerDegrees(Vec3(30, 20, 0)));
    light->AddComponent<Light>(LightType::Directional);

    MeshPtr shapes[kShapes] = {Gem(8, false), Gem(6, false), Gem(4, false)};
    MeshPtr low[kShapes] = {Gem(8, true), Gem(6, true), Gem(4, true)};
    MaterialPtr materials[kColours];
    for (int c = 0; c < kColours; ++c) {
      materials[c] = Material::Create(ShaderKind::Lit, "gem" + std::to_string(c));
      materials[c]->SetColor(Color(0.3f + 0.7f * ((c >> 0) & 1), 0.3f + 0.7f * ((c >> 1) & 1), 0.3f + 0.7f * ((c >> 2) & 1), 1));
      materials[c]->SetFloat("_Glossiness", 0.85f);
      materials[c]->SetFloat("_SpecularStrength", 0.8f);
      materials[c]->SetEnableInstancing(true);
    }
    GameObject* root = GameObject::Create("Canvas");
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        GameObject* tile = GameObject::Create("Tile", &root->transform());
        tile->transform().SetLocalPosition(Vec3(x - side * 0.5f + 0.5f, y - side * 0.5f + 0.5f, 0));
        const int colour = (x * 7 + y * 3) % kColours;
        const int shape = (x + 2 * y) % kShapes;
        auto* r = tile->AddComponent<MeshRenderer>(shapes[shape], materials[colour]);
        r->SetLod(low[shape], 60.0f);
      }
    }
    rt->Step();  // uploads and first-frame work
    driver->WaitForGpu();
  }
  bool ok = false;
  std::unique_ptr<Runtime> rt;
  DesktopDriver* driver = nullptr;
};

void BM_FullCanvasFrame(benchmark::State& state) {
  log::SetConsole(false);
  CanvasScene scene(static_cast<int>(state.range(0)));
  if (!scene.ok) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) StepDrawn(*scene.rt, *scene.driver);
  const RenderStats& st = scene.driver->stats();
  state.counters["tiles"] = static_cast<double>(st.instances + st.culled);
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["triangles"] = st.triangles;
  state.counters["low_detail"] = st.lowDetail;
  state.counters["cull_ms"] = st.cpuCullMs;
  state.counters["scene_pass_ms"] = st.cpuSubmitMs;
}
BENCHMARK(BM_FullCanvasFrame)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_CullAndSubmit(benchmark::State& state) {
  log::SetConsole(false);
  CanvasScene scene(static_cast<int>(state.range(0)));
  if (!scene.ok) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) {
    engine::NoteVisibleChange();
    scene.driver->RedrawWhole();
    scene.rt->Step();
    // Timed: the CPU work of gathering, culling, choosing detail levels and batching the tiles
    // into per-group instance lists. The whole scene pass (with the upload and the driver's draw
    // calls, in which a software renderer also shades vertices) is the scene_pass_ms counter.
    state.SetIterationTime(scene.driver->stats().cpuCullMs / 1000.0);
    scene.driver->WaitForGpu();
  }
  state.counters["draw_calls"] = scene.driver->stats().drawCalls;
  state.counters["instances"] = scene.driver->stats().instances;
  state.counters["scene_pass_ms"] = scene.driver->stats().cpuSubmitMs;
}
// A fixed count of frames: with manual time a minimum time would mean thousands of full frames.
BENCHMARK(BM_CullAndSubmit)->Arg(256)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
