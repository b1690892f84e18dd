#pragma once
// Hands camera frames from a worker thread to the main thread without copying them: the worker
// fills its own buffer and publishes it (exchanging it for the previous latest one, which it
// refills next), and the main thread takes the latest by exchanging buffers with a picture. Each
// side only ever touches a buffer that the other no longer holds, so no frame is read while it is
// being written, and neither side waits for more than a swap of three pointers.
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/core/color.h"
#include "engine/image/picture.h"

namespace engine {

class FrameExchange {
 public:
  /// Worker: `frame` (width x height 8-bit words as Picture::SwapBytes takes them, rows from the
  /// bottom) becomes the latest frame; `frame` receives a buffer to fill next (of any length).
  void Publish(std::vector<uint32_t>& frame, int width, int height);
  /// Main thread: when a frame was published since the last take, exchanges its words with
  /// `picture`'s (Picture::SwapBytes) and returns true.
  bool Take(Picture& picture);

 private:
  std::mutex mutex_;
  std::vector<uint32_t> latest_;
  int width_ = 0;
  int height_ = 0;
  bool fresh_ = false;
};

}  // namespace engine
