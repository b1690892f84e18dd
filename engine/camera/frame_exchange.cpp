/*
 * Keeps one latest frame behind a mutex: a second Publish before a Take replaces the unread frame,
 * whose buffer returns to the worker.
 */
#include "engine/camera/frame_exchange.h"

namespace engine {

void FrameExchange::Publish(std::vector<uint32_t>& frame, int width, int height) {
  std::lock_guard<std::mutex> lock(mutex_);
  latest_.swap(frame);
  width_ = width;
  height_ = height;
  fresh_ = true;
}

bool FrameExchange::Take(Picture& picture) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!fresh_) return false;
  fresh_ = false;
  return picture.SwapBytes(latest_, width_, height_);
}

}  // namespace engine
