#pragma once
// Video encoding: frames of RGBA pixels in, a compressed video file out. The contract is written
// once here; CreateVideoEncoder() gives the platform's implementation (FFmpeg's libavcodec and
// libavformat: H.264 in an MP4 file), which lives in the video module, libfacet_video.so, loaded
// on the first call (engine/video/video_module.cpp): a program that never encodes never loads the
// codec libraries.
//
//   auto encoder = engine::CreateVideoEncoder();
//   engine::VideoSettings settings;  // 720 x 720, 30 frames per second
//   if (!encoder->Open("clip.mp4", settings, &error)) ...
//   for (...) encoder->AddFrame(rgba.data(), settings.width * 4, &error);
//   encoder->Finish(&error);
//
// An encoder is used by one thread at a time (the one that opened it); it may be a worker thread.
// The file is written where it is asked for; writing to a temporary name and renaming it is the
// caller's choice.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

struct VideoSettings {
  /// Frame size in pixels (even numbers: the colour planes are half size).
  int width = 720;
  int height = 720;
  int framesPerSecond = 30;
  /// Constant quality, as the H.264 rate factor: lower is better and bigger (18 is near lossless
  /// to the eye, 23 the codec's default).
  int quality = 20;
  /// Worker threads of the codec itself (0: its choice).
  int threads = 0;
};

class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;
  /// Creates the file and prepares the codec. False with a message (naming the file) when the
  /// codec is missing, the settings are unusable or the file cannot be created.
  virtual bool Open(const std::filesystem::path& path, const VideoSettings& settings, std::string* error) = 0;
  /// Adds one frame: `rgba` holds height rows of width RGBA pixels (8 bits each), top row first,
  /// `stride` bytes apart. False with a message when encoding or writing fails (a full disk).
  virtual bool AddFrame(const uint8_t* rgba, int stride, std::string* error) = 0;
  /// Flushes the codec and closes the file. False with a message when that fails. An encoder
  /// destroyed without Finish closes its file as it stands (incomplete).
  virtual bool Finish(std::string* error) = 0;
  /// Frames added so far.
  virtual int64_t FrameCount() const = 0;
};

/// The platform's encoder (FFmpeg). Never null; Open reports what is missing (the codec, or the
/// video module itself).
std::unique_ptr<VideoEncoder> CreateVideoEncoder();

/// The video module's file name, looked for beside the program, in lib/facet beside its folder
/// and in the folder above, and the function it exports that makes an encoder (owned by the
/// caller).
inline constexpr const char* kVideoModuleName = "libfacet_video.so";
inline constexpr const char* kVideoModuleEntry = "facet_create_video_encoder";

}  // namespace engine
