// The video encoder lives in a module of its own (libfacet_video.so, on FFmpeg) that the first
// CreateVideoEncoder loads: start-up does not pay for loading the codec libraries that only the
// time-lapse export uses (they are most of the program's shared libraries).
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/video/video_encoder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using CreateEncoder = VideoEncoder* (*)();

/// Beside the program (the build's folder), in lib/facet beside its folder (an installed
/// program), and in the folder above (tests and benchmarks run from a folder of the build).
std::vector<fs::path> ModulePlaces() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {kVideoModuleName};  // the loader's own search
  const fs::path folder = program.parent_path();
  return {folder / kVideoModuleName, folder.parent_path() / "lib" / "facet" / kVideoModuleName,
          folder.parent_path() / kVideoModuleName};
}

struct Module {
  CreateEncoder create = nullptr;
  std::string error;
};

Module Load() {
  Module module;
  std::string reasons;
  for (const fs::path& place : ModulePlaces()) {
    std::error_code ec;
    if (place.has_parent_path() && !fs::exists(place, ec)) continue;
    // Never closed: encoders made by it may live to the end of the program.
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      reasons += std::string(reasons.empty() ? "" : "; ") + dlerror();
      continue;
    }
    module.create = reinterpret_cast<CreateEncoder>(dlsym(handle, kVideoModuleEntry));
    if (module.create) return module;
    reasons += std::string(reasons.empty() ? "" : "; ") + place.string() + " has no encoder";
  }
  module.error = std::string("the video module ") + kVideoModuleName + " could not be loaded (" +
                 (reasons.empty() ? "not found beside the program" : reasons) + ")";
  return module;
}

/// Stands in for an encoder when the module is missing: every call fails with the reason.
class MissingVideoEncoder final : public VideoEncoder {
 public:
  explicit MissingVideoEncoder(std::string reason) : reason_(std::move(reason)) {}
  bool Open(const std::filesystem::path&, const VideoSettings&, std::string* error) override { return Fail(error); }
  bool AddFrame(const uint8_t*, int, std::string* error) override { return Fail(error); }
  bool Finish(std::string* error) override { return Fail(error); }
  int64_t FrameCount() const override { return 0; }

 private:
  bool Fail(std::string* error) const {
    if (error) *error = reason_;
    return false;
  }
  std::string reason_;
};

}  // namespace

std::unique_ptr<VideoEncoder> CreateVideoEncoder() {
  static const Module module = Load();
  if (module.create)
    if (VideoEncoder* encoder = module.create()) return std::unique_ptr<VideoEncoder>(encoder);
  return std::make_unique<MissingVideoEncoder>(module.error.empty() ? "the video module made no encoder" : module.error);
}

}  // namespace engine
