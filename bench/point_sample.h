#pragma once
// A photograph point-sampled down to size x size from its largest centred square, as the capture
// samples a camera frame (the colour reduction's benchmarks feed it their samples).
#include <algorithm>

#include "engine/image/picture.h"

inline engine::Picture PointSample(const engine::Picture& frame, int size) {
  engine::Picture out(size, size);
  const int side = std::min(frame.Width(), frame.Height());
  const int left = (frame.Width() - side) / 2;
  const int bottom = (frame.Height() - side) / 2;
  const int step = std::max(1, side / size);
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) out.SetPixel(i, j, frame.GetPixel(left + i * step, bottom + j * step));
  return out;
}
