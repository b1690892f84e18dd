#include "game/photo/median_cut.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "game/photo/diamond_color_utility.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace facet::median_cut {
namespace {

using engine::Color;

float Channel(const Color& c, int channel) { return channel == 0 ? c.r : channel == 1 ? c.g : c.b; }

// ---- Any colours: a cut over (colour, list position) items, split with a selection ----

struct Item {
  Color color;
  uint32_t position;
};

// Orders floats totally and as < does for numbers (-0 is folded into +0 beforehand), so that the
// selection stays well defined when a channel is not a number.
int32_t OrderKey(float v) {
  const int32_t bits = std::bit_cast<int32_t>(v);
  return bits ^ ((bits >> 31) & 0x7fffffff);
}

template <class Leaf>
void CutItems(std::span<Item> items, int generation, Leaf& leaf) {
  if (generation > 0 && items.size() >= 2) {
    float lo[3];
    float hi[3];
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::numeric_limits<float>::max();
      hi[c] = -std::numeric_limits<float>::max();
    }
    for (const Item& it : items) {
      for (int c = 0; c < 3; ++c) {
        const float v = Channel(it.color, c);
        if (v < lo[c]) lo[c] = v;
        if (v > hi[c]) hi[c] = v;
      }
    }
    const int channel = WidestChannel(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    const size_t half = items.size() / 2;
    std::nth_element(items.begin(), items.begin() + static_cast<ptrdiff_t>(half), items.end(),
                     [channel](const Item& a, const Item& b) {
                       const int32_t ka = OrderKey(Channel(a.color, channel));
                       const int32_t kb = OrderKey(Channel(b.color, channel));
                       return ka != kb ? ka < kb : a.position < b.position;
                     });
    CutItems(items.first(half), generation - 1, leaf);
    CutItems(items.subspan(half), generation - 1, leaf);
    return;
  }
  if (items.empty()) return;
  double r = 0;
  double g = 0;
  double b = 0;
  for (const Item& it : items) {
    r += it.color.r;
    g += it.color.g;
    b += it.color.b;
  }
  leaf(items, DiamondColorUtility::ModifySaturation(Mean(r, g, b, items.size()), kSaturationBoost));
}

std::vector<Item> ItemsOf(std::span<const Color> colors) {
  std::vector<Item> items(colors.size());
  for (size_t i = 0; i < colors.size(); ++i) {
    const Color& c = colors[i];
    items[i] = {Color(c.r + 0.0f, c.g + 0.0f, c.b + 0.0f, c.a + 0.0f), static_cast<uint32_t>(i)};
  }
  return items;
}

// ---- 8-bit colours: the same cut on channel bytes, split by counting ----
//
// Colours read from a picture file or a camera frame hold channels k / 255. Each colour is one
// 64-bit word, its entry position in bits 0..31 and its red, green and blue bytes in bits 32..55.
// A node's words stay in ascending position order; a split counts the chosen channel's values to
// find the median value m and the position of the first colour at m that goes up, after which the
// lower part is exactly the words whose (value, position) is below that pair: one comparison per
// colour, a stable partition without a sort.

const std::array<float, 256> kByteValue = [] {
  std::array<float, 256> t{};
  for (int k = 0; k < 256; ++k) t[static_cast<size_t>(k)] = static_cast<float>(k) / 255.0f;
  return t;
}();

constexpr int kRgbShift = 32;

struct ByteScratch {
  std::vector<uint64_t> words[2];
  std::vector<uint64_t> upper;
  void Fit(size_t n) {
    for (auto& w : words) {
      if (w.size() < n) w.resize(n);
    }
    if (upper.size() < n + 1) upper.resize(n + 1);
  }
};

// Smallest and largest byte of red, green and blue over n words.
void Bounds(const uint64_t* words, size_t n, uint32_t* lo, uint32_t* hi) {
  for (int c = 0; c < 3; ++c) {
    lo[c] = 255;
    hi[c] = 0;
  }
  size_t k = 0;
#if defined(__SSE2__)
  if (n >= 2) {
    __m128i vmn = _mm_set1_epi8(-1);
    __m128i vmx = _mm_setzero_si128();
    for (; k + 2 <= n; k += 2) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + k));
      vmn = _mm_min_epu8(vmn, v);
      vmx = _mm_max_epu8(vmx, v);
    }
    alignas(16) uint8_t a[16];
    alignas(16) uint8_t b[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(a), vmn);
    _mm_store_si128(reinterpret_cast<__m128i*>(b), vmx);
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(a[4 + c], a[12 + c]);
      hi[c] = std::max(b[4 + c], b[12 + c]);
    }
  }
#endif
  for (; k < n; ++k) {
    for (int c = 0; c < 3; ++c) {
      const uint32_t v = static_cast<uint32_t>(words[k] >> (kRgbShift + 8 * c)) & 0xffu;
      lo[c] = std::min(lo[c], v);
      hi[c] = std::max(hi[c], v);
    }
  }
}

