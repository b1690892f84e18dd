// A picture file, or a folder of them, played as the run's one camera.
#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/image/photo_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

/// The frames a folder may hold in memory at once (the pictures are decoded when it opens).
constexpr size_t kMaxFolderBytes = 512u * 1024u * 1024u;

/// A picture as a camera frame: its 8-bit words (Picture::SwapBytes), as a device's frames come.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> words;
};

// Shared read-only by the camera and its streams, so a stream may outlive the camera that opened
// it.
struct Frames {
  std::string name;
  std::vector<Frame> pictures;
};

Frame FrameOf(const Picture& picture) {
  Frame f{picture.Width(), picture.Height(), {}};
  f.words.reserve(picture.GetPixels().size());
  for (const Color& c : picture.GetPixels()) {
    // Red goes in the lowest byte: R 1, G 2, B 3, A 255 gives 0xff030201.
    f.words.push_back(uint32_t{c.R8()} | uint32_t{c.G8()} << 8 | uint32_t{c.B8()} << 16 | uint32_t{c.A8()} << 24);
  }
  return f;
}

class PictureFileStream : public CameraStream {
 public:
  // The clock is read at opening, so each stream begins at the first picture. A rate of zero or
  // less becomes 30, as the index would otherwise never advance.
  PictureFileStream(std::shared_ptr<const Frames> frames, int fps)
      : frames_(std::move(frames)), fps_(fps > 0 ? fps : 30), start_(GetTime().time) {}

  bool isPlaying() const override { return playing_; }

  bool TakeFrame(Picture& frame) override {
    if (!playing_) return false;
    const auto count = static_cast<int64_t>(frames_->pictures.size());
    // The picture follows from elapsed time, not from the number of calls, so a slow caller skips
    // pictures. With 3 pictures at 30 fps, 0.25 s after opening gives floor(7.5) = 7, and 7 % 3 =
    // picture 1.
    const auto elapsedFrames = static_cast<int64_t>(std::floor((GetTime().time - start_) * fps_));
    const int64_t index = std::max<int64_t>(elapsedFrames, 0) % count;
    // A lone picture stays at index 0, so it is handed over once and later calls return false.
    if (index == shown_) return false;
    const Frame& source = frames_->pictures[static_cast<size_t>(index)];
    // SwapBytes exchanges buffers, so it gets a copy: the stored words are shared and needed again
    // on the next loop.
    std::vector<uint32_t> words = source.words;
    frame.SwapBytes(words, source.width, source.height);
    shown_ = index;
    return true;
  }

  void Stop() override { playing_ = false; }

 private:
  std::shared_ptr<const Frames> frames_;
  int fps_;
  double start_;
  // No index equals -1, so the first take delivers a picture.
  int64_t shown_ = -1;
  bool playing_ = true;
};

class PictureFileCamera : public CameraBackend {
 public:
  explicit PictureFileCamera(std::shared_ptr<const Frames> frames) : frames_(std::move(frames)) {}
  const char* Name() const override { return "picture file"; }
  std::vector<CameraDeviceInfo> Devices() override { return {CameraDeviceInfo{frames_->name, false}}; }
  // The requested width and height are not used: frames keep the size of their pictures, which may
  // differ within a folder.
  std::unique_ptr<CameraStream> Open(int index, const CameraRequest& request, std::string* error) override {
    if (index != 0) {
      if (error) *error = "there is no camera " + std::to_string(index) + " (one picture camera)";
      return nullptr;
    }
    return std::make_unique<PictureFileStream>(frames_, request.fps);
  }

 private:
  std::shared_ptr<const Frames> frames_;
};

// A folder that cannot be listed gives an empty list, which the caller reports as an error.
// Directory order is unspecified, hence the sort; it compares text, so "10.png" comes before
// "2.png".
std::vector<fs::path> PicturesOfFolder(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    const std::string ext = p.extension().string();
    if ((ext == ".png" || ext == ".jpg" || ext == ".jpeg") && it->is_regular_file(ec)) files.push_back(p);
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::unique_ptr<CameraBackend> CreatePictureFileCamera(const fs::path& path, std::string* error) {
  auto frames = std::make_shared<Frames>();
  frames->name = path.filename().string();
  std::error_code ec;
  const bool folder = fs::is_directory(path, ec);
  const std::vector<fs::path> files = folder ? PicturesOfFolder(path) : std::vector<fs::path>{path};
  size_t bytes = 0;
  for (const fs::path& file : files) {
    std::string why;
    PicturePtr picture = LoadPhoto(file, &why);
    if (!picture) {
      log::Warningf("The camera picture is skipped: {}", why);
      continue;
    }
    // Added before the check, so the picture that crosses the limit is left out with all after it.
    // At 1920 x 1080 a picture takes 8,294,400 bytes, so 64 fit.
    bytes += picture->GetPixels().size() * sizeof(uint32_t);
    if (bytes > kMaxFolderBytes) {
      log::Warningf("The camera plays the first {} pictures of {}: the others would not fit in memory",
                    frames->pictures.size(), path.string());
      break;
    }
    frames->pictures.push_back(FrameOf(*picture));
  }
  // Refusing an empty set here keeps the stream's modulo by the picture count from dividing by
  // zero.
  if (frames->pictures.empty()) {
    if (error) {
      *error = folder ? "the folder " + path.string() + " holds no readable PNG or JPEG picture"
                      : "the picture " + path.string() + " cannot be read";
    }
    return nullptr;
  }
  return std::make_unique<PictureFileCamera>(std::move(frames));
}

}  // namespace engine
