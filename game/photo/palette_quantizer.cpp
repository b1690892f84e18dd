#include "game/photo/palette_quantizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstring>
#include <unordered_set>

#include "engine/core/random.h"
#include "game/photo/color_extension.h"
#include "game/photo/hsv.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace facet {

using engine::Color;

struct PaletteQuantizer::Candidate {
  Color color;
  uint32_t key;
  int component[3];  ///< hue, saturation and brightness times 255, truncated
};

namespace {

// The colours of `colors` that the component `c` tells apart: the first of each group, in order.
template <class T>
std::vector<T> DistinctBy(const std::vector<T>& colors, int c) {
  std::vector<T> out;
  bool seen[256] = {};
  std::unordered_set<int> seenElsewhere;  // components outside 0..255, from colours outside 0..1
  for (const T& cand : colors) {
    const int v = cand.component[c];
    if (v >= 0 && v < 256) {
      if (seen[v]) continue;
      seen[v] = true;
    } else if (!seenElsewhere.insert(v).second) {
      continue;
    }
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
  const uint32_t key = ToArgb(color);
  if (colorMap_.Increment(key)) keys_.push_back(key);
}

uint32_t PaletteQuantizer::CountOf(uint32_t key) const {
  const int64_t count = colorMap_.Find(key);
  return count < 0 ? 0 : static_cast<uint32_t>(count);
}

std::vector<Color>& PaletteQuantizer::GetPalette(int colorCount) {
  colorCount = std::max(colorCount, 0);
  palette_.clear();

  // The keys in a random order: each draws a random number from the engine's stream, in the order
  // the keys were first seen, and they are ordered by it.
  std::vector<uint64_t> order(keys_.size());
  engine::Random& random = engine::Rand();
  for (size_t i = 0; i < keys_.size(); ++i) {
    order[i] = uint64_t{std::bit_cast<uint32_t>(random.Value())} << 32 | i;
  }
  SortByKey(order);

  std::vector<Candidate> candidates;
  candidates.reserve(order.size());
  const bool reduce = keys_.size() > static_cast<size_t>(colorCount);
  for (const uint64_t w : order) {
    const uint32_t key = keys_[static_cast<uint32_t>(w)];
    Candidate c{FromArgb(key), key, {0, 0, 0}};
    if (reduce) {
      const Hsv hsv = RgbToHsv(c.color);
      c.component[0] = ColorExtension::Scaled(hsv.h);
      c.component[1] = ColorExtension::Scaled(hsv.s);
      c.component[2] = ColorExtension::Scaled(hsv.v);
    }
    candidates.push_back(c);
  }
  if (reduce) {
    candidates = SolveRootLevel(colorCount, candidates);
    if (candidates.size() > static_cast<size_t>(colorCount)) {
      std::vector<std::pair<uint32_t, Candidate>> counted;
      counted.reserve(candidates.size());
      for (const Candidate& c : candidates) counted.push_back({CountOf(c.key), c});
      std::stable_sort(counted.begin(), counted.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      candidates.clear();
      for (size_t k = 0; k < static_cast<size_t>(colorCount); ++k) candidates.push_back(counted[k].second);
    }
  }

  cache_.Clear();
  otherCacheKeys_.Clear();
  otherCacheIndex_.clear();
  // Every distinct colour seen so far is likely to be asked for.
  cache_.Reserve(keys_.size());
  for (const Candidate& c : candidates) palette_.push_back(c.color);
  // One array per channel, padded to whole groups of eight with entries that no colour is near.
  const size_t padded = (palette_.size() + 7) / 8 * 8;
  for (int ch = 0; ch < 4; ++ch) channels_[ch].assign(padded, 1e6f);
  alphaShared_ = !palette_.empty();
  sharedAlpha_ = palette_.empty() ? 0.0f : palette_[0].a;
  for (size_t k = 0; k < palette_.size(); ++k) {
    alphaShared_ = alphaShared_ && palette_[k].a == sharedAlpha_;
    channels_[0][k] = palette_[k].r;
    channels_[1][k] = palette_[k].g;
    channels_[2][k] = palette_[k].b;
    channels_[3][k] = palette_[k].a;
  }
  return palette_;
}

std::vector<PaletteQuantizer::Candidate> PaletteQuantizer::SolveRootLevel(int colorCount,
                                                                          const std::vector<Candidate>& colors) const {
  static const ColorHueComparer hue;
  static const ColorSaturationComparer saturation;
  static const ColorBrightnessComparer brightness;
  const std::vector<Candidate> byHue = DistinctBy(colors, Index(hue));
  const std::vector<Candidate> bySaturation = DistinctBy(colors, Index(saturation));
  const std::vector<Candidate> byBrightness = DistinctBy(colors, Index(brightness));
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
  uint32_t packed;
  if (ColorPalette::PackBytes(color, &packed)) {
    const int64_t cached = cache_.Find(packed);
    if (cached >= 0) return static_cast<uint8_t>(cached);
    const uint8_t index = static_cast<uint8_t>(Nearest(color));  // positions above 255 wrap
    cache_.AddNew(packed, index);
    return index;
  }
  const uint32_t cached = otherCacheKeys_.IndexOf(color);
  if (cached != ColorPalette::kNone) return otherCacheIndex_[cached];
  const uint8_t index = static_cast<uint8_t>(Nearest(color));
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

void PaletteQuantizer::Clear() {
  cache_.Clear();
  otherCacheKeys_.Clear();
  otherCacheIndex_.clear();
  colorMap_.Clear();
  keys_.clear();
}

// GetNearestColor over the channel arrays, eight entries at a time where the processor can. For channels in -1..2 every
// term is a whole number below 2^18 and their sum is exact in a float, so the answer is the same.
#if defined(__x86_64__)
namespace {

// The first nearest entry over `Channels` channels (3 when every alpha term is 0).
template <int Channels>
__attribute__((target("avx2"))) int NearestEight(const float c[4], const std::vector<float>* channels) {
  const __m256 scale = _mm256_set1_ps(255.0f);
  __m256 best = _mm256_set1_ps(3.0e38f);
  __m256i bestIndex = _mm256_setzero_si256();
  __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i eight = _mm256_set1_epi32(8);
  const size_t padded = channels[0].size();
  for (size_t k = 0; k < padded; k += 8) {
    __m256 d = _mm256_setzero_ps();
    for (int ch = 0; ch < Channels; ++ch) {
      const __m256 diff = _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(c[ch]), _mm256_loadu_ps(&channels[ch][k])), scale);
      const __m256 whole = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(diff));
      d = _mm256_add_ps(d, _mm256_mul_ps(whole, whole));
    }
    const __m256 closer = _mm256_cmp_ps(d, best, _CMP_LT_OQ);
    best = _mm256_blendv_ps(best, d, closer);
    bestIndex = _mm256_blendv_epi8(bestIndex, index, _mm256_castps_si256(closer));
    index = _mm256_add_epi32(index, eight);
  }
  // Each lane holds the first of its nearest; the answer is the smallest distance of all lanes
  // and, among the lanes that have it, the earliest entry.
  __m256 m = _mm256_min_ps(best, _mm256_permute2f128_ps(best, best, 1));
  m = _mm256_min_ps(m, _mm256_shuffle_ps(m, m, _MM_SHUFFLE(1, 0, 3, 2)));
  m = _mm256_min_ps(m, _mm256_shuffle_ps(m, m, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m256 nearest = _mm256_cmp_ps(best, m, _CMP_EQ_OQ);
  __m256i first = _mm256_blendv_epi8(_mm256_set1_epi32(INT_MAX), bestIndex, _mm256_castps_si256(nearest));
  first = _mm256_min_epi32(first, _mm256_permute2x128_si256(first, first, 1));
  first = _mm256_min_epi32(first, _mm256_shuffle_epi32(first, _MM_SHUFFLE(1, 0, 3, 2)));
  first = _mm256_min_epi32(first, _mm256_shuffle_epi32(first, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm256_cvtsi256_si32(first);
}

const bool kHaveAvx2 = __builtin_cpu_supports("avx2");

}  // namespace
#endif

int PaletteQuantizer::Nearest(const Color& color) const {
#if defined(__x86_64__)
  const bool inRange = color.r >= -1.0f && color.r <= 2.0f && color.g >= -1.0f && color.g <= 2.0f &&
                       color.b >= -1.0f && color.b <= 2.0f && color.a >= -1.0f && color.a <= 2.0f;
  if (!inRange || palette_.empty() || !kHaveAvx2) return GetNearestColor(color, palette_);
  const float c[4] = {color.r, color.g, color.b, color.a};
  // With the palette's one alpha every alpha term is 0 and can be left out.
  return alphaShared_ && color.a == sharedAlpha_ ? NearestEight<3>(c, channels_) : NearestEight<4>(c, channels_);
#else
  return GetNearestColor(color, palette_);
#endif
}

}  // namespace facet
