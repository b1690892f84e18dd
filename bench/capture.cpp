// One frame of the photo capture's main-thread work: a 1280x720 camera frame handed over by the
// camera's exchange (as the Video4Linux worker hands its frames over), then the capture's every-
// frame step (its reduction of the frame to 48x48 and the screen's texture settings).
//
//   bench_capture [--photo FILE.png] [benchmark options]
//
// The frame is the photograph (bench/data/photo.png by default) stretched to 1280x720.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/camera/frame_exchange.h"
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

std::vector<engine::Color> Frame() {
  const engine::Picture& photo = *g_photo;
  std::vector<engine::Color> frame(static_cast<size_t>(kFrameWidth) * kFrameHeight);
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x)
      frame[static_cast<size_t>(y) * kFrameWidth + x] =
          photo.GetPixel(x * photo.Width() / kFrameWidth, y * photo.Height() / kFrameHeight);
  return frame;
}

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
  std::vector<engine::Color> back = Frame();
  for (auto _ : state) {
    exchange.Publish(back, kFrameWidth, kFrameHeight);
    capture->Update();
    if (back.size() != static_cast<size_t>(kFrameWidth) * kFrameHeight) back = Frame();
    benchmark::DoNotOptimize(capture->targetTexture()->GetPixels().data());
  }
  engine::SetCameras(nullptr);
}
BENCHMARK(BM_CaptureFrame)->Arg(48)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunPhotoBenchmarks(argc, argv, &g_photo); }
