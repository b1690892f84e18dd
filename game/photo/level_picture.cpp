/*
 * Builds a level picture in three passes over one square picture: framing and resampling onto the
 * background, the median cut, then the folding of near colours. Each pass writes back opaque
 * colours on exact 8-bit steps, so the next one can match colours by equality. The order matters:
 * folding compares every pair of colours again in each round, which stays cheap only because the
 * cut has already left few.
 */
#include "game/photo/level_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/image/color_difference.h"
#include "game/photo/diamond_color_utility.h"

namespace facet {
namespace {

using engine::Color;

// Snaps to the nearest k / 255: 0.5 becomes 127.5, which rounds up to 128 / 255.
float To8Bit(float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; }

Color Rounded(const Color& c) { return Color(To8Bit(c.r), To8Bit(c.g), To8Bit(c.b), 1.0f); }

// The source columns (or rows) under one target pixel: each index with the length of its overlap.
struct Span {
  int index;
  double weight;
};

// From 1.5 to 3.25 gives index 1 with 0.5, 2 with 1 and 3 with 0.25. Indices outside the picture
// are dropped, so the weights then add up to less than the full length.
std::vector<Span> Overlaps(double from, double to, int limit) {
  std::vector<Span> spans;
  for (int i = static_cast<int>(std::floor(from)); i < to; ++i) {
    const double w = std::min<double>(i + 1, to) - std::max<double>(i, from);
    if (w > 0 && i >= 0 && i < limit) spans.push_back({i, w});
  }
  return spans;
}

}  // namespace

engine::Picture FrameOnBackground(const engine::Picture& source, const LevelPictureRecipe& recipe) {
  const int size = std::max(1, recipe.size);
  engine::Picture out(size, size);
  const Color bg = Rounded(recipe.background);

  // The bounds start inverted; `right` is still -1 after the scan only if no pixel has alpha above
  // 0.
  int left = source.Width(), right = -1, bottom = source.Height(), top = -1;
  for (int y = 0; y < source.Height(); ++y) {
    for (int x = 0; x < source.Width(); ++x) {
      if (source.GetPixel(x, y).a <= 0.0f) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      bottom = std::min(bottom, y);
      top = std::max(top, y);
    }
  }
  std::vector<Color> pixels(static_cast<size_t>(size) * size, bg);
  if (right < 0) {
    out.SetPixels(pixels);
    return out;
  }
  const double drawn = std::max(right - left + 1, top - bottom + 1);
  // The margin is a share of the result, not of the drawing: 28 drawn pixels with a margin of 1/16
  // give 28 / 0.875 = 32, a border of 2 on each side. It must stay below 0.5, or the divisor is no
  // longer positive.
  const double side = drawn / (1.0 - 2.0 * recipe.margin);
  // The square is centred on the drawn part, so its corner can be negative or its far edge lie
  // past the source.
  const double x0 = (left + right + 1) * 0.5 - side * 0.5;
  const double y0 = (bottom + top + 1) * 0.5 - side * 0.5;
  const double step = side / size;
  const double area = step * step;

  for (int j = 0; j < size; ++j) {
    const std::vector<Span> rows = Overlaps(y0 + j * step, y0 + (j + 1) * step, source.Height());
    for (int i = 0; i < size; ++i) {
      const std::vector<Span> cols = Overlaps(x0 + i * step, x0 + (i + 1) * step, source.Width());
      double r = 0, g = 0, b = 0, a = 0;
      for (const Span& row : rows) {
        for (const Span& col : cols) {
          const Color c = source.GetPixel(col.index, row.index);
          const double w = row.weight * col.weight * c.a;
          r += w * c.r;
          g += w * c.g;
          b += w * c.b;
          a += w;
        }
      }
      // What the drawing does not cover, through alpha or by lying outside the source, goes to the
      // background. The sums are already weighted by alpha, so they are divided by the whole area,
      // not by `a`.
      const double rest = 1.0 - a / area;
      pixels[static_cast<size_t>(j) * size + i] =
          Rounded(Color(static_cast<float>(r / area + bg.r * rest), static_cast<float>(g / area + bg.g * rest),
                        static_cast<float>(b / area + bg.b * rest)));
    }
  }
  out.SetPixels(pixels);
  return out;
}

void ReduceByMedianCut(engine::Picture& picture, int generations) {
  std::vector<Color> distinct;
  {
    // Each colour enters the cut once, however many pixels hold it, so large areas do not outweigh
    // small details.
    ColorPalette seen;
    for (const Color& c : picture.GetPixels()) {
      if (seen.Insert(c, c)) distinct.push_back(c);
    }
  }
  ColorPalette palette;
  DiamondColorUtility::MedianCut(distinct, palette, generations);
  std::vector<Color> pixels = picture.GetPixels();
  for (Color& c : pixels) c = Rounded(palette.ValueOr(c, c));
  picture.SetPixels(pixels);
}

int FoldNearColours(engine::Picture& picture, float minDifference) {
  struct Entry {
    Color colour;
    engine::Lab lab;
    int count = 0;
  };
  std::vector<Entry> entries;  // in order of first appearance
  // Positions in `entries`, valid only while counting: the erasing below shifts them.
  std::unordered_map<Color, size_t> slot;
  for (const Color& c : picture.GetPixels()) {
    auto [it, added] = slot.emplace(c, entries.size());
    if (added) entries.push_back({c, engine::ToLab(c), 0});
    ++entries[it->second].count;
  }
  std::unordered_map<Color, Color> into;
  int folded = 0;
  for (;;) {
    // Starting at the limit with a strict comparison means that a pair exactly `minDifference`
    // apart is not folded, and that the first of equally close pairs wins.
    float best = minDifference;
    size_t bi = 0, bj = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      for (size_t j = i + 1; j < entries.size(); ++j) {
        const float d = engine::DeltaE2000(entries[i].lab, entries[j].lab);
        if (d < best) {
          best = d;
          bi = i;
          bj = j;
        }
      }
    }
    if (best >= minDifference) break;
    // bi comes first in the pixels, so it keeps its colour on a tie.
    const size_t keep = entries[bj].count > entries[bi].count ? bj : bi;
    const size_t gone = keep == bi ? bj : bi;
    into[entries[gone].colour] = entries[keep].colour;
    // Colours folded earlier into the one now leaving are pointed at its successor: after A to B,
    // folding B into C makes A lead to C. One lookup per pixel is then enough.
    for (auto& [from, to] : into) {
      if (to == entries[gone].colour) to = entries[keep].colour;
    }
    // The survivor carries the joint count into later rounds: 5 pixels that absorb 4 count as 9
    // and then outweigh a colour on 8.
    entries[keep].count += entries[gone].count;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(gone));
    ++folded;
  }
  if (folded > 0) {
    std::vector<Color> pixels = picture.GetPixels();
    for (Color& c : pixels) {
      auto it = into.find(c);
      if (it != into.end()) c = it->second;
    }
    picture.SetPixels(pixels);
  }
  return folded;
}

engine::Picture MakeLevelPicture(const engine::Picture& source, const LevelPictureRecipe& recipe) {
  engine::Picture picture = FrameOnBackground(source, recipe);
  ReduceByMedianCut(picture, recipe.generations);
  FoldNearColours(picture, recipe.minDifference);
  picture.filterMode = engine::FilterMode::Point;
  return picture;
}

}  // namespace facet