// Counts of one channel's values over n words, in four interleaved tables so that runs of one
// value do not wait on each other's increments.
template <int Shift>
void CountValues(const uint64_t* words, size_t n, uint32_t (&counts)[4][256]) {
  std::memset(counts, 0, sizeof counts);
  size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    ++counts[0][(words[k] >> Shift) & 0xffu];
    ++counts[1][(words[k + 1] >> Shift) & 0xffu];
    ++counts[2][(words[k + 2] >> Shift) & 0xffu];
    ++counts[3][(words[k + 3] >> Shift) & 0xffu];
  }
  for (; k < n; ++k) ++counts[0][(words[k] >> Shift) & 0xffu];
}

// The split point of n words: the first `half` in (channel value, position) order go lower,
// which are exactly the words whose value and position, with the other channels masked out
// (kOrderMask), lie below the returned limit.
template <int Shift>
uint64_t SplitLimit(const uint64_t* words, size_t n, size_t half, uint32_t lowest) {
  uint32_t counts[4][256];
  CountValues<Shift>(words, n, counts);
  // The median value m: the colours below it and the first `take` of those at it go lower.
  uint32_t m = lowest;
  size_t below = 0;
  for (;; ++m) {
    const size_t here = size_t{counts[0][m]} + counts[1][m] + counts[2][m] + counts[3][m];
    if (below + here > half) break;
    below += here;
  }
  size_t take = half - below;
  uint64_t firstUp = 0;
  for (size_t k = 0;; ++k) {
    if (((words[k] >> Shift) & 0xffu) == m && take-- == 0) {
      firstUp = words[k] & 0xffffffffu;
      break;
    }
  }
  return (uint64_t{m} << Shift) | firstUp;
}

template <int Shift>
constexpr uint64_t kOrderMask = (uint64_t{0xff} << Shift) | 0xffffffffu;

// Splits n words stably at `limit` (SplitLimit): the lower part to `low`, the rest to `up` (which
// has room for one word more than it receives). Returns how many went up.
template <int Shift>
size_t Partition(const uint64_t* words, size_t n, uint64_t limit, uint64_t* low, uint64_t* up) {
  size_t nLow = 0;
  size_t nUp = 0;
  for (size_t k = 0; k < n; ++k) {
    const uint64_t w = words[k];
    const size_t isLow = (w & kOrderMask<Shift>) < limit;
    // Both places are written; only the one that the colour belongs to advances. The lower
    // part's spare write lands at or past `half`, where the upper part is copied over it.
    low[nLow] = w;
    up[nUp] = w;
    nLow += isLow;
    nUp += 1 - isLow;
  }
  return nUp;
}

// Every k / 255 float is a multiple of 2^-31 no larger than 1, so it is an integer in units of
// 2^-31, and the channel sums of a node (far fewer than 2^22 colours) are exact in 64-bit integers.
// Turned into doubles they are the exact sums, the same as adding the floats in doubles would give.
const std::array<uint64_t, 256> kByteUnits = [] {
  std::array<uint64_t, 256> t{};
  for (int k = 0; k < 256; ++k) t[static_cast<size_t>(k)] = static_cast<uint64_t>(static_cast<double>(kByteValue[static_cast<size_t>(k)]) * 0x1p31);
  return t;
}();

struct Sums {
  uint64_t c[3] = {0, 0, 0};
  void Add(uint64_t w) {
    c[0] += kByteUnits[(w >> kRgbShift) & 0xffu];
    c[1] += kByteUnits[(w >> (kRgbShift + 8)) & 0xffu];
    c[2] += kByteUnits[(w >> (kRgbShift + 16)) & 0xffu];
  }
  double Of(int channel) const { return static_cast<double>(c[channel]) * 0x1p-31; }
};

// The sums of the lower part of a split at `limit` and of all n words, in one pass.
template <int Shift>
void SumsAtSplit(const uint64_t* words, size_t n, uint64_t limit, Sums& low, Sums& all) {
  for (size_t k = 0; k < n; ++k) {
    const uint64_t w = words[k];
    const uint64_t lowMask = uint64_t{0} - static_cast<uint64_t>((w & kOrderMask<Shift>) < limit);
    for (int c = 0; c < 3; ++c) {
      const uint64_t v = kByteUnits[(w >> (kRgbShift + 8 * c)) & 0xffu];
      all.c[c] += v;
      low.c[c] += v & lowMask;
    }
  }
}

struct ByteCut {
  ByteScratch& s;
  ColorPalette& palette;

  static Color Replacement(const Sums& sums, size_t n) {
    return DiamondColorUtility::ModifySaturation(Mean(sums.Of(0), sums.Of(1), sums.Of(2), n), kSaturationBoost);
  }

