// The colours of an imported photo, side by side with Debian's libimagequant at the same colour
// count: for several photographs, each reduced to 48 x 48 averaged tiles (the largest centred
// square), the mean CIEDE2000 between the reduced tiles and the averaged ones, the smallest
// CIEDE2000 between two palette colours, the colours used, and the time of one reduction.
//
//   bench_import_palette [--photos FOLDER] [benchmark options]
//
// The photographs are the JPEG files of FOLDER, by default Debian's mate-backgrounds photographs
// (/usr/share/backgrounds/mate/nature, installed by scripts/setup). libimagequant runs without
// dithering, since a painting's tiles are not dithered either.
#include <benchmark/benchmark.h>
#include <libimagequant.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/image/color_difference.h"
#include "game/photo/perceptual_palette.h"
#include "game/photo/photo_import.h"
#include "photo_folder.h"

namespace {

namespace fs = std::filesystem;
constexpr int kTiles = 48;

struct Photo {
  std::string name;
  std::vector<engine::Color> tiles;
};
std::vector<Photo> g_photos;

struct Reduced {
  std::vector<engine::Color> palette;
  std::vector<engine::Color> pixels;
};

Reduced Ours(const std::vector<engine::Color>& tiles, int colours) {
  facet::PerceptualPaletteOptions options;
  options.maxColours = colours;
  const facet::PerceptualPalette p = facet::ReducePerceptually(tiles, options);
  Reduced r{p.colours, {}};
  for (int i : p.indexOfPixel) r.pixels.push_back(p.colours[i]);
  return r;
}

Reduced Reference(const std::vector<engine::Color>& tiles, int colours) {
  std::vector<unsigned char> rgba;
  for (const engine::Color& c : tiles) rgba.insert(rgba.end(), {c.R8(), c.G8(), c.B8(), 255});
  liq_attr* attr = liq_attr_create();
  liq_set_max_colors(attr, colours);
  liq_image* image = liq_image_create_rgba(attr, rgba.data(), kTiles, kTiles, 0);
  liq_result* result = nullptr;
  Reduced r;
  if (liq_image_quantize(image, attr, &result) == LIQ_OK) {
    liq_set_dithering_level(result, 0.0f);
    std::vector<unsigned char> indices(tiles.size());
    liq_write_remapped_image(result, image, indices.data(), indices.size());
    const liq_palette* palette = liq_get_palette(result);
    for (unsigned k = 0; k < palette->count; ++k) {
      const liq_color& c = palette->entries[k];
      r.palette.push_back(engine::Color::FromBytes(c.r, c.g, c.b, 255));
    }
    for (unsigned char i : indices) r.pixels.push_back(r.palette[i]);
    liq_result_destroy(result);
  }
  liq_image_destroy(image);
  liq_attr_destroy(attr);
  return r;
}

double MeanDifference(const std::vector<engine::Color>& a, const std::vector<engine::Color>& b) {
  double sum = 0.0;
  for (size_t i = 0; i < a.size(); ++i) sum += engine::DeltaE2000(a[i], b[i]);
  return a.empty() ? 0.0 : sum / a.size();
}

double SmallestPaletteDifference(const std::vector<engine::Color>& palette) {
  double smallest = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < palette.size(); ++i)
    for (size_t j = i + 1; j < palette.size(); ++j) smallest = std::min<double>(smallest, engine::DeltaE2000(palette[i], palette[j]));
  return smallest;
}

/// A floor under the mean CIEDE2000 that any palette with every two colours at least `apart` from
/// each other can reach on `tiles`. For two tiles p and q at difference d, served by colours c and
/// c': if c = c', the triangle inequality gives err(p) + err(q) >= d; if not, apart <= d(c, c') <=
/// err(p) + d + err(q). Either way err(p) + err(q) >= min(d, apart - d). Summed over tiles paired
/// off two by two (greedily, pairs nearest to apart / 2 first) and divided by the tile count, that
/// is a floor. (CIEDE2000 keeps the triangle inequality only nearly; at these small differences
/// the floor is close.)
double MeanFloor(const std::vector<engine::Color>& tiles, float apart) {
  std::vector<engine::Lab> labs;
  for (const engine::Color& c : tiles) labs.push_back(engine::ToLab(c));
  struct Pair {
    float gain;
    uint32_t a, b;
  };
  std::vector<Pair> pairs;
  for (uint32_t i = 0; i < labs.size(); ++i)
    for (uint32_t j = i + 1; j < labs.size(); ++j) {
      const float d = engine::DeltaE2000(labs[i], labs[j]);
      const float gain = std::min(d, apart - d);
      if (gain > 0.0f) pairs.push_back({gain, i, j});
    }
  std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.gain > y.gain; });
  std::vector<bool> paired(labs.size(), false);
  double sum = 0.0;
  for (const Pair& p : pairs) {
    if (paired[p.a] || paired[p.b]) continue;
    paired[p.a] = paired[p.b] = true;
    sum += p.gain;
  }
  return labs.empty() ? 0.0 : sum / labs.size();
}

