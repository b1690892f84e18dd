// Colour reduction figures on a photograph: GetPalette of 48x48 and 128x128 samples, the camera
// frame's reduction from 1280x720 to 48x48, and the palette quantizer over a 256x256 picture
// (every pixel added, a palette of 32, every pixel's index).
//
//   bench_photo_colors [--photo FILE.png] [benchmark options]
//
// The default photograph is bench/data/photo.png (drawn by tools/make_bench_photo.py). Samples are
// taken as the capture takes them: point sampling of the largest centred square.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/image/picture.h"
#include "game/photo/color_palette.h"
#include "game/photo/diamond_color_utility.h"
#include "game/photo/frame_reduction.h"
#include "game/photo/palette_quantizer.h"
#include "photo_argument.h"
#include "point_sample.h"

namespace {

using engine::Color;
using facet::DiamondColorUtility;

engine::PicturePtr g_photo;

// The photograph point-sampled down to size x size, as the frame reduction samples a frame.
engine::Picture Sample(const engine::Picture& frame, int size) { return PointSample(frame, size); }

size_t DistinctColours(const std::vector<Color>& pixels) { return DiamondColorUtility::GetPalette(pixels).size(); }

void BM_GetPalette(benchmark::State& state) {
  const engine::Picture sample = Sample(*g_photo, static_cast<int>(state.range(0)));
  const std::vector<Color>& pixels = sample.GetPixels();
  for (auto _ : state) {
    facet::ColorPalette palette = DiamondColorUtility::GetPalette(pixels);
    benchmark::DoNotOptimize(palette.Entries().data());
  }
  state.counters["distinct"] = static_cast<double>(DistinctColours(pixels));
}
BENCHMARK(BM_GetPalette)->Arg(48)->Arg(128)->Unit(benchmark::kMicrosecond);

// The same, reusing the map's memory from call to call, as a caller on every frame can.
void BM_GetPaletteReused(benchmark::State& state) {
  const engine::Picture sample = Sample(*g_photo, static_cast<int>(state.range(0)));
  const std::vector<Color>& pixels = sample.GetPixels();
  facet::ColorPalette palette;
  for (auto _ : state) {
    DiamondColorUtility::GetPalette(pixels, palette);
    benchmark::DoNotOptimize(palette.Entries().data());
  }
}
BENCHMARK(BM_GetPaletteReused)->Arg(48)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_UpdateTexture(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  engine::Picture target(size, size);
  for (auto _ : state) {
    benchmark::DoNotOptimize(facet::UpdateTexture(*g_photo, target));
  }
  state.counters["frame_w"] = g_photo->Width();
  state.counters["frame_h"] = g_photo->Height();
}
BENCHMARK(BM_UpdateTexture)->Arg(48)->Unit(benchmark::kMicrosecond);

// AddColor of every pixel of a 256x256 sample, GetPalette(32), GetPaletteIndex of every pixel.
void BM_PaletteQuantizer(benchmark::State& state) {
  const engine::Picture sample = Sample(*g_photo, 256);
  const std::vector<Color>& pixels = sample.GetPixels();
  std::vector<uint8_t> indices(pixels.size());
  size_t keys = 0;
  for (auto _ : state) {
    facet::PaletteQuantizer quantizer;
    for (const Color& c : pixels) quantizer.AddColor(c);
    keys = static_cast<size_t>(quantizer.GetColorCount());
    quantizer.GetPalette(32);
    for (size_t k = 0; k < pixels.size(); ++k) indices[k] = quantizer.GetPaletteIndex(pixels[k]);
    benchmark::DoNotOptimize(indices.data());
  }
  state.counters["distinct"] = static_cast<double>(keys);
}
BENCHMARK(BM_PaletteQuantizer)->Unit(benchmark::kMicrosecond);

// The same with one quantizer for every round, emptied by Clear, as a caller reducing picture
// after picture can keep it.
void BM_PaletteQuantizerReused(benchmark::State& state) {
  const engine::Picture sample = Sample(*g_photo, 256);
  const std::vector<Color>& pixels = sample.GetPixels();
  std::vector<uint8_t> indices(pixels.size());
  facet::PaletteQuantizer quantizer;
  for (auto _ : state) {
    quantizer.Clear();
    for (const Color& c : pixels) quantizer.AddColor(c);
    quantizer.GetPalette(32);
    for (size_t k = 0; k < pixels.size(); ++k) indices[k] = quantizer.GetPaletteIndex(pixels[k]);
    benchmark::DoNotOptimize(indices.data());
  }
}
BENCHMARK(BM_PaletteQuantizerReused)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunPhotoBenchmarks(argc, argv, &g_photo); }
