// The gallery over a shipped catalogue, every level in progress (so that every thumbnail makes
// a mask): the first frame (scene build, validation, all buttons, layout and scroll), the frames
// until every thumbnail is ready, and the heap after repeated visits.
// Goals: first frame at most 50 ms; thumbnails ready within their delays (level i after
// i x 0.01 s); no heap growth over 20 visits.
// The timed runs leave to an empty scene 2, so that tearing the game down is not timed as the
// gallery's first frame. The heap runs leave to the real game scene and step it once, as a
// player does, so that what the round trip keeps shows (in the gallery, the game or the
// engine). The heap is the bytes of the blocks still allocated (counted exactly, see
// live_heap.h); the 60- and 200-visit runs show that nothing builds up slowly either. The
// allocator's own in-use figure is reported beside it: it also counts freed blocks the
// allocator keeps cached, so it moves by a few hundred bytes with no block kept.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/preference_store.h"
#include "game/content/catalogue_loader.h"
#include "game/gallery/diamond_level_select_button.h"
#include "game/gallery/diamond_level_select_ui.h"
#include "game/level/diamond_data.h"
#include "game/scenes/gallery_scene.h"
#include "game/scenes/game_scene.h"
#include "game/services/quillo_manager.h"
#include "game/services/quillo_remote_config.h"
#include "game/services/vexa.h"
#include "live_heap.h"

namespace {

using namespace facet;

struct GalleryRig {
  engine::Runtime rt;
  QuilloManager* quillo = nullptr;

  GalleryRig(std::string_view catalogueName, bool realGame) {
    engine::log::SetConsole(false);
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    QuilloRemoteConfig::ResetForNewRun();
    VexaConfig config;
    config.banner = false;
    config.ads = VexaAdAvailability::Never;
    rt.Get<VexaManager>().Configure(config);
    rt.Get<VexaManager>().Initialize();
    engine::GameObject* services = engine::GameObject::Create("Services");
    quillo = services->AddComponent<QuilloManager>();
    quillo->SetEnabled(false);
    quillo->levels_Fast = LoadCatalogueNamed(catalogueName).definitions;
    rt.scenes().DontDestroyOnLoad(services);
    rt.scenes().Register(1, "Gallery", BuildGalleryScene);
    if (realGame)
      rt.scenes().Register(2, "Game", BuildGameScene);
    else
      rt.scenes().Register(2, "Game", [](engine::Scene&) {});

    // Every level laid out as one section with every other pixel placed.
    DiamondSaveData save;
    for (const DiamondLevel& level : quillo->levels_Fast.diamondLevels) {
      DiamondLevelState& s = save.GetStateFor(level.LevelID());
      const int w = level.texture->Width(), h = level.texture->Height();
      s.SetLevelDimensions(1, 1, w, h);
      std::vector<int> half;
      for (int p = 0; p < w * h; p += 2) half.push_back(p);
      s.AddPixelToOrder(half);
    }
    DiamondData::SaveLevelData(save);
  }

  int Levels() const { return quillo->levels_Fast.Count(); }

  bool AllThumbnailsReady() {
    for (auto* b : engine::FindObjectsOfType<DiamondLevelSelectButton>(true))
      if (!b->thumbnailReady()) return false;
    return true;
  }

  void Leave() {
    rt.scenes().LoadScene(2);
    rt.Step();
  }
};

void BM_GalleryFirstFrame(benchmark::State& state, const char* catalogue) {
  GalleryRig rig(catalogue, false);
  for (auto _ : state) {
    rig.rt.scenes().LoadSceneNow(1);
    rig.rt.Step();
    state.PauseTiming();
    rig.Leave();
    state.ResumeTiming();
  }
  state.counters["levels"] = rig.Levels();
}

void BM_GalleryUntilThumbnailsReady(benchmark::State& state, const char* catalogue) {
  GalleryRig rig(catalogue, false);
  int frames = 0;
  for (auto _ : state) {
    rig.rt.scenes().LoadSceneNow(1);
    frames = 0;
    do {
      rig.rt.Step();
      ++frames;
    } while (!rig.AllThumbnailsReady() && frames < 1000);
    state.PauseTiming();
    rig.Leave();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  // Frames the delays allow: the last level waits (levels - 1) x 0.01 s at 30 frames a second.
  state.counters["allowed_frames"] = 1 + static_cast<int>((rig.Levels() - 1) * 0.01f * 30.0f + 0.999f);
}

void BM_GalleryVisitsHeap(benchmark::State& state, const char* catalogue) {
  live_heap::Start();
  GalleryRig rig(catalogue, true);
  auto visit = [&] {
    rig.rt.scenes().LoadSceneNow(1);
    for (int i = 0; i < 30; ++i) rig.rt.Step();
    rig.Leave();
  };
  const int visits = static_cast<int>(state.range(0));
  long long bytes = 0, blocks = 0;
  double allocatorInUse = 0.0;
  for (auto _ : state) {
    // Warm caches: shared artwork, sounds and materials made once, pools reaching their size.
    for (int i = 0; i < 3; ++i) visit();
    malloc_trim(0);
    const long long bytesBefore = live_heap::Bytes(), blocksBefore = live_heap::Blocks();
    const size_t inUseBefore = mallinfo2().uordblks;
    for (int i = 0; i < visits; ++i) visit();
    malloc_trim(0);
    bytes = live_heap::Bytes() - bytesBefore;
    blocks = live_heap::Blocks() - blocksBefore;
    allocatorInUse = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(inUseBefore);
  }
  if (live_heap::Overflowed()) state.SkipWithError("more live blocks than the heap count can follow");
  state.counters["heap_growth_bytes"] = static_cast<double>(bytes);
  state.counters["heap_growth_blocks"] = static_cast<double>(blocks);
  state.counters["allocator_in_use_growth_bytes"] = allocatorInUse;
}

}  // namespace

BENCHMARK_CAPTURE(BM_GalleryFirstFrame, quick, "quick")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GalleryFirstFrame, slow, "slow")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GalleryUntilThumbnailsReady, quick, "quick")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GalleryUntilThumbnailsReady, slow, "slow")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GalleryVisitsHeap, quick, "quick")->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(20)->Arg(60)->Arg(200);
BENCHMARK_CAPTURE(BM_GalleryVisitsHeap, slow, "slow")->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(20)->Arg(200);

BENCHMARK_MAIN();
