// One frame of the photo capture's main-thread work: a 1280x720 camera frame handed over by the
// camera's exchange (as the Video4Linux worker hands its frames over), then the capture's every-
// frame step (its reduction of the frame to 48x48 and the screen's texture settings); and the
// worker's packing of the device's RGB bytes into the frame's words.
//
//   bench_capture [--photo FILE.png] [benchmark options]
//
// The frame is the photograph (bench/data/photo.png by default) stretched to 1280x720.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/camera/frame_exchange.h"
#include "engine/camera/rgb_frame.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/mesh_renderer.h"
#include "game/photo/diamond_capture.h"
#include "photo_argument.h"

namespace {

engine::PicturePtr g_photo;
constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 720;

/// A camera whose frames the benchmark publishes itself.
class PublishedCamera : public engine::CameraBackend {
 public:
  explicit PublishedCamera(engine::FrameExchange* exchange) : exchange_(exchange) {}
  const char* Name() const override { return "published"; }
  std::vector<engine::CameraDeviceInfo> Devices() override { return {{"bench", false}}; }
  std::unique_ptr<engine::CameraStream> Open(int, const engine::CameraRequest&, std::string*) override {
    struct Stream : engine::CameraStream {
      engine::FrameExchange* exchange;
      bool isPlaying() const override { return true; }
      bool TakeFrame(engine::Picture& frame) override { return exchange->Take(frame); }
      void Stop() override {}
    };
    auto stream = std::make_unique<Stream>();
    stream->exchange = exchange_;
    return stream;
  }

 private:
  engine::FrameExchange* exchange_;
};

// The photograph stretched to the frame as the device sends it: RGB bytes, top row first.
std::vector<uint8_t> RgbFrame() {
  const engine::Picture& photo = *g_photo;
  std::vector<uint8_t> rgb(static_cast<size_t>(kFrameWidth) * kFrameHeight * 3);
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      const engine::Color c = photo.GetPixel(x * photo.Width() / kFrameWidth, (kFrameHeight - 1 - y) * photo.Height() / kFrameHeight);
      uint8_t* out = &rgb[(static_cast<size_t>(y) * kFrameWidth + x) * 3];
      out[0] = c.R8();
      out[1] = c.G8();
      out[2] = c.B8();
    }
  }
  return rgb;
}

// The worker's share of a frame: the device's RGB bytes packed into the words the picture holds.
void BM_CameraFrameWords(benchmark::State& state) {
  const std::vector<uint8_t> rgb = RgbFrame();
  std::vector<uint32_t> words;
  for (auto _ : state) {
    engine::RgbFrameToWords(rgb.data(), kFrameWidth, kFrameHeight, kFrameWidth * 3, words);
    benchmark::DoNotOptimize(words.data());
  }
}
BENCHMARK(BM_CameraFrameWords)->Unit(benchmark::kMicrosecond);

// For comparison: the same frame turned into colours, as the worker once handed every frame over.
void BM_CameraFrameAsColours(benchmark::State& state) {
  const std::vector<uint8_t> rgb = RgbFrame();
  std::vector<engine::Color> colours(static_cast<size_t>(kFrameWidth) * kFrameHeight);
  for (auto _ : state) {
    for (int row = 0; row < kFrameHeight; ++row) {
      const uint8_t* src = rgb.data() + static_cast<size_t>(row) * kFrameWidth * 3;
      engine::Color* dst = colours.data() + static_cast<size_t>(kFrameHeight - 1 - row) * kFrameWidth;
      for (int x = 0; x < kFrameWidth; ++x) dst[x] = engine::Color::FromBytes(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
    }
    benchmark::DoNotOptimize(colours.data());
  }
}
BENCHMARK(BM_CameraFrameAsColours)->Unit(benchmark::kMicrosecond);

void BM_CaptureFrame(benchmark::State& state) {
  engine::FrameExchange exchange;
  engine::SetCameras(std::make_unique<PublishedCamera>(&exchange));
  engine::Runtime runtime;
  engine::GameObject* o = engine::GameObject::Create("Capture");
  engine::GameObject::Create("Live", &o->transform())
      ->AddComponent<engine::MeshRenderer>(engine::Mesh::CreateQuad(), engine::Material::Create());
  auto* target = engine::GameObject::Create("Reduced")
                     ->AddComponent<engine::MeshRenderer>(engine::Mesh::CreateQuad(), engine::Material::Create());
  auto* capture = o->AddComponent<facet::DiamondCapture>();
  capture->size = static_cast<int>(state.range(0));
  capture->target = target;
  runtime.Step();  // the capture starts

  // Two frames' buffers, as a worker has: each iteration publishes one and gets the other back.
  const std::vector<uint8_t> rgb = RgbFrame();
  std::vector<uint32_t> back;
  engine::RgbFrameToWords(rgb.data(), kFrameWidth, kFrameHeight, kFrameWidth * 3, back);
  for (auto _ : state) {
    exchange.Publish(back, kFrameWidth, kFrameHeight);
    capture->Update();
    if (back.size() != static_cast<size_t>(kFrameWidth) * kFrameHeight) {
      engine::RgbFrameToWords(rgb.data(), kFrameWidth, kFrameHeight, kFrameWidth * 3, back);
    }
    benchmark::DoNotOptimize(capture->targetTexture()->GetPixels().data());
  }
  engine::SetCameras(nullptr);
}
BENCHMARK(BM_CaptureFrame)->Arg(48)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunPhotoBenchmarks(argc, argv, &g_photo); }