size_t ColoursUsed(const std::vector<engine::Color>& pixels) {
  std::vector<uint32_t> packed;
  for (const engine::Color& c : pixels) packed.push_back(uint32_t(c.R8()) << 16 | uint32_t(c.G8()) << 8 | c.B8());
  std::sort(packed.begin(), packed.end());
  return static_cast<size_t>(std::unique(packed.begin(), packed.end()) - packed.begin());
}

template <Reduced (*Reduce)(const std::vector<engine::Color>&, int)>
void Run(benchmark::State& state, const Photo* photo, int colours) {
  Reduced r;
  for (auto _ : state) {
    r = Reduce(photo->tiles, colours);
    benchmark::DoNotOptimize(r.pixels.data());
  }
  state.counters["mean_de2000"] = MeanDifference(photo->tiles, r.pixels);
  state.counters["min_palette_de2000"] = SmallestPaletteDifference(r.palette);
  state.counters["colours"] = static_cast<double>(ColoursUsed(r.pixels));
}

/// The averages over every photograph, printed once at the end.
void PrintSummary() {
  // The floor depends on the photo alone.
  std::vector<double> floors;
  for (const Photo& p : g_photos) floors.push_back(MeanFloor(p.tiles, facet::PerceptualPaletteOptions{}.minDifference));
  std::fprintf(stderr, "\n%-8s %-12s %10s %10s %8s %14s %14s %8s\n", "colours", "", "mean ours", "mean liq", "ratio",
               "min pair ours", "min pair liq", "floor");
  for (int colours : facet::PhotoImportChoice::kColours) {
    double ours = 0, reference = 0, minOurs = 1e9, minReference = 1e9;
    double floor = 0.0;
    for (size_t k = 0; k < g_photos.size(); ++k) {
      const Photo& p = g_photos[k];
      const Reduced a = Ours(p.tiles, colours), b = Reference(p.tiles, colours);
      const double meanOurs = MeanDifference(p.tiles, a.pixels), meanReference = MeanDifference(p.tiles, b.pixels);
      const double pairOurs = SmallestPaletteDifference(a.palette), pairReference = SmallestPaletteDifference(b.palette);
      std::fprintf(stderr, "%-8d %-12s %10.3f %10.3f %8.3f %14.2f %14.2f %8.3f   colours %zu / %zu\n", colours,
                   p.name.c_str(), meanOurs, meanReference, meanOurs / meanReference, pairOurs, pairReference, floors[k],
                   a.palette.size(), b.palette.size());
      floor += floors[k];
      ours += meanOurs;
      reference += meanReference;
      minOurs = std::min(minOurs, pairOurs);
      minReference = std::min(minReference, pairReference);
    }
    ours /= g_photos.size();
    reference /= g_photos.size();
    floor /= g_photos.size();
    std::fprintf(stderr, "%-8d %-12s %10.3f %10.3f %8.3f %14.2f %14.2f %8.3f\n", colours, "all", ours, reference,
                 ours / reference, minOurs, minReference, floor);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  const std::vector<fs::path> files = TakePhotoFolder(&argc, argv, &folder);
  for (const fs::path& f : files) {
    std::string error;
    const engine::PicturePtr photo = facet::LoadPhotoFile(f.string(), kTiles * 4, &error);
    if (!photo) {
      std::fprintf(stderr, "%s: skipped: %s\n", f.c_str(), error.c_str());
      continue;
    }
    const facet::PhotoCrop::Pixels square = facet::PhotoCrop{}.InPixels(photo->Width(), photo->Height());
    g_photos.push_back({f.stem().string(), facet::AveragedTiles(*photo, square, kTiles)});
  }
  if (g_photos.empty()) {
    std::fprintf(stderr, "%s: no JPEG photographs in %s (install mate-backgrounds, or give --photos FOLDER)\n", argv[0],
                 folder.c_str());
    return 2;
  }
  for (const Photo& p : g_photos) {
    for (int colours : facet::PhotoImportChoice::kColours) {
      benchmark::RegisterBenchmark(("Ours/" + p.name + "/" + std::to_string(colours)).c_str(), Run<Ours>, &p, colours)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("Libimagequant/" + p.name + "/" + std::to_string(colours)).c_str(), Run<Reference>, &p,
                                   colours)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintSummary();
  return 0;
}
