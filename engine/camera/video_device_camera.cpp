// Video4Linux capture devices through libv4l2, which converts whatever the device sends to RGB.
// Each open device has a worker thread that reads frames and packs them into 8-bit words in a back
// buffer; the main thread takes the newest one by exchanging buffers under a lock.
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/select.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/camera/camera.h"
#include "engine/camera/frame_exchange.h"
#include "engine/camera/rgb_frame.h"
#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

/// How long a read waits for a frame before the worker checks whether it should stop.
constexpr long kPollMicroseconds = 100'000;

int Ioctl(int fd, unsigned long request, void* arg) {
  int r;
  do {
    r = v4l2_ioctl(fd, request, arg);
  } while (r == -1 && errno == EINTR);
  return r;
}

struct Device {
  fs::path path;
  CameraDeviceInfo info;
};

/// The capture devices among the video<N> nodes of `folder`, by number.
std::vector<Device> ScanDevices(const fs::path& folder) {
  std::vector<std::pair<int, fs::path>> nodes;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= 5 || name.compare(0, 5, "video") != 0) continue;
    if (!std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    if (name.size() > 9) continue;  // no device has a number that long
    nodes.emplace_back(std::stoi(name.substr(5)), it->path());
  }
  std::sort(nodes.begin(), nodes.end());
  std::vector<Device> devices;
  for (const auto& [number, path] : nodes) {
    const int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) continue;  // busy, no permission, or not a device
    v4l2_capability cap{};
    if (Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
      const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
      if (caps & V4L2_CAP_VIDEO_CAPTURE) {
        const char* card = reinterpret_cast<const char*>(cap.card);
        // Video4Linux does not say which way a camera faces.
        devices.push_back({path, {std::string(card, strnlen(card, sizeof cap.card)), false}});
      }
    }
    v4l2_close(fd);
  }
  return devices;
}

class VideoDeviceStream : public CameraStream {
 public:
  VideoDeviceStream(int fd, int width, int height, int bytesPerLine, size_t imageSize)
      : fd_(fd), width_(width), height_(height), bytesPerLine_(bytesPerLine), raw_(imageSize) {
    worker_ = std::thread([this] { Grab(); });
  }
  ~VideoDeviceStream() override { Stop(); }

  bool isPlaying() const override { return playing_.load(); }

  bool TakeFrame(Picture& frame) override { return frames_.Take(frame); }

  void Stop() override {
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
    playing_ = false;
    if (fd_ >= 0) v4l2_close(fd_);
    fd_ = -1;
  }

 private:
  void Grab() {
    std::vector<uint32_t> back(static_cast<size_t>(width_) * height_);
    while (!stopping_) {
      fd_set fds;
      FD_ZERO(&fds);
      FD_SET(fd_, &fds);
      timeval wait{0, kPollMicroseconds};
      const int ready = select(fd_ + 1, &fds, nullptr, nullptr, &wait);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) continue;
      const ssize_t n = ready > 0 ? v4l2_read(fd_, raw_.data(), raw_.size()) : -1;
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n < static_cast<ssize_t>(static_cast<size_t>(bytesPerLine_) * height_)) {
        // Unplugged or failed: the camera stops and its last frame stays.
        log::Warningf("The camera stopped: {}", n < 0 ? std::strerror(errno) : "a frame came short");
        break;
      }
      // The frame stays in bytes: only the pixels that are read become colours.
      RgbFrameToWords(raw_.data(), width_, height_, bytesPerLine_, back);
      frames_.Publish(back, width_, height_);
    }
    playing_ = false;
  }

  int fd_;
  const int width_, height_, bytesPerLine_;
  std::vector<uint8_t> raw_;
  std::thread worker_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> playing_{true};
  FrameExchange frames_;
};

class VideoDeviceCameras : public CameraBackend {
 public:
  explicit VideoDeviceCameras(fs::path folder) : folder_(std::move(folder)) {}
  const char* Name() const override { return "video4linux"; }

  std::vector<CameraDeviceInfo> Devices() override {
    devices_ = ScanDevices(folder_);
    std::vector<CameraDeviceInfo> infos;
    for (const Device& d : devices_) infos.push_back(d.info);
    return infos;
  }

  std::unique_ptr<CameraStream> Open(int index, const CameraRequest& request, std::string* error) override {
    if (devices_.empty()) devices_ = ScanDevices(folder_);
    if (index < 0 || index >= static_cast<int>(devices_.size())) {
      if (error) *error = "there is no camera " + std::to_string(index) + " in " + folder_.string();
      return nullptr;
    }
    const fs::path& path = devices_[static_cast<size_t>(index)].path;
    const int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) {
      if (error) *error = path.string() + ": " + std::strerror(errno);
      return nullptr;
    }
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = static_cast<uint32_t>(std::max(request.width, 1));
    fmt.fmt.pix.height = static_cast<uint32_t>(std::max(request.height, 1));
    fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    fmt.fmt.pix.field = V4L2_FIELD_NONE;
    if (Ioctl(fd, VIDIOC_S_FMT, &fmt) != 0 || fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24 ||
        fmt.fmt.pix.width == 0 || fmt.fmt.pix.height == 0) {
      if (error) *error = path.string() + ": the device gives no RGB frames";
      v4l2_close(fd);
      return nullptr;
    }
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.timeperframe = {1, static_cast<uint32_t>(std::max(request.fps, 1))};
    Ioctl(fd, VIDIOC_S_PARM, &parm);  // a rate it cannot do is not a reason to refuse the camera

    const int width = static_cast<int>(fmt.fmt.pix.width), height = static_cast<int>(fmt.fmt.pix.height);
    const int bytesPerLine = std::max(static_cast<int>(fmt.fmt.pix.bytesperline), width * 3);
    const size_t imageSize = std::max<size_t>(fmt.fmt.pix.sizeimage, static_cast<size_t>(bytesPerLine) * height);
    log::Infof("Camera {} opened at {}x{}", path.string(), width, height);
    return std::make_unique<VideoDeviceStream>(fd, width, height, bytesPerLine, imageSize);
  }

 private:
  fs::path folder_;
  std::vector<Device> devices_;
};

}  // namespace

std::unique_ptr<CameraBackend> CreateVideoDeviceCameras(const fs::path& deviceFolder) {
  return std::make_unique<VideoDeviceCameras>(deviceFolder);
}

}  // namespace engine
