#pragma once
// The colour reduction of an imported photo: colours chosen in CIELAB, where equal distances look
// about equally different, and no two of them closer than a player can tell apart on a chip.
//
// The palette starts from a variance split of the pixels in CIELAB (the cluster with the largest
// squared error is cut across its widest axis at its mean) refined by k-means; then the two
// closest palette colours are merged while their CIEDE2000 is under `minDifference`. The freed
// places go to the pixels worst served (each new colour far enough from the others), and the
// refinement runs again, moving a colour only as far as keeps it `minDifference` from every other,
// so every two palette colours stay at least that far apart. Each pixel then takes the palette
// colour nearest to it by CIEDE2000. Deterministic: the same pixels give the same palette.
#include <vector>

#include "engine/core/color.h"

namespace facet {

struct PerceptualPaletteOptions {
  /// Most colours in the palette.
  int maxColours = 16;
  /// Smallest CIEDE2000 between two palette colours.
  float minDifference = 8.0f;
  /// Refinement passes of k-means after each split or merge round.
  int iterations = 12;
  /// Rounds of spending the freed places on the worst served pixels and refining again.
  int mergeRounds = 4;
};

struct PerceptualPalette {
  /// Opaque 8-bit colours (channels k / 255).
  std::vector<engine::Color> colours;
  /// For every pixel, the index of its colour in `colours`.
  std::vector<int> indexOfPixel;
};

/// The palette of `pixels` (alpha ignored). Empty for no pixels.
PerceptualPalette ReducePerceptually(const std::vector<engine::Color>& pixels, const PerceptualPaletteOptions& options);

}  // namespace facet
