#pragma once
// Live cameras: the list of devices and a stream of frames for each opened one. A back end serves
// the run's cameras: Video4Linux devices (frames grabbed on a worker thread), a picture file or a
// folder of pictures played as a camera (machines without one, tests), or none.
//
// Threads: only a back end may run a thread of its own. Everything here is called on the main
// thread; a stream hands its newest frame over by exchanging buffers under its own lock, so a
// frame is never read while it is being written.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/picture.h"

namespace engine {

struct CameraDeviceInfo {
  std::string name;
  bool isFrontFacing = false;
};

/// What a camera is asked for; a device answers with the nearest size and rate it can do.
struct CameraRequest {
  int width = 640;
  int height = 480;
  int fps = 30;
};

/// One opened, started camera.
class CameraStream {
 public:
  virtual ~CameraStream() = default;
  /// Frames are arriving: false once stopped, or when the device went away (unplugged).
  virtual bool isPlaying() const = 0;
  /// When a frame newer than the last one taken has arrived, exchanges its pixels with `frame`'s
  /// (no copy of the frame) and returns true; otherwise leaves `frame` alone and returns false.
  virtual bool TakeFrame(Picture& frame) = 0;
  virtual void Stop() = 0;
};

class CameraBackend {
 public:
  virtual ~CameraBackend() = default;
  virtual const char* Name() const = 0;
  virtual std::vector<CameraDeviceInfo> Devices() = 0;
  /// Opens and starts device `index`. Null with a message naming the device when it cannot.
  virtual std::unique_ptr<CameraStream> Open(int index, const CameraRequest& request, std::string* error) = 0;
};

/// No device at all.
std::unique_ptr<CameraBackend> CreateNoCameras();
/// The Video4Linux capture devices named video<N> in `deviceFolder` (libv4l2 converts every
/// format the device offers to RGB).
std::unique_ptr<CameraBackend> CreateVideoDeviceCameras(const std::filesystem::path& deviceFolder = "/dev");
/// One camera that shows a PNG or JPEG file (upright, transparency on white), or those of a folder
/// in name order at the requested frame rate (following the game clock), looping. Null with a message when there is no picture.
std::unique_ptr<CameraBackend> CreatePictureFileCamera(const std::filesystem::path& path, std::string* error);

/// The cameras of this run. Until one is set, there are none.
void SetCameras(std::unique_ptr<CameraBackend> backend);
CameraBackend& Cameras();

}  // namespace engine
