// Canvas figures: build and restore of a picture with every pixel placed, memory per tile (as
// built, restored with every diamond, and painted section by section), and a frame of the canvas
// in Select_Section with nothing tapped.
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
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/services/ground/diamond_effect_manager.h"
#include "game/services/ground/particle_asset_pool.h"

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
    auto* pool = fx->AddComponent<ParticleAssetPool>();
    game = engine::GameObject::Create("Game")->AddComponent<DiamondGameManager>();
    auto* hud = engine::GameObject::Create("HUD")->AddComponent<DiamondUI>();
    canvas = engine::GameObject::Create("Canvas")->AddComponent<DiamondTexture>();
    CanvasLook::SetUpCanvas(*canvas);
    // Heard by the HUD and the controller, as in the game scene.
    canvas->palette.diamondModels = CanvasLook::DiamondTemplates();
    canvas->effects = effects;
    canvas->particlePool = pool;
    canvas->AddListener(hud, hud);
    canvas->AddListener(game, game);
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

// Bytes per tile of a 256 x 256 canvas (sections included, spread over the tiles), in three
// states: as built (every section covered), restored from a saved pixel order (every tile holding
// its diamond), and painted as a player does, one section after the other: the section is
// uncovered, its symbols shown and its first colour highlighted, then each tile gets its diamond
// (without bursts: those come from the shared particle pool, not from the tile).
//
// A canvas of the same size is built and dropped first, so that every state is measured alike:
// the process-wide object table then has its room already, and each state is charged exactly its
// live objects' entries (4 bytes each) on top of the heap bytes it holds.
double BytesPerTile(long long heapBefore, size_t objectsBefore, double tiles) {
  const double objects = static_cast<double>(engine::Object::LiveCount()) - static_cast<double>(objectsBefore);
  return (static_cast<double>(g_liveBytes.load() - heapBefore) + 4.0 * objects) / tiles;
}

void BM_MemoryPerTile(benchmark::State& st) {
  const int size = static_cast<int>(st.range(0));
  const double tiles = static_cast<double>(size) * size;
  double restored = 0.0, empty = 0.0, painted = 0.0;
  for (auto _ : st) {
    {
      Scene warmUp(size);
      warmUp.BuildAndRestore();
    }
    {
      Scene scene(size);
      scene.rt->Step();
      const long long before = g_liveBytes.load();
      const size_t objects = engine::Object::LiveCount();
      scene.canvas->Initialize(scene.picture);
      scene.game->saveData = DiamondSaveData();  // the record is not part of a tile
      scene.rt->Step();
      empty = BytesPerTile(before, objects, tiles);
      DiamondLevelState& state = scene.game->saveData.GetStateFor(scene.canvas->GetLevelID());
      for (int p = 0; p < size * size; ++p) state.AddPixelToOrder({p});
      scene.canvas->LoadState(state);
      scene.game->saveData = DiamondSaveData();
      scene.rt->Step();
      restored = BytesPerTile(before, objects, tiles);
    }
    {
      Scene scene(size);
      scene.rt->Step();
      const long long before = g_liveBytes.load();
      const size_t objects = engine::Object::LiveCount();
      scene.canvas->Initialize(scene.picture);
      scene.game->saveData = DiamondSaveData();
      DiamondUI* hud = DiamondUI::Instance();
      const std::vector<DiamondSection*> sections = scene.canvas->sections;
      for (DiamondSection* section : sections) {
        for (DiamondTile* tile : section->tiles) tile->ShowText();
        section->UncoverSection();
        section->SetHighlight(section->tiles.front()->color);
        scene.rt->Step();
        for (DiamondTile* tile : section->tiles) tile->AddDiamond(hud->GetDiamondForColor(tile->color).Instantiate(), true);
        section->StopTileHighlight();
        scene.rt->Step();
      }
      scene.rt->Step();
      painted = BytesPerTile(before, objects, tiles);
    }
  }
  st.counters["bytes_per_tile"] = restored;
  st.counters["bytes_per_empty_tile"] = empty;
  st.counters["bytes_per_painted_tile"] = painted;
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
