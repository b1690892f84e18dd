/*
 * Writes the time-lapse on a worker thread. Start resets the state and launches Run, which encodes
 * frames that a second thread draws, the two trading buffers through a TimelapseFrameQueue. The
 * caller sees the worker only through atomics and the error text under mutex_, and each way out of
 * Run goes through Finish.
 */
#include "game/gallery/timelapse_export.h"

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/storage/safe_write.h"
#include "engine/video/video_encoder.h"
#include "game/gallery/timelapse_frame_queue.h"
#include "game/gallery/timelapse_raster.h"

namespace facet {

// Without the Cancel the wait would last for the whole export; without the Wait, destroying a
// joinable std::thread would end the program.
TimelapseExport::~TimelapseExport() {
  Cancel();
  Wait();
}

bool TimelapseExport::Start(TimelapseScript script, const std::filesystem::path& path, std::string* error) {
  if (running_.load()) {
    if (error) *error = "A time-lapse is being written already";
    return false;
  }
  // A worker that has ended stays joinable until joined, and assigning a new thread over a
  // joinable one calls std::terminate.
  Wait();
  path_ = path;
  cancel_ = false;
  cancelled_ = false;
  succeeded_ = false;
  progress_ = 0.0f;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    error_.clear();
  }
  // Set before the thread starts, so that a quick Finish is not overwritten with true.
  running_ = true;
  worker_ = std::thread(&TimelapseExport::Run, this, std::move(script));
  return true;
}

void TimelapseExport::Cancel() { cancel_ = true; }

void TimelapseExport::Wait() {
  if (worker_.joinable()) worker_.join();
}

std::string TimelapseExport::Error() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

void TimelapseExport::Run(TimelapseScript script) {
  // A new temporary file beside the target (never a planted link), removed unless committed.
  std::string error;
  engine::TemporaryOutput temporary(path_, 0644, &error);
  if (!temporary.Ok()) {
    Finish(false, "The time-lapse cannot be written into " + path_.parent_path().string() + ": " + error);
    return;
  }
  engine::VideoSettings settings;
  settings.width = kVideoSize;
  settings.height = kVideoSize;
  settings.framesPerSecond = TimelapseScript::kFramesPerSecond;
  std::unique_ptr<engine::VideoEncoder> encoder = engine::CreateVideoEncoder();
  if (!encoder->Open(temporary.path(), settings, &error)) {
    Finish(false, "The time-lapse cannot be written into " + path_.parent_path().string() + ": " + error);
    return;
  }
  const auto stopped = [&] {
    encoder.reset();
    // Set before Finish lowers running_, so whoever sees the export ended also sees that it was
    // cancelled.
    cancelled_ = true;
    Finish(false, "The time-lapse was stopped");
  };
  // The frames are drawn on a thread of their own, a few ahead of the encoder, which takes most
  // of the time: drawing and encoding overlap instead of taking turns.
  TimelapseFrameQueue queue(3);
  // The thread uses Run's locals by reference, so it must be joined before Run returns.
  std::thread drawer([&] {
    TimelapseRaster raster(script, kVideoSize);
    for (int f = 0; f < script.frameCount; ++f) {
      TimelapseFrameQueue::Frame* frame = queue.TakeFree();
      if (!frame) return;
      raster.DrawFrame(f, frame);
      queue.PutFull(frame);
    }
  });
  bool stop = false;
  for (int f = 0; f < script.frameCount; ++f) {
    if (cancel_.load()) {
      stop = true;
      break;
    }
    TimelapseFrameQueue::Frame* frame = queue.TakeFull();
    if (!frame) break;
    const bool added = encoder->AddFrame(frame->data(), kVideoSize * 4, &error);
    queue.PutFree(frame);
    if (!added) break;
    progress_ = static_cast<float>(f + 1) / static_cast<float>(script.frameCount);
  }
  // After an early break the drawer may be waiting for a free buffer; closing the queue wakes it,
  // or the join would hang.
  queue.Close();
  drawer.join();
  if (stop) return stopped();
  // The count catches a loop left early. Finish is then not called, so the error from AddFrame is
  // kept.
  const bool encoded = encoder->FrameCount() == script.frameCount && encoder->Finish(&error);
  // A stop asked for while the last frames were encoded still keeps nothing.
  if (cancel_.load()) return stopped();
  // The encoder is released before the file it wrote is committed under its final name.
  encoder.reset();
  if (!encoded || !temporary.Commit(&error)) {
    Finish(false, "The time-lapse could not be written to " + path_.string() + ": " + error);
    return;
  }
  Finish(true, "");
}

void TimelapseExport::Finish(bool ok, const std::string& error) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    error_ = error;
  }
  succeeded_ = ok;
  // Lowered last: a caller that sees Running false can rely on the result and the message.
  running_ = false;
}

}  // namespace facet
