#pragma once
// A few frames of RGBA pixels handed from the thread that draws them to the one that encodes
// them, so that the next frames are drawn while one is encoded. The drawer takes a free buffer,
// fills it and hands it over; the encoder takes the oldest full one and gives it back. Close
// wakes both sides for good (a stop, a failed encoder, or the last frame drawn).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace facet {

class TimelapseFrameQueue {
 public:
  using Frame = std::vector<uint8_t>;

  explicit TimelapseFrameQueue(int buffers) : buffers_(static_cast<size_t>(buffers)) {
    for (Frame& f : buffers_) free_.push_back(&f);
  }

  /// A buffer to draw into, waiting while every buffer is full; null once closed.
  Frame* TakeFree() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || !free_.empty(); });
    if (closed_) return nullptr;
    Frame* f = free_.front();
    free_.pop_front();
    return f;
  }
  /// Hands a drawn buffer to the encoder.
  void PutFull(Frame* f) {
    std::lock_guard<std::mutex> lock(mutex_);
    full_.push_back(f);
    changed_.notify_all();
  }
  /// The oldest drawn buffer, waiting for one; null once closed with none left.
  Frame* TakeFull() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || !full_.empty(); });
    if (full_.empty()) return nullptr;
    Frame* f = full_.front();
    full_.pop_front();
    return f;
  }
  /// Gives an encoded buffer back to the drawer.
  void PutFree(Frame* f) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(f);
    changed_.notify_all();
  }
  /// No more buffers change hands (the encoder may still take those drawn already).
  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

 private:
  std::vector<Frame> buffers_;
  std::deque<Frame*> free_;
  std::deque<Frame*> full_;
  bool closed_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace facet
