/*
 * Holds the colour arithmetic and the YIQ sort, and leaves the splitting itself to median_cut.
 * GetPalette collects the distinct colours into the palette and, for larger inputs, has that same
 * palette cut. SortYIQ and Quantize share one helper that converts the pixels, sorts them and
 * converts them back into a new picture, leaving the source as it was.
 */
#include "game/photo/diamond_color_utility.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <string_view>

#include "engine/core/log.h"
#include "game/photo/hsv.h"
#include "game/photo/median_cut.h"

namespace facet {
namespace {

using engine::Color;

// Orders floats as < does, but totally (-0 equals +0; a NaN sorts past the numbers of its sign),
// so that the sort stays well defined whatever the pixels hold.
int32_t OrderKey(float v) {
  const int32_t bits = std::bit_cast<int32_t>(v + 0.0f);
  // Positive floats already order like their bits. For a negative one the shift gives all ones, so
  // its lower 31 bits flip: -1 (0xBF800000) becomes 0xC07FFFFF and -2 (0xC0000000) becomes
  // 0xBFFFFFFF, which puts -2 below -1 as signed integers.
  return bits ^ ((bits >> 31) & 0x7fffffff);
}

bool YiqBefore(const YIQColor& a, const YIQColor& b) {
  const int32_t ay = OrderKey(a.y);
  const int32_t by = OrderKey(b.y);
  if (ay != by) return ay < by;
  const int32_t ai = OrderKey(a.i);
  const int32_t bi = OrderKey(b.i);
  if (ai != bi) return ai < bi;
  return OrderKey(a.q) < OrderKey(b.q);
}

engine::PicturePtr SortedByYiq(const engine::Picture* source, std::string_view caller) {
  if (source == nullptr || source->Empty()) {
    engine::log::Errorf("{}: the source picture has no pixels to read", caller);
    return nullptr;
  }
  const std::vector<Color>& pixels = source->GetPixels();
  std::vector<YIQColor> list;
  list.reserve(pixels.size());
  for (const Color& c : pixels) list.push_back(DiamondColorUtility::ToYIQ(c));
  // Alpha takes no part in YiqBefore, so pixels that differ only in alpha count as equal and rely
  // on the stable sort for their order.
  std::stable_sort(list.begin(), list.end(), YiqBefore);

  auto sorted = std::make_shared<engine::Picture>(source->Width(), source->Height());
  std::vector<Color> out(list.size());
  for (size_t k = 0; k < list.size(); ++k) {
    // The new picture holds 8 bits per channel.
    const Color c = DiamondColorUtility::ToColor(list[k]);
    out[k] = Color::FromBytes(c.R8(), c.G8(), c.B8(), c.A8());
  }
  sorted->SetPixels(out);
  return sorted;
}

}  // namespace

YIQColor DiamondColorUtility::ToYIQ(const Color& color) {
  const float r = color.r;
  const float g = color.g;
  const float b = color.b;
  return YIQColor(0.299f * r + 0.587f * g + 0.114f * b, 0.596f * r - 0.275f * g - 0.321f * b,
                  0.212f * r - 0.523f * g + 0.311f * b, color.a);
}

Color DiamondColorUtility::ToColor(const YIQColor& yiq) {
  const float r = yiq.y + 0.956f * yiq.i + 0.621f * yiq.q;
  const float g = yiq.y - 0.272f * yiq.i - 0.647f * yiq.q;
  const float b = yiq.y - 1.107f * yiq.i + 1.704f * yiq.q;
  // The factors are rounded to three decimals, so pure red comes back as about 1.0004 red and
  // -0.0003 green before the limits apply.
  return Color(std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(b, 0.0f, 1.0f), yiq.a);
}

ColorPalette DiamondColorUtility::GetPalette(std::span<const Color> c) {
  ColorPalette palette;
  GetPalette(c, palette);
  return palette;
}

void DiamondColorUtility::GetPalette(std::span<const Color> c, ColorPalette& palette) {
  median_cut::CollectDistinct(c, palette, nullptr);
  // The test is on pixels: 33 pixels of one colour go to the cut, while 32 different ones do not.
  if (c.size() > MAX_UNREDUCED_PIXELS) median_cut::CutEntries(palette, MEDIAN_CUT_GENERATIONS);
}

void DiamondColorUtility::MedianCut(std::vector<Color>& colors, ColorPalette& palette, int generation) {
  median_cut::CutList(colors, palette, generation);
}

engine::PicturePtr DiamondColorUtility::SortYIQ(const engine::Picture* sourcetex) {
  return SortedByYiq(sourcetex, "SortYIQ");
}

engine::PicturePtr DiamondColorUtility::Quantize(const engine::Picture* sourcetex, int /*maxColors*/) {
  return SortedByYiq(sourcetex, "Quantize");
}

// The result is signed and the channels can cancel out: pure red against pure green gives 0.
float DiamondColorUtility::ColorDiff(const Color& a, const Color& b) { return (a.r + a.g + a.b) - (b.r + b.g + b.b); }

int DiamondColorUtility::GetMaxChannel(std::span<const Color> colors) {
  float lo[3];
  float hi[3];
  for (int c = 0; c < 3; ++c) {
    // Starting from opposite extremes lets the first number set both ends. A NaN fails both
    // comparisons and is passed over, and with no colours the three ranges come out equal.
    lo[c] = std::numeric_limits<float>::max();
    hi[c] = -std::numeric_limits<float>::max();
  }
  for (const Color& color : colors) {
    const float v[3] = {color.r, color.g, color.b};
    for (int c = 0; c < 3; ++c) {
      if (v[c] < lo[c]) lo[c] = v[c];
      if (v[c] > hi[c]) hi[c] = v[c];
    }
  }
  return median_cut::WidestChannel(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
}

Color DiamondColorUtility::ModifySaturation(const Color& a, float saturationMod) {
  // Returning early spares the colour the trip through HSV, whose rounding could change it
  // slightly.
  if (saturationMod == 0.0f) return a;
  Hsv hsv = RgbToHsv(a);
  hsv.s += saturationMod;
  Color out = HsvToRgb(hsv);
  out.a = a.a;
  return out;
}

Color DiamondColorUtility::GetAverageColor(std::span<const Color> colors) {
  // Summed in double, because a float total over many pixels would lose the low bits of each
  // addend.
  double r = 0;
  double g = 0;
  double b = 0;
  for (const Color& c : colors) {
    r += c.r;
    g += c.g;
    b += c.b;
  }
  return median_cut::Mean(r, g, b, colors.size());
}

}  // namespace facet
