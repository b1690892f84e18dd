#pragma once
// A level picture made from a drawing with transparency (an emoji image, a cut-out): the drawn
// part is framed in a square, resampled by area to the level's size, laid on an opaque background
// and reduced to few colours by the game's median cut, so that a level made this way holds exactly
// the colours the game's own reduction gives. Colours a player could not tell apart on the colour
// chips are then folded together.
#include <vector>

#include "engine/core/color.h"
#include "engine/image/picture.h"

namespace facet {

struct LevelPictureRecipe {
  /// Pixels across and down.
  int size = 32;
  /// Generations of the median cut: at most 2^generations colours.
  int generations = 4;
  /// Two colours closer than this (CIEDE2000) are folded into one.
  float minDifference = 6.0f;
  /// Empty border around the drawn part, as a fraction of the framed square's side.
  float margin = 1.0f / 16.0f;
  /// What shows through transparent and partly transparent pixels.
  engine::Color background = engine::Color::White();
};

/// The square around the pixels of `source` with alpha above 0, widened by the recipe's margin,
/// resampled by area (each target pixel is the coverage-weighted mean of the source pixels under
/// it, alpha-weighted) to size x size and composited over the background, each channel rounded to
/// 8 bits. Pixels outside the source count as transparent. A source with nothing drawn gives a
/// picture of the background alone.
engine::Picture FrameOnBackground(const engine::Picture& source, const LevelPictureRecipe& recipe);

/// Replaces every pixel of `picture` by its median cut colour: the distinct colours in order of
/// first appearance, cut over `generations` (DiamondColorUtility::MedianCut), each result rounded
/// to 8 bits as a picture file holds it.
void ReduceByMedianCut(engine::Picture& picture, int generations);

/// While two colours of `picture` differ by less than `minDifference` (CIEDE2000), the one on
/// fewer pixels becomes the other (on a tie, the one seen later in the pixels); the closest pair
/// goes first. Returns the number of colours folded away.
int FoldNearColours(engine::Picture& picture, float minDifference);

/// FrameOnBackground, then ReduceByMedianCut and FoldNearColours with the recipe's values.
engine::Picture MakeLevelPicture(const engine::Picture& source, const LevelPictureRecipe& recipe);

}  // namespace facet
