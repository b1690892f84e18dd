// Adding a photo as a picture to paint: a 4000x3000 JPEG photograph read (decoded at a reduced
// scale), reduced to 64x64 with at most 32 colours, and stored in the photo library; and the
// import card's two previews of a dragged crop at that choice.
//
//   bench_photo_import [--photo FILE.png] [benchmark options]
//
// The JPEG is made once from the photograph (bench/data/photo.png by default) stretched to
// 4000x3000, at quality 90.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/data_folder.h"
#include "game/photo/photo_import.h"
#include "photo_argument.h"

namespace {

namespace fs = std::filesystem;
engine::PicturePtr g_photo;

fs::path MakeJpeg(const fs::path& folder) {
  constexpr int kW = 4000, kH = 3000;
  const engine::Picture& photo = *g_photo;
  std::vector<uint8_t> rgb(static_cast<size_t>(kW) * kH * 3);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const engine::Color c = photo.GetPixel(x * photo.Width() / kW, (kH - 1 - y) * photo.Height() / kH);
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kW + x) * 3];
      p[0] = c.R8(), p[1] = c.G8(), p[2] = c.B8();
    }
  }
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  tjCompress2(handle, rgb.data(), kW, 0, kH, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0);
  const fs::path file = folder / "photo.jpg";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(jpeg), static_cast<std::streamsize>(size));
  tjFree(jpeg);
  tjDestroy(handle);
  return file;
}

void BM_ImportJpeg4000x3000(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "facet_bench_import_XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path folder = pattern;
  engine::SetDataFolder(folder);
  const fs::path jpeg = MakeJpeg(folder);
  for (auto _ : state) {
    std::string error;
    const std::string id = facet::ImportPhotoFile(jpeg.string(), {64, 32}, &error);
    if (id.empty()) state.SkipWithError(error.c_str());
  }
  engine::SetDataFolder({});
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_ImportJpeg4000x3000)->Unit(benchmark::kMillisecond);

/// The import card while the player drags the crop, at 64 tiles and 32 colours, on the photo as the
/// card holds it (decoded at 256 pixels on its shorter side): the square's own reduction (made on
/// a worker) and the frame's quick preview (its tiles in the last reduction's colours).
engine::PicturePtr CardPhoto() {
  const engine::Picture& photo = *g_photo;
  const int h = 256, w = std::max(h, photo.Width() * h / std::max(1, photo.Height()));
  auto card = std::make_shared<engine::Picture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) card->SetPixel(x, y, photo.GetPixel(x * photo.Width() / w, y * photo.Height() / h));
  return card;
}

facet::PhotoImportChoice DraggedCrop(int step) {
  facet::PhotoImportChoice choice;
  choice.size = 64;
  choice.colours = 32;
  choice.crop.side = 0.8f;
  choice.crop.centreX = 0.4f + 0.01f * static_cast<float>(step % 20);
  return choice;
}

void BM_CardReduction64x32(benchmark::State& state) {
  const engine::PicturePtr card = CardPhoto();
  int step = 0;
  for (auto _ : state) benchmark::DoNotOptimize(facet::ReducePhoto(*card, DraggedCrop(step++), nullptr));
}
BENCHMARK(BM_CardReduction64x32)->Unit(benchmark::kMillisecond);

void BM_CardQuickPreview64x32(benchmark::State& state) {
  const engine::PicturePtr card = CardPhoto();
  const engine::PicturePtr last = facet::ReducePhoto(*card, DraggedCrop(0), nullptr);
  std::vector<engine::Color> palette;
  for (const engine::Color& c : last->GetPixels())
    if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
  int step = 1;
  for (auto _ : state) benchmark::DoNotOptimize(facet::ReduceOntoPalette(*card, DraggedCrop(step++), palette, nullptr));
}
BENCHMARK(BM_CardQuickPreview64x32)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunPhotoBenchmarks(argc, argv, &g_photo); }
