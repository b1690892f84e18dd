// The photo picker over a pictures folder of 480 photographs (Debian's mate-backgrounds JPEG
// photographs, hard-linked 40 times each into a folder of our own), headless:
//   Open        listing the folder, making every cell and laying out the grid;
//   ScrollFrame one frame while the grid scrolls from top to bottom in 1800 frames, thumbnails
//               arriving from the worker meanwhile (frames run as fast as they can, so far faster
//               than the worker: this times the main thread's share alone); the slowest frame and
//               the most thumbnails kept at once are counters;
//   FillView    from opening the picker until every cell near the view shows its thumbnail, frames
//               stepped a millisecond apart;
//   Thumbnail   one thumbnail made from one of the photographs (scaled JPEG decode, averaging).
// Goals: a scroll frame well under a 60 Hz frame (16 ms) at the median and at the slowest, since
// decoding never runs on the main thread; at most a few screens of thumbnails kept.
//
//   bench_photo_picker [--photos FOLDER] [benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/image/thumbnail_loader.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_system.h"
#include "game/gallery/photo_picker.h"
#include "game/scenes/photo_picker_builder.h"

namespace {

namespace fs = std::filesystem;
constexpr int kCopies = 40;
std::vector<fs::path> g_sources;
fs::path g_folder;

struct PickerRig {
  engine::Runtime rt;
  facet::PhotoPicker* picker = nullptr;
  PickerRig() {
    engine::log::SetConsole(false);
    engine::Canvas* canvas = engine::CreateCanvas("Canvas");
    picker = facet::BuildPhotoPicker(&canvas->transform());
    picker->folders = {g_folder};
    rt.Step();
  }
};

void Open(benchmark::State& state) {
  PickerRig rig;
  for (auto _ : state) {
    rig.picker->Open();
    state.PauseTiming();
    rig.picker->Close();
    state.ResumeTiming();
  }
  state.counters["photos"] = static_cast<double>(g_sources.size() * kCopies);
}

void ScrollFrame(benchmark::State& state) {
  PickerRig rig;
  rig.picker->Open();
  rig.rt.Step();
  engine::ScrollRect* scroll = rig.picker->scroll_Photos.Get();
  constexpr int kFramesPerPass = 1800;  // a minute at 30 frames a second
  int frame = 0;
  double slowest = 0.0;
  size_t kept = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    scroll->SetVerticalNormalizedPosition(1.0f - static_cast<float>(frame) / kFramesPerPass);
    rig.rt.Step();
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    kept = std::max(kept, rig.picker->ThumbnailsShown());
    if (++frame > kFramesPerPass) frame = 0;
  }
  state.counters["slowest_ms"] = slowest;
  state.counters["most_thumbnails_kept"] = static_cast<double>(kept);
}

void FillView(benchmark::State& state) {
  PickerRig rig;
  size_t cells = 0;
  for (auto _ : state) {
    rig.picker->Open();
    do {
      rig.rt.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (rig.picker->ThumbnailsShown() < rig.picker->CellsNearTheView());
    cells = rig.picker->CellsNearTheView();
    state.PauseTiming();
    rig.picker->Close();
    state.ResumeTiming();
  }
  state.counters["cells_near_the_view"] = static_cast<double>(cells);
}

void Thumbnail(benchmark::State& state) {
  size_t k = 0;
  for (auto _ : state) {
    std::string error;
    const engine::PicturePtr full = engine::Picture::LoadImageFile(g_sources[k++ % g_sources.size()], &error, {},
                                                                   facet::PhotoPicker::kThumbnailPixels);
    benchmark::DoNotOptimize(engine::ThumbnailLoader::SquareThumbnail(*full, facet::PhotoPicker::kThumbnailPixels));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string sources = "/usr/share/backgrounds/mate/nature";
  int kept = 1;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--photos") == 0 && k + 1 < argc)
      sources = argv[++k];
    else
      argv[kept++] = argv[k];
  }
  argc = kept;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(sources, ec))
    if (e.path().extension() == ".jpg") g_sources.push_back(e.path());
  std::sort(g_sources.begin(), g_sources.end());
  if (g_sources.empty()) {
    std::fprintf(stderr, "%s: no JPEG photographs in %s (install mate-backgrounds, or give --photos FOLDER)\n", argv[0],
                 sources.c_str());
    return 2;
  }
  std::string pattern = (fs::temp_directory_path() / "facet_picker_bench_XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 2;
  g_folder = pattern;
  for (int c = 0; c < kCopies; ++c) {
    for (const fs::path& s : g_sources) {
      const fs::path link = g_folder / (std::to_string(c) + "_" + s.filename().string());
      fs::create_hard_link(s, link, ec);
      if (ec) fs::copy_file(s, link, ec);
    }
  }
  benchmark::RegisterBenchmark("Open", Open)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ScrollFrame", ScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(1800);
  benchmark::RegisterBenchmark("FillView", FillView)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Thumbnail", Thumbnail)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(g_folder, ec);
  return 0;
}
