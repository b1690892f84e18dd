#include "game/photo/palette_quantizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>

#include "engine/core/random.h"
#include "game/photo/hsv_components.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace facet {

using engine::Color;

struct PaletteQuantizer::Candidate {
  uint32_t key;
  uint8_t component[3];  ///< hue, saturation and brightness times 255, truncated
};

namespace {

// The colours of `colors` that the component `c` tells apart: the first of each group, in order.
template <class T>
std::vector<T> DistinctBy(const std::vector<T>& colors, int c) {
  std::vector<T> out;
  bool seen[256] = {};
  for (const T& cand : colors) {
    const uint8_t v = cand.component[c];
    if (seen[v]) continue;
    seen[v] = true;
    out.push_back(cand);
  }
  return out;
}

int Index(const ColorComparer& comparer) { return static_cast<int>(comparer.Component()); }

// Squared distance terms of the nearest-colour rule, in whole numbers.
int64_t Term(float colour, float entry) {
  const float t = (colour - entry) * 255.0f;
  const int64_t v = !(t > -1e9f) ? -1000000000 : t > 1e9f ? 1000000000 : static_cast<int64_t>(t);
  return v * v;
}

// Radix sort of (sort key, position) pairs by the key, keeping the position order among equal
// keys. The keys are the bits of floats in 0..1, which order as the floats do.
void SortByKey(std::vector<uint64_t>& items) {
  std::vector<uint64_t> other(items.size());
  for (int pass = 0; pass < 3; ++pass) {
    const int shift = 32 + 11 * pass;
    uint32_t counts[2049] = {};
    for (const uint64_t w : items) ++counts[((w >> shift) & 0x7ffu) + 1];
    for (int k = 0; k < 2048; ++k) counts[k + 1] += counts[k];
    for (const uint64_t w : items) other[counts[(w >> shift) & 0x7ffu]++] = w;
    items.swap(other);
  }
}

}  // namespace

uint32_t PaletteQuantizer::ToArgb(const Color& color) {
#if defined(__x86_64__)
  const __m128i t = _mm_cvttps_epi32(_mm_mul_ps(_mm_loadu_ps(&color.r), _mm_set1_ps(255.0f)));
  alignas(16) uint32_t c[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(c), t);
  return c[0] << 24 | c[1] << 16 | c[2] << 8 | c[3];
#else
  // Channel times 255 truncated toward zero, as a 32-bit pattern; a value that is not a number or
  // lies beyond the int range gives the pattern of INT_MIN (as the processor's conversion does)
  // instead of overflowing.
  auto ScaledBits = [](float v) -> uint32_t {
    const float t = v * 255.0f;
    if (!(t > -2147483648.0f && t < 2147483648.0f)) return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int32_t>(t));
  };

  return ScaledBits(color.r) << 24 | ScaledBits(color.g) << 16 | ScaledBits(color.b) << 8 | ScaledBits(color.a);
#endif
}

Color PaletteQuantizer::FromArgb(uint32_t key) {
  static const std::array<float, 256> kByteValue = [] {
    std::array<float, 256> t{};
    for (int k = 0; k < 256; ++k) t[static_cast<size_t>(k)] = static_cast<float>(k) / 255.0f;
    return t;
  }();
  return Color(kByteValue[key >> 24], kByteValue[(key >> 16) & 0xffu], kByteValue[(key >> 8) & 0xffu],
               kByteValue[key & 0xffu]);
}

void PaletteQuantizer::AddColor(const Color& color) {
  pending_[pendingCount_++] = ToArgb(color);
  if (pendingCount_ == kPending) CountPending();
}

void PaletteQuantizer::CountPending() {
  const size_t known = keys_.size();
  keys_.resize(known + pendingCount_);
  keys_.resize(known + colorMap_.IncrementEach(pending_, pendingCount_, keys_.data() + known));
  pendingCount_ = 0;
}

int PaletteQuantizer::GetColorCount() const {
  // The keys counted, and those among the pending ones that are neither counted nor pending earlier.
  size_t count = keys_.size();
  for (size_t k = 0; k < pendingCount_; ++k) {
    const uint32_t key = pending_[k];
    if (colorMap_.Count(key) == 0 && std::find(pending_, pending_ + k, key) == pending_ + k) ++count;
  }
  return static_cast<int>(count);
}