  // Splits the node on the channel at `Shift`. Parts that are leaves (the last generation) are
  // not moved: their sums come from one pass over the node and a second gives each colour its
  // part's replacement.
  template <int Shift>
  void Split(int from, size_t offset, size_t n, size_t half, uint32_t lowest, int generation) {
    const uint64_t* words = s.words[from].data() + offset;
    const uint64_t limit = SplitLimit<Shift>(words, n, half, lowest);
    if (generation == 1) {
      Sums low;
      Sums all;
      SumsAtSplit<Shift>(words, n, limit, low, all);
      Sums up;
      for (int c = 0; c < 3; ++c) up.c[c] = all.c[c] - low.c[c];
      const Color replacement[2] = {Replacement(up, n - half), Replacement(low, half)};
      for (size_t k = 0; k < n; ++k) {
        const uint64_t w = words[k];
        palette.SetValueAt(static_cast<uint32_t>(w), replacement[(w & kOrderMask<Shift>) < limit]);
      }
      return;
    }
    const int to = 1 - from;
    uint64_t* low = s.words[to].data() + offset;
    uint64_t* up = s.upper.data();
    const size_t nUp = Partition<Shift>(words, n, limit, low, up);
    std::memcpy(low + half, up, nUp * sizeof(uint64_t));
    Cut(to, offset, half, generation - 1);
    Cut(to, offset + half, n - half, generation - 1);
  }

  // Cuts the node at [offset, offset + n) of buffer `from`; a split writes its parts into the other
  // buffer at the same place.
  void Cut(int from, size_t offset, size_t n, int generation) {
    const uint64_t* words = s.words[from].data() + offset;
    if (generation > 0 && n >= 2) {
      uint32_t lo[3];
      uint32_t hi[3];
      Bounds(words, n, lo, hi);
      const int channel = WidestChannel(kByteValue[hi[0]] - kByteValue[lo[0]], kByteValue[hi[1]] - kByteValue[lo[1]],
                                        kByteValue[hi[2]] - kByteValue[lo[2]]);
      const size_t half = n / 2;
      switch (channel) {
        case 0: return Split<kRgbShift>(from, offset, n, half, lo[0], generation);
        case 1: return Split<kRgbShift + 8>(from, offset, n, half, lo[1], generation);
        default: return Split<kRgbShift + 16>(from, offset, n, half, lo[2], generation);
      }
    }
    Sums sums;
    for (size_t k = 0; k < n; ++k) sums.Add(words[k]);
    const Color replacement = Replacement(sums, n);
    for (size_t k = 0; k < n; ++k) palette.SetValueAt(static_cast<uint32_t>(words[k]), replacement);
  }
};

// Runs the byte cut over every entry of `palette`, whose keys are all 8-bit colours.
void CutEntriesAsBytes(ColorPalette& palette, int generation) {
  const size_t n = palette.size();
  // Kept from call to call for the sizes a frame has; larger ones get their own.
  thread_local ByteScratch kept;
  ByteScratch own;
  ByteScratch& scratch = n <= ColorPalette::kKeptScratch ? kept : own;
  scratch.Fit(n);
  uint64_t* words = scratch.words[0].data();
  for (uint32_t k = 0; k < n; ++k) words[k] = k | uint64_t{palette.PackedKey(k) & 0xffffffu} << kRgbShift;
  ByteCut cut{scratch, palette};
  cut.Cut(0, 0, n, generation);
}

}  // namespace

int WidestChannel(float redRange, float greenRange, float blueRange) {
  const int candidate = redRange > blueRange ? 0 : 2;
  const float candidateRange = candidate == 0 ? redRange : blueRange;
  return candidateRange > greenRange ? candidate : 1;
}

Color Mean(double redSum, double greenSum, double blueSum, size_t count) {
  if (count == 0) return Color(0.0f, 0.0f, 0.0f, 1.0f);
  const float n = static_cast<float>(count);
  return Color(static_cast<float>(redSum) / n, static_cast<float>(greenSum) / n, static_cast<float>(blueSum) / n, 1.0f);
}

void CollectDistinct(std::span<const Color> pixels, ColorPalette& palette, std::vector<uint32_t>* entryOfPixel) {
  palette.Clear();
  if (entryOfPixel) entryOfPixel->resize(pixels.size());
  palette.AddKeys(pixels, entryOfPixel ? entryOfPixel->data() : nullptr);
}

void CutEntries(ColorPalette& palette, int generation) {
  if (palette.empty()) return;
  if (palette.AllKeysAreBytes()) {
    CutEntriesAsBytes(palette, generation);
    return;
  }
  std::vector<Color> keys(palette.size());
  for (size_t k = 0; k < keys.size(); ++k) keys[k] = palette.Entries()[k].key;
  std::vector<Item> items = ItemsOf(keys);
  auto leaf = [&palette](std::span<const Item> part, const Color& replacement) {
    for (const Item& it : part) palette.SetValueAt(it.position, replacement);
  };
  CutItems(std::span<Item>(items), generation, leaf);
}

void CutList(std::vector<Color>& colors, ColorPalette& palette, int generation) {
  std::vector<Item> items = ItemsOf(colors);
  auto leaf = [&](std::span<const Item> part, const Color& replacement) {
    for (const Item& it : part) palette.Insert(colors[it.position], replacement);
  };
  CutItems(std::span<Item>(items), generation, leaf);
  // Leave the list ordered leaf by leaf, as the cut grouped it.
  std::vector<Color> ordered(items.size());
  for (size_t k = 0; k < items.size(); ++k) ordered[k] = colors[items[k].position];
  colors = std::move(ordered);
}

}  // namespace facet::median_cut
