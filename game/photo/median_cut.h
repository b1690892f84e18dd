#pragma once
// The median cut behind DiamondColorUtility::GetPalette and MedianCut.
//
// A node of the cut is a set of colours. While generations remain and the node holds at least two
// colours, it is split on its widest channel (DiamondColorUtility::GetMaxChannel): the lower part
// is the count / 2 colours with the smallest values in that channel, and among colours with equal
// values the one that came first in the list goes lower. A leaf replaces each of its colours by
// their average with the saturation raised by 0.1. Because the split depends only on the set of
// colours and their positions in the list, and the average sums exactly, the result does not
// depend on how a node's colours are ordered while it is worked on.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/color.h"
#include "game/photo/color_palette.h"

namespace facet::median_cut {

/// The saturation added to every leaf's average.
inline constexpr float kSaturationBoost = 0.1f;

/// The channel to split on, from the ranges of red, green and blue: red when its range is wider
/// than blue's, otherwise blue; and green unless that candidate is strictly wider than green.
/// Channels are numbered red 0, green 1, blue 2.
int WidestChannel(float redRange, float greenRange, float blueRange);

/// The average of `count` colours from the sums of their channels (each sum rounded to a float,
/// then divided by the count as a float), with alpha 1. Black for no colours.
engine::Color Mean(double redSum, double greenSum, double blueSum, size_t count);

/// Adds every distinct colour of `pixels` to `palette` in order of first appearance (each mapping
/// to itself for now). When `entryOfPixel` is given it receives, for every pixel, the position of
/// its colour among the palette's entries.
void CollectDistinct(std::span<const engine::Color> pixels, ColorPalette& palette, std::vector<uint32_t>* entryOfPixel);

/// Gives every entry of `palette` the replacement from a median cut of all its keys, in entry
/// order, over `generation` generations.
void CutEntries(ColorPalette& palette, int generation);

/// The cut of a list as DiamondColorUtility::MedianCut runs it: the colours of each leaf that are
/// not yet keys of `palette` are added with the leaf's replacement, leaves from the lowest up.
/// `colors` is left ordered leaf by leaf.
void CutList(std::vector<engine::Color>& colors, ColorPalette& palette, int generation);

}  // namespace facet::median_cut
