// The game's median cut (GetPalette, at most 32 colours) side by side with Leptonica's
// (pixMedianCutQuantGeneral, Debian's libleptonica-dev, 32 colours, no dithering, every pixel
// read) on the same point samples of several photographs, 48 x 48 and 128 x 128, as the capture
// samples a frame. Each reports the colours it gave.
//
//   bench_median_cut_beside_leptonica [--photos FOLDER] [benchmark options]
//
// The photographs are the JPEG files of FOLDER, by default Debian's mate-backgrounds photographs
// (/usr/share/backgrounds/mate/nature, installed by scripts/setup): fur, foliage, petals, sand,
// sky. Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>
#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/photo/diamond_color_utility.h"
#include "game/photo/photo_import.h"
#include "photo_folder.h"
#include "point_sample.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSizes[] = {48, 128};
constexpr int kColours = 32;

struct Sample {
  std::string name;
  int size = 0;
  std::vector<engine::Color> pixels;
  PIX* pix = nullptr;  // the same pixels for Leptonica
};
std::vector<Sample> g_samples;

PIX* PixOf(const std::vector<engine::Color>& pixels, int size) {
  PIX* pix = pixCreate(size, size, 32);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const engine::Color& c = pixels[static_cast<size_t>(y) * size + x];
      l_uint32 value = 0;
      composeRGBPixel(c.R8(), c.G8(), c.B8(), &value);
      pixSetPixel(pix, x, y, value);
    }
  return pix;
}

void Ours(benchmark::State& state, const Sample* s) {
  size_t colours = 0;
  for (auto _ : state) {
    facet::ColorPalette palette = facet::DiamondColorUtility::GetPalette(s->pixels);
    benchmark::DoNotOptimize(palette.Entries().data());
    if (colours == 0) {
      std::vector<engine::Color> values;
      for (const auto& e : palette) values.push_back(e.value);
      std::sort(values.begin(), values.end(), [](const engine::Color& a, const engine::Color& b) {
        return std::memcmp(&a, &b, sizeof a) < 0;
      });
      colours = static_cast<size_t>(std::unique(values.begin(), values.end()) - values.begin());
    }
  }
  state.counters["colours"] = static_cast<double>(colours);
}

void Leptonica(benchmark::State& state, const Sample* s) {
  int colours = 0;
  for (auto _ : state) {
    PIX* out = pixMedianCutQuantGeneral(s->pix, 0, 8, kColours, 0, 1, 0);
    benchmark::DoNotOptimize(out);
    if (out) {
      if (PIXCMAP* map = pixGetColormap(out)) colours = pixcmapGetCount(map);
      pixDestroy(&out);
    }
  }
  state.counters["colours"] = colours;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  const std::vector<fs::path> files = TakePhotoFolder(&argc, argv, &folder);
  g_samples.reserve(files.size() * std::size(kSizes));
  for (const fs::path& f : files) {
    std::string error;
    const engine::PicturePtr photo = facet::LoadPhotoFile(f.string(), 1024, &error);
    if (!photo) {
      std::fprintf(stderr, "%s: skipped: %s\n", f.c_str(), error.c_str());
      continue;
    }
    for (int size : kSizes) {
      Sample s{f.stem().string(), size, PointSample(*photo, size).GetPixels(), nullptr};
      s.pix = PixOf(s.pixels, size);
      g_samples.push_back(std::move(s));
    }
  }
  if (g_samples.empty()) {
    std::fprintf(stderr, "%s: no JPEG photographs in %s (install mate-backgrounds, or give --photos FOLDER)\n", argv[0],
                 folder.c_str());
    return 2;
  }
  for (const Sample& s : g_samples) {
    const std::string tail = "/" + s.name + "/" + std::to_string(s.size);
    benchmark::RegisterBenchmark(("GetPalette" + tail).c_str(), Ours, &s)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Leptonica" + tail).c_str(), Leptonica, &s)->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (Sample& s : g_samples) pixDestroy(&s.pix);
  return 0;
}
