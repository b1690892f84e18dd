#include "engine/camera/camera.h"

namespace engine {
namespace {

class NoCameras : public CameraBackend {
 public:
  const char* Name() const override { return "none"; }
  std::vector<CameraDeviceInfo> Devices() override { return {}; }
  std::unique_ptr<CameraStream> Open(int index, const CameraRequest&, std::string* error) override {
    if (error) *error = "there is no camera " + std::to_string(index) + " (this machine has none)";
    return nullptr;
  }
};

std::unique_ptr<CameraBackend>& Current() {
  static std::unique_ptr<CameraBackend> backend = CreateNoCameras();
  return backend;
}

}  // namespace

std::unique_ptr<CameraBackend> CreateNoCameras() { return std::make_unique<NoCameras>(); }

void SetCameras(std::unique_ptr<CameraBackend> backend) {
  // Null brings back the empty back end. The previous one is destroyed, so references from
  // Cameras() must not outlive this call.
  Current() = backend ? std::move(backend) : CreateNoCameras();
}

CameraBackend& Cameras() { return *Current(); }

}  // namespace engine
