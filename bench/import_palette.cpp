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
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/image/color_difference.h"
#include "game/photo/perceptual_palette.h"
#include "game/photo/photo_import.h"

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
  std::fprintf(stderr, "\n%-8s %-10s %14s %14s %18s %18s %8s\n", "colours", "", "mean ours", "mean liq", "min pair ours",
               "min pair liq", "ratio");
  for (int colours : facet::PhotoImportChoice::kColours) {
    double ours = 0, reference = 0, minOurs = 1e9, minReference = 1e9;
    for (const Photo& p : g_photos) {
      const Reduced a = Ours(p.tiles, colours), b = Reference(p.tiles, colours);
      ours += MeanDifference(p.tiles, a.pixels);
      reference += MeanDifference(p.tiles, b.pixels);
      minOurs = std::min(minOurs, SmallestPaletteDifference(a.palette));
      minReference = std::min(minReference, SmallestPaletteDifference(b.palette));
    }
    ours /= g_photos.size();
    reference /= g_photos.size();
    std::fprintf(stderr, "%-8d %-10s %14.3f %14.3f %18.2f %18.2f %8.3f\n", colours, "all", ours, reference, minOurs,
                 minReference, ours / reference);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = "/usr/share/backgrounds/mate/nature";
  int kept = 1;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--photos") == 0 && k + 1 < argc)
      folder = argv[++k];
    else
      argv[kept++] = argv[k];
  }
  argc = kept;
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".JPG") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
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
