// Canvas figures: build and restore of a picture with every pixel placed, memory per tile with its
// diamond, and a frame of the canvas in Select_Section with nothing tapped.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/image/picture.h"
#include "engine/render/camera.h"
#include "engine/storage/preference_store.h"
#include "game/content/canvas_look.h"
#include "game/content/effect_sounds.h"
#include "game/flow/diamond_game_manager.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_save_data.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/services/diamond_effect_manager.h"
#include "game/services/particle_asset_pool.h"

// Live heap bytes, counted by usable block size (what the allocator really hands out).
static std::atomic<long long> g_liveBytes{0};

void* operator new(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  g_liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  g_liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

using namespace facet;

struct Scene {
  std::unique_ptr<engine::Runtime> rt;
  DiamondGameManager* game = nullptr;
  DiamondTexture* canvas = nullptr;
  engine::PicturePtr picture;

  explicit Scene(int size) {
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    rt = std::make_unique<engine::Runtime>();
    engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>()->isMain = true;
    engine::GameObject* fx = engine::GameObject::Create("Effects");
    fx->AddComponent<engine::AudioSource>();
    auto* effects = fx->AddComponent<DiamondEffectManager>();
    effects->effectMappings = EffectMappings();
    effects->material_Highlight = CanvasLook::HighlightMaterial();
    fx->AddComponent<ParticleAssetPool>();
    game = engine::GameObject::Create("Game")->AddComponent<DiamondGameManager>();
    engine::GameObject::Create("HUD")->AddComponent<DiamondUI>()->prefab_Diamonds = CanvasLook::DiamondTemplates();
    canvas = engine::GameObject::Create("Canvas")->AddComponent<DiamondTexture>();
    CanvasLook::SetUpCanvas(*canvas);
    canvas->tilesParent = &engine::GameObject::Create("Tiles")->transform();
    canvas->sectionsParent = &engine::GameObject::Create("Sections")->transform();
    picture = std::make_shared<engine::Picture>(size, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        picture->SetPixel(x, y, engine::Color::FromBytes(static_cast<uint8_t>((x / 16) * 40), static_cast<uint8_t>((y / 16) * 40), 128));
    picture->name = "bench";
  }
  ~Scene() {
    rt.reset();
    DiamondTile::ClearMaterials();
  }
  void BuildAndRestore() {
    canvas->Initialize(picture);
    DiamondLevelState& state = game->saveData.GetStateFor(canvas->GetLevelID());
    // Strokes of four, as the tool leaves them.
    const int count = picture->Width() * picture->Height();
    for (int p = 0; p < count; p += 4) state.AddPixelToOrder({p, p + 1, p + 2, p + 3});
    canvas->LoadState(state);
  }
};

void BM_BuildAndRestore(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  for (auto _ : st) {
    st.PauseTiming();
    auto scene = std::make_unique<Scene>(size);
    st.ResumeTiming();
    scene->BuildAndRestore();
    st.PauseTiming();
    scene.reset();
    st.ResumeTiming();
  }
  st.SetLabel(std::to_string(size) + "x" + std::to_string(size));
}
BENCHMARK(BM_BuildAndRestore)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_MemoryPerTile(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  const double tiles = static_cast<double>(size) * size;
  double perTile = 0.0, emptyTile = 0.0;
  for (auto _ : st) {
    Scene scene(size);
    scene.rt->Step();
    const long long before = g_liveBytes.load();
    scene.canvas->Initialize(scene.picture);
    scene.game->saveData = DiamondSaveData();  // the record is not part of a tile
    scene.rt->Step();
    emptyTile = static_cast<double>(g_liveBytes.load() - before) / tiles;
    DiamondLevelState& state = scene.game->saveData.GetStateFor(scene.canvas->GetLevelID());
    for (int p = 0; p < size * size; ++p) state.AddPixelToOrder({p});
    scene.canvas->LoadState(state);
    scene.game->saveData = DiamondSaveData();
    scene.rt->Step();
    perTile = static_cast<double>(g_liveBytes.load() - before) / tiles;
  }
  // Sections (1024 for 256 x 256) are included, spread over the tiles.
  st.counters["bytes_per_tile"] = perTile;
  st.counters["bytes_per_empty_tile"] = emptyTile;
}
BENCHMARK(BM_MemoryPerTile)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SelectSectionFrame(benchmark::State& st) {
  Scene scene(256);
  scene.canvas->Initialize(scene.picture);
  scene.game->SetState(DiamondGameState::Select_Section);
  for (int i = 0; i < 10; ++i) scene.rt->Step();
  for (auto _ : st) scene.rt->Step();
  st.SetLabel("65536 tiles, 1024 sections, whole frame");
}
BENCHMARK(BM_SelectSectionFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