std::vector<Color>& PaletteQuantizer::GetPalette(int colorCount) {
  CountPending();
  colorCount = std::max(colorCount, 0);
  palette_.clear();

  // The candidates are the keys in a random order: each key draws a random number from the
  // engine's stream, in the order the keys were first seen, and they are ordered by it (the first
  // seen first among equal numbers). A key's rank is its number's bits above its position.
  engine::Random& random = engine::Rand();
  const auto rankOf = [&random](size_t position) {
    return uint64_t{std::bit_cast<uint32_t>(random.Value())} << 32 | position;
  };
  std::vector<Candidate> candidates;
  if (keys_.size() > static_cast<size_t>(colorCount)) {
    // Reducing the candidates distinct by a component keeps, for each of its values, the candidate
    // that comes first: the one of smallest rank. So the root level's three lists come from one
    // pass over the keys, which need not be ordered themselves.
    std::vector<HsvComponents> components(keys_.size());
    GetHsvComponents(keys_.data(), keys_.size(), components.data());
    // Four tables taken in turn, so that keys sharing a component value do not wait on each
    // other's updates; their smallest ranks are merged after.
    uint64_t firstOf[4][3][256];
    std::fill(&firstOf[0][0][0], &firstOf[0][0][0] + 4 * 3 * 256, UINT64_MAX);
    for (size_t i = 0; i < keys_.size(); ++i) {
      const uint64_t rank = rankOf(i);
      const HsvComponents& c = components[i];
      uint64_t (&first)[3][256] = firstOf[i & 3];
      first[0][c.h] = std::min(first[0][c.h], rank);
      first[1][c.s] = std::min(first[1][c.s], rank);
      first[2][c.v] = std::min(first[2][c.v], rank);
    }
    uint64_t (&first)[3][256] = firstOf[0];
    for (int t = 1; t < 4; ++t) {
      for (int c = 0; c < 3; ++c) {
        for (int v = 0; v < 256; ++v) first[c][v] = std::min(first[c][v], firstOf[t][c][v]);
      }
    }
    std::vector<Candidate> lists[3];
    for (int c = 0; c < 3; ++c) {
      std::vector<uint64_t> ranks;
      for (const uint64_t rank : first[c]) {
        if (rank != UINT64_MAX) ranks.push_back(rank);
      }
      std::sort(ranks.begin(), ranks.end());
      for (const uint64_t rank : ranks) {
        const uint32_t position = static_cast<uint32_t>(rank);
        const HsvComponents& hsv = components[position];
        lists[c].push_back({keys_[position], {hsv.h, hsv.s, hsv.v}});
      }
    }
    candidates = SolveRootLevel(colorCount, lists[0], lists[1], lists[2]);
    if (candidates.size() > static_cast<size_t>(colorCount)) {
      std::vector<std::pair<uint32_t, Candidate>> counted;
      counted.reserve(candidates.size());
      for (const Candidate& c : candidates) counted.push_back({colorMap_.Count(c.key), c});
      std::stable_sort(counted.begin(), counted.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      candidates.clear();
      for (size_t k = 0; k < static_cast<size_t>(colorCount); ++k) candidates.push_back(counted[k].second);
    }
  } else {
    std::vector<uint64_t> order(keys_.size());
    for (size_t i = 0; i < keys_.size(); ++i) order[i] = rankOf(i);
    SortByKey(order);
    candidates.reserve(order.size());
    for (const uint64_t rank : order) candidates.push_back({keys_[static_cast<uint32_t>(rank)], {0, 0, 0}});
  }

  colorMap_.Forget();
  otherCacheKeys_.Clear();
  otherCacheIndex_.clear();
  fillCache_ = true;
  palette_.reserve(candidates.size());
  for (const Candidate& c : candidates) palette_.push_back(FromArgb(c.key));
  search_.Set(palette_);
  return palette_;
}

std::vector<PaletteQuantizer::Candidate> PaletteQuantizer::SolveRootLevel(int colorCount,
                                                                          const std::vector<Candidate>& byHue,
                                                                          const std::vector<Candidate>& bySaturation,
                                                                          const std::vector<Candidate>& byBrightness) const {
  static const ColorHueComparer hue;
  static const ColorSaturationComparer saturation;
  static const ColorBrightnessComparer brightness;
  const size_t h = byHue.size();
  const size_t s = bySaturation.size();
  const size_t b = byBrightness.size();
  if (h > s && h > b) return Solve2ndLevel(byHue, saturation, brightness, colorCount);
  if (s < h && s < b) return Solve2ndLevel(bySaturation, hue, brightness, colorCount);
  return Solve2ndLevel(byBrightness, hue, saturation, colorCount);
}

std::vector<PaletteQuantizer::Candidate> PaletteQuantizer::Solve2ndLevel(const std::vector<Candidate>& defaultColors,
                                                                         const ColorComparer& firstComparer,
                                                                         const ColorComparer& secondComparer,
                                                                         int colorCountLimit) const {
  if (defaultColors.size() <= static_cast<size_t>(colorCountLimit)) return defaultColors;
  const std::vector<Candidate> a = DistinctBy(defaultColors, Index(firstComparer));
  const std::vector<Candidate> b = DistinctBy(defaultColors, Index(secondComparer));
  if (a.size() > b.size()) return Solve3rdLevel(a, secondComparer, colorCountLimit);
  return Solve3rdLevel(b, firstComparer, colorCountLimit);
}

std::vector<PaletteQuantizer::Candidate> PaletteQuantizer::Solve3rdLevel(const std::vector<Candidate>& defaultColors,
                                                                         const ColorComparer& secondComparer,
                                                                         int colorCountLimit) const {
  if (defaultColors.size() <= static_cast<size_t>(colorCountLimit)) return defaultColors;
  std::vector<Candidate> reduced = DistinctBy(defaultColors, Index(secondComparer));
  if (reduced.size() < static_cast<size_t>(colorCountLimit)) return defaultColors;
  return reduced;
}

uint8_t PaletteQuantizer::GetPaletteIndex(const Color& color) {
  if (fillCache_) FillCache();
  uint32_t rgba;
  if (ColorPalette::PackBytes(color, &rgba)) {
    // The cache sits beside the histogram count of the same colour (its packed key is these bytes
    // in the other order), so that one probe finds both.
    const size_t slot = colorMap_.Locate(__builtin_bswap32(rgba));
    const int cached = colorMap_.Recall(slot);
    if (cached >= 0) return static_cast<uint8_t>(cached);
    const uint8_t index = static_cast<uint8_t>(search_.NearestBytes(color, rgba));  // positions above 255 wrap
    colorMap_.Remember(slot, index);
    return index;
  }
  const uint32_t cached = otherCacheKeys_.IndexOf(color);
  if (cached != ColorPalette::kNone) return otherCacheIndex_[cached];
  const uint8_t index = static_cast<uint8_t>(search_.Nearest(color));
  otherCacheKeys_.AddKey(color);
  otherCacheIndex_.push_back(index);
  return index;
}

int PaletteQuantizer::GetNearestColor(const Color& color, const std::vector<Color>& palette) {
  int64_t best = INT32_MAX;
  int index = 0;
  for (size_t k = 0; k < palette.size(); ++k) {
    const Color& p = palette[k];
    const int64_t d = Term(color.r, p.r) + Term(color.g, p.g) + Term(color.b, p.b) + Term(color.a, p.a);
    if (d == 0) return static_cast<int>(k);
    if (d < best) {
      best = d;
      index = static_cast<int>(k);
    }
  }
  return index;
}

void PaletteQuantizer::FillCache() {
  fillCache_ = false;
  CountPending();
  // Every colour counted is likely to be asked for. Where its search is a few table lookups, all
  // are answered now in one pass over the table, so that asking finds each answer at once.
  if (!search_.FastForBytes()) return;
  colorMap_.RememberEach([this](uint32_t key) {
    return static_cast<uint8_t>(search_.NearestBytes(FromArgb(key), __builtin_bswap32(key)));
  });
}

void PaletteQuantizer::Clear() {
  pendingCount_ = 0;
  otherCacheKeys_.Clear();
  otherCacheIndex_.clear();
  colorMap_.Clear();
  keys_.clear();
}

}  // namespace facet
