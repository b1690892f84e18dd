#pragma once
// A square of a picture averaged down to size x size blocks: what a thumbnail and a photo's tiles
// are made of.
#include <vector>

#include "engine/image/picture.h"

namespace engine {

/// The square of `side` pixels whose bottom-left pixel is (left, bottom), cut into `size` x `size`
/// blocks (block edges at side * k / size, each at least a pixel), each block's mean colour with
/// alpha 1, rows from the bottom. The square must lie inside the picture.
std::vector<Color> AverageSquare(const Picture& picture, int left, int bottom, int side, int size);

}  // namespace engine
