// Ray casts into 65,536 box colliders laid out as a 256 x 256 grid of tiles (goal: <= 2 us per
// ray), and the per-frame cost of polling the colliders' poses.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace {

constexpr int kSide = 256;

// The runtime is the first member, so it exists before the constructor's body creates objects and
// is destroyed after the other members.
struct Grid {
  engine::Runtime rt;
  std::vector<engine::GameObject*> tiles;
  engine::Camera* camera = nullptr;

  explicit Grid(const engine::Vec3& cameraEuler) {
    engine::GameObject* root = engine::GameObject::Create("canvas");
    tiles.reserve(kSide * kSide);
    // Tiles are stored row by row, one unit apart: index z * 256 + x, so tiles[257] stands at x =
    // 1, z = 1.
    for (int z = 0; z < kSide; ++z)
      for (int x = 0; x < kSide; ++x) {
        engine::GameObject* t = engine::GameObject::Create("tile", &root->transform());
        t->transform().SetLocalPosition(engine::Vec3(x, 0, z));
        t->AddComponent<engine::BoxCollider>(engine::Vec3(0.9f, 0.1f, 0.9f));
        tiles.push_back(t);
      }
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->transform().SetEulerAngles(cameraEuler);
    // The rotation is set first because forward() depends on it. Backing off 300 units along the
    // view keeps the point (128, 0, 128) on the camera's axis at any angle.
    cam->transform().SetPosition(engine::Vec3(kSide / 2.0f, 0, kSide / 2.0f) - cam->transform().forward() * 300.0f);
    camera = cam->AddComponent<engine::Camera>();
    // The ray benchmarks never step the runtime, so the poses are synced here by hand before the
    // first cast.
    engine::Physics().SyncTransforms();
  }
};

void RunRays(benchmark::State& state, const engine::Vec3& euler) {
  Grid grid(euler);
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> ux(0.0f, 540.0f), uy(0.0f, 960.0f);
  std::vector<engine::Ray> rays;
  // The rays are made before the timed loop from a fixed seed, so only the casts are measured and
  // the screen points repeat from run to run.
  for (int i = 0; i < 4096; ++i) rays.push_back(grid.camera->ScreenPointToRay(engine::Vec2(ux(rng), uy(rng))));
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    // The mask wraps the index because 4096 is a power of two: cast 4096 uses ray 0 again. A
    // different ray count needs a matching mask.
    auto hit = engine::Physics().Raycast(rays[i++ & 4095]);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_RaycastGridFromAbove(benchmark::State& state) { RunRays(state, engine::Vec3(90, 0, 0)); }
void BM_RaycastGridSlanted(benchmark::State& state) { RunRays(state, engine::Vec3(40, 30, 0)); }

// One frame's pose poll when a number of tiles moved (state.range(0) of them).
void BM_SyncTransforms(benchmark::State& state) {
  Grid grid(engine::Vec3(90, 0, 0));
  const int moved = static_cast<int>(state.range(0));
  float y = 0.0f;
  for (auto _ : state) {
    state.PauseTiming();
    // The height flips between 0 and 0.01, so the chosen tiles really change pose in every
    // iteration.
    y = y == 0.0f ? 0.01f : 0.0f;
    for (int i = 0; i < moved; ++i) {
      // The stride of 97 spreads the moved tiles over the grid. It shares no factor with 65,536,
      // so no tile is picked twice: i = 676 gives 65,572, which wraps to 36.
      engine::Transform& t = grid.tiles[static_cast<size_t>(i) * 97 % grid.tiles.size()]->transform();
      engine::Vec3 p = t.localPosition();
      t.SetLocalPosition(engine::Vec3(p.x, y, p.z));
    }
    state.ResumeTiming();
    engine::Physics().SyncTransforms();
  }
}

}  // namespace

BENCHMARK(BM_RaycastGridFromAbove);
BENCHMARK(BM_RaycastGridSlanted);
// Arg 0 shows what the poll costs when no tile has moved.
BENCHMARK(BM_SyncTransforms)->Arg(0)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
