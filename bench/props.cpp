// The props' per-frame and start-up costs: a ShapesMorpher frame on a 2,000-vertex nail while the
// finger drags over it (goal: <= 0.5 ms), and the marbled Ink on a 512 x 512 texture (goal:
// <= 50 ms).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/prop_meshes.h"
#include "game/wax/props/ink.h"
#include "game/wax/props/shapes_morpher.h"

namespace {

// Each timed iteration projects the next finger position, injects the move and steps the runtime
// once. The check that restarts the morph is timed too, since nothing pauses the clock.
void BM_ShapesMorpherDragFrame(benchmark::State& state) {
  engine::Runtime rt;
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->isMain = true;
  camera->fieldOfView = 40.0f;
  cam->transform().SetPosition(engine::Vec3(0.0f, 3.7f, -1.75f));
  cam->transform().LookAt(engine::Vec3(0.0f, 0.42f, 0.42f));

  // 40 times 50 gives the 2,000 vertices aimed for; the vertices counter below reports the real
  // number.
  const std::vector<engine::MeshPtr> shapes = facet::prop_meshes::NailShapes(40, 50);
  engine::GameObject* nail = engine::GameObject::Create("Nail");
  // The renderer gets a clone, so the mesh on show is not the same object as the first entry in
  // the morpher's shape list.
  nail->AddComponent<engine::MeshRenderer>(shapes.front()->Clone());
  nail->AddComponent<engine::MeshCollider>()->SetMesh(*shapes.front());
  auto* morpher = nail->AddComponent<facet::ShapesMorpher>();
  morpher->_interpolatedMeshes = shapes;
  morpher->_falloffRadius = 0.42f;
  morpher->_horizontalStrength = morpher->_verticalStrength = 0.001f;
  // The morpher's fields must be set before this first step, and morphedMesh() is read only after
  // it.
  rt.Step();
  state.counters["vertices"] = static_cast<double>(morpher->morphedMesh()->vertexCount());

  // A slow drag to and fro along the nail's middle.
  auto screen = [&](float z) {
    const engine::Vec3 s = camera->WorldToScreenPoint(engine::Vec3(0.0f, 0.45f, z));
    return engine::Vec2(s.x, s.y);
  };
  engine::Input& input = rt.input();
  input.InjectPointerDown(screen(0.1f));
  rt.Step();
  int frame = 0;
  for (auto _ : state) {
    // The sine is mapped to 0..1, so z swings between 0.1 and 0.4, and one round trip takes about
    // 42 frames (2 pi / 0.15). Frame 0 starts at 0.25.
    const float z = 0.1f + 0.3f * (0.5f + 0.5f * std::sin(static_cast<float>(frame++) * 0.15f));
    input.InjectPointerMove(screen(z));
    rt.Step();
    // Once the shape is nearly done or completing by itself, the progress of every point is zeroed
    // and the flag cleared, so later frames go on measuring the drag. The map's keys stay in
    // place.
    if (morpher->_isAutocompleting || morpher->CalculatePercantage() > 0.8f) {
      for (auto& [k, p] : morpher->_pointsNormalizedPos) p = engine::Vec3(0.0f);
      morpher->_isAutocompleting = false;
    }
  }
  benchmark::DoNotOptimize(morpher->CalculatePercantage());
}
BENCHMARK(BM_ShapesMorpherDragFrame)->Unit(benchmark::kMillisecond);

void BM_InkMarble512(benchmark::State& state) {
  // A fixed seed outside the loop starts every run from the same generator state.
  engine::Random random(1);
  for (auto _ : state) {
    engine::PicturePtr sheet = facet::PaintMarbledInk(512, 512, random);
    benchmark::DoNotOptimize(sheet);
  }
}
BENCHMARK(BM_InkMarble512)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
