#pragma once
// The reduction of a camera frame to a small picture of at most 32 colours: the largest centred
// square of the frame is point-sampled down to the target's size and its colours reduced with
// DiamondColorUtility::GetPalette.
#include "engine/image/picture.h"

namespace facet {

/// Reduces the frame `from` into `to`, a square picture of `size` x `size` pixels (size = its
/// width). The square of side min(W, H) is centred along the frame's longer side; with
/// step = side / size (rounded down), pixel (i, j) of `to` is the frame pixel at column
/// left + i * step, row bottom + j * step: the bottom-left pixel of each step x step block,
/// neither averaged nor turned. Only those pixels of the frame are read. Returns false and leaves
/// `to` as it was when step is 0 (the frame is smaller than `to` on its shorter side) or `to` is
/// not a square picture.
bool UpdateTexture(const engine::Picture& from, engine::Picture& to);

}  // namespace facet
