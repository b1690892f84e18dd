// The gallery at scale, drawn by the desktop front end on the software renderer (Xvfb + Mesa
// llvmpipe, 720 x 1280): 300 catalogue pictures (the quick catalogue's, then the slow one's and
// renamed copies to make up the number) and 100 own pictures in the photo library. Times the
// first frame (scene build, every card, layout, drawing) and the frames of a scroll down the list
// at 40 pixels a frame; reports the process's resident memory after the first frame and after
// the scroll.
// Goals: first frame under 50 ms, scrolling frames under 33 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_window.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/scroll_rect.h"
#include "game/content/catalogue_loader.h"
#include "game/gallery/diamond_level_select_ui.h"
#include "game/photo/diamond_color_utility.h"
#include "game/scenes/gallery_scene.h"
#include "game/services/quillo_manager.h"
#include "game/services/quillo_remote_config.h"
#include "game/services/vexa.h"

namespace {

using namespace facet;
namespace fs = std::filesystem;

constexpr int kCataloguePictures = 300;
constexpr int kOwnPictures = 100;

double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

DiamondLevelDefinitions ThreeHundredPictures() {
  DiamondLevelDefinitions all = LoadCatalogueNamed(kQuickCatalogue).definitions;
  const DiamondLevelDefinitions slow = LoadCatalogueNamed(kSlowCatalogue).definitions;
  all.diamondLevels.insert(all.diamondLevels.end(), slow.diamondLevels.begin(), slow.diamondLevels.end());
  const size_t shipped = all.diamondLevels.size();
  for (size_t i = 0; all.Count() < kCataloguePictures; ++i) {
    DiamondLevel copy = all.diamondLevels[i % shipped];
    auto picture = std::make_shared<engine::Picture>(*copy.texture);
    picture->name = copy.LevelID() + "_copy";
    copy.texture = picture;
    all.diamondLevels.push_back(copy);
  }
  all.diamondLevels.resize(kCataloguePictures);
  return all;
}

// 100 pictures of 48 x 48 in the photo library of a fresh data folder.
void FillPhotoLibrary(const fs::path& folder) {
  fs::remove_all(folder);
  engine::SetDataFolder(folder);
  engine::EnsureDataFolder();
  for (int n = 0; n < kOwnPictures; ++n) {
    engine::Picture p(48, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x)
        p.SetPixel(x, y, engine::Color(((x / 6 + n) % 8) / 8.0f, ((y / 6) % 8) / 8.0f, (n % 16) / 16.0f, 1.0f));
    DiamondColorUtility::SaveTexture(p);
  }
}

void BM_GalleryAtScale(benchmark::State& state) {
  engine::log::SetConsole(false);
  std::string why;
  std::unique_ptr<engine::Runtime> rt = OpenBenchWindow(false, &why);
  if (!rt) {
    state.SkipWithError(why.c_str());
    return;
  }
  engine::DesktopDriver& driver = *engine::AsDesktopDriver(&rt->driver());
  const fs::path folder = fs::temp_directory_path() / ("facet_gallery_scale_" + std::to_string(getpid()));
  FillPhotoLibrary(folder);
  engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
  QuilloRemoteConfig::ResetForNewRun();
  VexaConfig config;
  config.banner = false;
  config.ads = VexaAdAvailability::Never;
  rt->Get<VexaManager>().Configure(config);
  rt->Get<VexaManager>().Initialize();
  engine::GameObject* services = engine::GameObject::Create("Services");
  QuilloManager* quillo = services->AddComponent<QuilloManager>();
  quillo->SetEnabled(false);
  quillo->levels_Fast = ThreeHundredPictures();
  rt->scenes().DontDestroyOnLoad(services);
  rt->scenes().Register(1, "Gallery", BuildGalleryScene);
  rt->scenes().Register(2, "Empty", [](engine::Scene&) {});

  std::vector<double> first, scroll;
  double afterFirst = 0, afterScroll = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    rt->scenes().LoadSceneNow(1);
    StepDrawn(*rt, driver);
    first.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    afterFirst = ResidentMegabytes();
    // Let the cards after the first frame come in (thumbnails, own pictures), then scroll.
    for (int i = 0; i < 90; ++i) StepDrawn(*rt, driver);
    engine::ScrollRect* list = DiamondLevelSelectUI::Instance()->scrollRect.Get();
    for (int i = 0; i < 120 && list; ++i) {
      engine::Vec2 p = list->content->anchoredPosition();
      p.y += 40.0f;
      list->content->SetAnchoredPosition(p);
      const auto s0 = std::chrono::steady_clock::now();
      StepDrawn(*rt, driver);
      scroll.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count());
    }
    afterScroll = ResidentMegabytes();
    rt->scenes().LoadSceneNow(2);
    rt->Step();
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  auto worst = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
  state.counters["first_frame_ms_median"] = median(first);
  state.counters["first_frame_ms_worst"] = worst(first);
  state.counters["scroll_frame_ms_median"] = median(scroll);
  state.counters["scroll_frame_ms_worst"] = worst(scroll);
  state.counters["resident_mb_after_first_frame"] = afterFirst;
  state.counters["resident_mb_after_scroll"] = afterScroll;
  state.counters["catalogue_pictures"] = quillo->levels_Fast.Count();
  state.counters["own_pictures"] = kOwnPictures;
  fs::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_GalleryAtScale)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
