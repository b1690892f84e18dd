#pragma once
// Writes a finished painting's time-lapse as an MP4 video (H.264, 720 x 720, 30 frames per
// second) on a worker thread: the script's frames are drawn (TimelapseRaster, on a second thread
// a few frames ahead) and encoded (engine::VideoEncoder) there, while the caller polls the
// progress between its own frames.
//
// The video is written under a new temporary name in the target folder (engine::TemporaryOutput)
// and renamed when complete, so a failure (a folder that cannot be written, a full disk) leaves no
// half-written file under the final name, and only a regular file there is ever replaced; the
// temporary file is removed.
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "game/gallery/timelapse_script.h"

namespace facet {

class TimelapseExport {
 public:
  static constexpr int kVideoSize = 720;

  TimelapseExport() = default;
  /// Stops a running export (its temporary file is removed) and waits for the worker.
  ~TimelapseExport();
  TimelapseExport(const TimelapseExport&) = delete;
  TimelapseExport& operator=(const TimelapseExport&) = delete;

  /// Starts writing `script` to `path`. False (with a message) while another export runs.
  bool Start(TimelapseScript script, const std::filesystem::path& path, std::string* error = nullptr);
  /// Asks a running export to stop; it ends as failed and cancelled, leaving no file, even when
  /// its last frame was written already.
  void Cancel();
  /// Waits for the worker to end.
  void Wait();

  bool Running() const { return running_.load(); }
  /// A stop was asked for (the worker may still be ending).
  bool CancelRequested() const { return cancel_.load(); }
  /// 0..1: the part of the frames written.
  float Progress() const { return progress_.load(); }
  /// After the worker ended: whether the video was written, and the message when not.
  bool Succeeded() const { return succeeded_.load(); }
  /// After the worker ended: it stopped because it was asked to.
  bool Cancelled() const { return cancelled_.load(); }
  std::string Error() const;
  const std::filesystem::path& path() const { return path_; }

 private:
  void Run(TimelapseScript script);
  void Finish(bool ok, const std::string& error);

  std::filesystem::path path_;
  std::thread worker_;
  std::atomic<bool> running_{false};
  std::atomic<bool> cancel_{false};
  std::atomic<bool> succeeded_{false};
  std::atomic<bool> cancelled_{false};
  std::atomic<float> progress_{0.0f};
  mutable std::mutex mutex_;
  std::string error_;
};

}  // namespace facet
