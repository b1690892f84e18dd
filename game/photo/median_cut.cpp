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

// ---- 8-bit colours: the same cut on packed channel bytes, split by counting ----
//
// Colours read from a picture file or a camera frame hold channels k / 255. Their node sets are
// kept as packed bytes (red, green, blue in bits 0..23) beside their entry positions, each node in
// ascending position order; a split counts the chosen channel's values to find the median value and
// then partitions stably, so equal values keep position order without a sort.

const std::array<float, 256> kByteValue = [] {
  std::array<float, 256> t{};
  for (int k = 0; k < 256; ++k) t[static_cast<size_t>(k)] = static_cast<float>(k) / 255.0f;
  return t;
}();

bool ToByte(float v, uint32_t* out) {
  if (!(v >= 0.0f && v <= 1.0f)) return false;
  const uint32_t k = static_cast<uint32_t>(v * 255.0f + 0.5f);
  if (kByteValue[k] != v) return false;
  *out = k;
  return true;
}

struct ByteScratch {
  std::vector<uint32_t> rgb[2];
  std::vector<uint32_t> pos[2];
  std::vector<uint32_t> upperRgb;
  std::vector<uint32_t> upperPos;
  void Fit(size_t n) {
    for (int k = 0; k < 2; ++k) {
      if (rgb[k].size() < n) rgb[k].resize(n);
      if (pos[k].size() < n) pos[k].resize(n);
    }
    if (upperRgb.size() < n + 1) upperRgb.resize(n + 1);
    if (upperPos.size() < n + 1) upperPos.resize(n + 1);
  }
};

struct ByteCut {
  ByteScratch& s;
  ColorPalette& palette;

  // Smallest and largest byte of each channel over n packed colours.
  static void Bounds(const uint32_t* rgb, size_t n, uint32_t* lo, uint32_t* hi) {
    size_t k = 0;
#if defined(__SSE2__)
    if (n >= 4) {
      __m128i vmn = _mm_set1_epi32(-1);
      __m128i vmx = _mm_setzero_si128();
      for (; k + 4 <= n; k += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb + k));
        vmn = _mm_min_epu8(vmn, v);
        vmx = _mm_max_epu8(vmx, v);
      }
      alignas(16) uint32_t a[4];
      alignas(16) uint32_t b[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(a), vmn);
      _mm_store_si128(reinterpret_cast<__m128i*>(b), vmx);
      for (int c = 0; c < 3; ++c) {
        const int shift = 8 * c;
        uint32_t l = 255;
        uint32_t h = 0;
        for (int j = 0; j < 4; ++j) {
          l = std::min(l, (a[j] >> shift) & 0xffu);
          h = std::max(h, (b[j] >> shift) & 0xffu);
        }
        lo[c] = l;
        hi[c] = h;
      }
    } else
#endif
    {
      for (int c = 0; c < 3; ++c) {
        lo[c] = 255;
        hi[c] = 0;
      }
    }
    for (; k < n; ++k) {
      for (int c = 0; c < 3; ++c) {
        const uint32_t v = (rgb[k] >> (8 * c)) & 0xffu;
        lo[c] = std::min(lo[c], v);
        hi[c] = std::max(hi[c], v);
      }
    }
  }

  // Cuts the node at [offset, offset + n) of buffer `from`; a split writes its parts into the other
  // buffer at the same place.
  void Cut(int from, size_t offset, size_t n, int generation) {
    const uint32_t* rgb = s.rgb[from].data() + offset;
    const uint32_t* pos = s.pos[from].data() + offset;
    if (generation > 0 && n >= 2) {
      uint32_t lo[3];
      uint32_t hi[3];
      Bounds(rgb, n, lo, hi);
      const int channel = WidestChannel(kByteValue[hi[0]] - kByteValue[lo[0]], kByteValue[hi[1]] - kByteValue[lo[1]],
                                        kByteValue[hi[2]] - kByteValue[lo[2]]);
      const int shift = 8 * channel;
      const size_t half = n / 2;

      // The median value m: `take` of the colours equal to m go to the lower part, after every
      // colour below m.
      uint32_t count[256] = {};
      for (size_t k = 0; k < n; ++k) ++count[(rgb[k] >> shift) & 0xffu];
      uint32_t m = lo[channel];
      size_t below = 0;
      while (below + count[m] <= half) below += count[m++];
      const uint32_t take = static_cast<uint32_t>(half - below);

      const int to = 1 - from;
      uint32_t* lowRgb = s.rgb[to].data() + offset;
      uint32_t* lowPos = s.pos[to].data() + offset;
      uint32_t* upRgb = s.upperRgb.data();
      uint32_t* upPos = s.upperPos.data();
      size_t nLow = 0;
      size_t nUp = 0;
      uint32_t taken = 0;
      for (size_t k = 0; k < n; ++k) {
        const uint32_t x = rgb[k];
        const uint32_t p = pos[k];
        const uint32_t v = (x >> shift) & 0xffu;
        const uint32_t tie = v == m;
        const uint32_t low = (v < m) | (tie & (taken < take));
        taken += tie & low;
        // Both places are written; only the one that the colour belongs to advances. The lower
        // part's spare write lands inside this node, where the upper part is copied over it.
        lowRgb[nLow] = x;
        lowPos[nLow] = p;
        upRgb[nUp] = x;
        upPos[nUp] = p;
        nLow += low;
        nUp += 1 - low;
      }
      std::memcpy(lowRgb + half, upRgb, nUp * sizeof(uint32_t));
      std::memcpy(lowPos + half, upPos, nUp * sizeof(uint32_t));
      Cut(to, offset, half, generation - 1);
      Cut(to, offset + half, n - half, generation - 1);
      return;
    }
    double r = 0;
    double g = 0;
    double b = 0;
    for (size_t k = 0; k < n; ++k) {
      r += kByteValue[rgb[k] & 0xffu];
      g += kByteValue[(rgb[k] >> 8) & 0xffu];
      b += kByteValue[(rgb[k] >> 16) & 0xffu];
    }
    const Color replacement = DiamondColorUtility::ModifySaturation(Mean(r, g, b, n), kSaturationBoost);
    for (size_t k = 0; k < n; ++k) palette.SetValueAt(pos[k], replacement);
  }
};

// Runs the byte cut over every entry of `palette`; false (and nothing changed) when a key has a
// channel that is not an 8-bit value.
bool CutEntriesAsBytes(ColorPalette& palette, int generation) {
  thread_local ByteScratch scratch;
  const size_t n = palette.size();
  scratch.Fit(n);
  uint32_t* rgb = scratch.rgb[0].data();
  uint32_t* pos = scratch.pos[0].data();
  const auto& entries = palette.Entries();
  for (size_t k = 0; k < n; ++k) {
    const Color& c = entries[k].key;
    uint32_t r;
    uint32_t g;
    uint32_t b;
    if (!ToByte(c.r, &r) || !ToByte(c.g, &g) || !ToByte(c.b, &b)) return false;
    rgb[k] = r | (g << 8) | (b << 16);
    pos[k] = static_cast<uint32_t>(k);
  }
  ByteCut cut{scratch, palette};
  cut.Cut(0, 0, n, generation);
  return true;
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
  palette.Reserve(pixels.size());
  if (entryOfPixel) entryOfPixel->resize(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t e = palette.AddKey(pixels[i]);
    if (entryOfPixel) (*entryOfPixel)[i] = e;
  }
}

void CutEntries(ColorPalette& palette, int generation) {
  if (palette.empty() || CutEntriesAsBytes(palette, generation)) return;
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
