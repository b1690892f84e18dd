// PaletteQuantizer: packed keys, the histogram, the three-level reduction by hue, saturation and
// brightness, the random candidate order, nearest-colour indices and their cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/random.h"
#include "game/photo/color_comparers.h"
#include "game/photo/palette_quantizer.h"

namespace {

using engine::Color;
using facet::PaletteQuantizer;

struct Hsv255 {
  int h;
  int s;
  int v;
};
// Hexcone hue, saturation and value times 255, truncated, worked out plainly here.
Hsv255 Components(const Color& c) {
  const float max = std::max({c.r, c.g, c.b}), min = std::min({c.r, c.g, c.b}), delta = max - min;
  float h = 0.0f;
  if (delta > 0.0f) {
    if (max == c.r) {
      h = (c.g - c.b) / delta;
      if (h < 0.0f) h += 6.0f;
    } else if (max == c.g) {
      h = 2.0f + (c.b - c.r) / delta;
    } else {
      h = 4.0f + (c.r - c.g) / delta;
    }
    h /= 6.0f;
  }
  const float s = max > 0.0f ? delta / max : 0.0f;
  return {static_cast<int>(h * 255.0f), static_cast<int>(s * 255.0f), static_cast<int>(max * 255.0f)};
}
int Component(const Color& c, int which) {
  const Hsv255 k = Components(c);
  return which == 0 ? k.h : which == 1 ? k.s : k.v;
}
// The packed key and back, red in the highest byte.
uint32_t PlainKey(const Color& c) {
  return static_cast<uint32_t>(static_cast<int>(c.r * 255)) << 24 | static_cast<uint32_t>(static_cast<int>(c.g * 255)) << 16 |
         static_cast<uint32_t>(static_cast<int>(c.b * 255)) << 8 | static_cast<uint32_t>(static_cast<int>(c.a * 255));
}
Color PlainColor(uint32_t key) {
  return Color((key >> 24) / 255.0f, (key >> 16 & 255) / 255.0f, (key >> 8 & 255) / 255.0f, (key & 255) / 255.0f);
}

// The first palette entry with the smallest sum of squared, truncated channel differences.
int PlainNearest(const Color& c, const std::vector<Color>& palette) {
  long best = -1;
  int index = 0;
  for (size_t k = 0; k < palette.size(); ++k) {
    const long d[4] = {static_cast<long>((c.r - palette[k].r) * 255), static_cast<long>((c.g - palette[k].g) * 255),
                       static_cast<long>((c.b - palette[k].b) * 255), static_cast<long>((c.a - palette[k].a) * 255)};
    const long sum = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3];
    if (best < 0 || sum < best) {
      best = sum;
      index = static_cast<int>(k);
    }
  }
  return index;
}

TEST(PaletteQuantizer, PacksRedHighestAndAlphaLowest) {
  struct Case {
    Color color;
    uint32_t key;
  };
  const std::vector<Case> cases = {
      {Color(1, 0, 0, 0), 0xff000000u},
      {Color(0, 1, 0, 0), 0x00ff0000u},
      {Color(0, 0, 1, 0), 0x0000ff00u},
      {Color(0, 0, 0, 1), 0x000000ffu},
      {Color(0.999f, 0.5f, 0.0039f, 0.2f), 0xfe7f0033u},  // truncated, not rounded
  };
  for (const Case& c : cases) EXPECT_EQ(PaletteQuantizer::ToArgb(c.color), c.key) << std::hex << c.key;
  std::mt19937 rng(1);
  for (uint32_t key : {0u, 0xffffffffu, 0x80402010u, static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng())}) {
    EXPECT_EQ(PaletteQuantizer::ToArgb(PaletteQuantizer::FromArgb(key)), key) << std::hex << key;
  }
  EXPECT_EQ(PaletteQuantizer::FromArgb(0xff800040u), Color(1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f));
}

TEST(PaletteQuantizer, CountsPackedKeysAndKeepsEveryColourWhenFewEnough) {
  engine::Rand().Seed(11);
  PaletteQuantizer q;
  const std::vector<Color> colors = {Color(0.5f, 0.2f, 0.1f, 1), Color(0.501f, 0.2f, 0.1f, 1),  // one key: 127
                                     Color(0.1f, 0.9f, 0.3f, 1), Color(0.1f, 0.9f, 0.3f, 0.5f), Color(0, 0, 0, 1)};
  for (const Color& c : colors) q.AddColor(c);
  EXPECT_EQ(q.GetColorCount(), 4);
  for (int asked : {4, 10}) {
    const std::vector<Color>& palette = q.GetPalette(asked);
    EXPECT_EQ(&palette, &q.palette());
    std::set<uint32_t> keys;
    for (const Color& c : palette) keys.insert(PaletteQuantizer::ToArgb(c));
    EXPECT_EQ(keys, (std::set<uint32_t>{PaletteQuantizer::ToArgb(colors[0]), PaletteQuantizer::ToArgb(colors[2]),
                                        PaletteQuantizer::ToArgb(colors[3]), PaletteQuantizer::ToArgb(colors[4])}));
  }
}

TEST(PaletteQuantizer, CandidateOrderComesFromTheEngineStream) {
  PaletteQuantizer q;
  for (int k = 0; k < 60; ++k) q.AddColor(Color::FromBytes(static_cast<uint8_t>(k * 4), 30, 200, 255));
  auto paletteWithSeed = [&](uint64_t seed) {
    engine::Rand().Seed(seed);
    return q.GetPalette(100);
  };
  const std::vector<Color> first = paletteWithSeed(3);
  EXPECT_EQ(paletteWithSeed(3), first);
  EXPECT_NE(paletteWithSeed(4), first);
  std::vector<Color> sorted = first;
  std::sort(sorted.begin(), sorted.end(), [](const Color& a, const Color& b) { return a.r < b.r; });
  EXPECT_NE(sorted, first);  // not the order the colours came in
}

// A colour from hue, saturation and value, through 8-bit channels as a picture holds it.
Color FromHsv(float h, float s, float v) {
  const float h6 = h * 6.0f;
  const int i = static_cast<int>(h6) % 6;
  const float f = h6 - static_cast<float>(static_cast<int>(h6));
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  const float rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  return PlainColor(PlainKey(Color(rgb[i][0], rgb[i][1], rgb[i][2], 1.0f)));
}

TEST(PaletteQuantizer, RootLevelChoosesTheComponentByItsCount) {
  struct Case {
    const char* name;
    std::vector<float> hues, saturations, values;
    int asked;
    int component;  // 0 hue, 1 saturation, 2 brightness: the one the palette's colours all differ in
    size_t size;
  };
  // Hues at the sectors' edges and saturations 0 and 1 survive 8-bit channels unchanged.
  const std::vector<float> six = {0.0f, 1 / 6.0f, 2 / 6.0f, 3 / 6.0f, 4 / 6.0f, 5 / 6.0f};
  const std::vector<Case> cases = {
      {"most hues", six, {1.0f}, {0.8f, 0.6f}, 6, 0, 6},
      // Greys all have hue 0: three hues, two saturations, five values.
      {"fewest saturations", {0.0f, 2 / 6.0f, 4 / 6.0f}, {0.0f, 1.0f}, {0.3f, 0.45f, 0.6f, 0.75f, 0.9f}, 4, 1, 2},
      {"else brightness", {0.0f, 2 / 6.0f}, {0.0f, 1.0f}, {0.3f, 0.45f, 0.6f, 0.75f, 0.9f}, 5, 2, 5},
  };
  for (const Case& c : cases) {
    engine::Rand().Seed(21);
    PaletteQuantizer q;
    std::set<int> seen[3];
    for (float h : c.hues) {
      for (float s : c.saturations) {
        for (float v : c.values) {
          const Color color = FromHsv(h, s, v);
          q.AddColor(color);
          const Hsv255 k = Components(color);
          seen[0].insert(k.h);
          seen[1].insert(k.s);
          seen[2].insert(k.v);
        }
      }
    }
    // The fixture tells its components apart (greys bring no hue of their own).
    const bool greys = std::count(c.saturations.begin(), c.saturations.end(), 0.0f) > 0;
    ASSERT_EQ(seen[0].size(), c.hues.size() + (greys && c.hues[0] != 0.0f ? 1 : 0)) << c.name;
    ASSERT_EQ(seen[1].size(), c.saturations.size()) << c.name;
    ASSERT_EQ(seen[2].size(), c.values.size()) << c.name;
    const std::vector<Color>& palette = q.GetPalette(c.asked);
    EXPECT_EQ(palette.size(), c.size) << c.name;
    std::set<int> distinct;
    for (const Color& p : palette) {
      const Hsv255 k = Components(p);
      distinct.insert(c.component == 0 ? k.h : c.component == 1 ? k.s : k.v);
    }
    EXPECT_EQ(distinct.size(), palette.size()) << c.name;
  }
}

TEST(PaletteQuantizer, ColoursEqualInHueSaturationAndValueCountOnce) {
  // Pairs of colours whose components agree after x 255 truncation although red, green, blue (and
  // alpha) differ; the pairs differ from each other in all three components.
  std::vector<std::pair<Color, Color>> pairs;
  for (int i = 0; i < 6; ++i) {
    const Color base = Color::FromBytes(static_cast<uint8_t>(150 + 20 * i), static_cast<uint8_t>(20 + 25 * i),
                                        static_cast<uint8_t>(10 + 6 * i), 255);
    const Hsv255 want = Components(base);
    bool found = false;
    for (int d = 1; d <= 4 && !found; ++d) {
      const Color partner = Color::FromBytes(base.R8(), static_cast<uint8_t>(base.G8() + d), base.B8(), 200);
      const Hsv255 got = Components(partner);
      if (got.h == want.h && got.s == want.s && got.v == want.v) {
        pairs.push_back({base, partner});
        found = true;
      }
    }
    ASSERT_TRUE(found) << i;
  }
  std::set<int> h, s, v;
  for (const auto& [a, b] : pairs) {
    h.insert(Components(a).h);
    s.insert(Components(a).s);
    v.insert(Components(a).v);
  }
  ASSERT_EQ(h.size(), pairs.size());
  ASSERT_EQ(s.size(), pairs.size());
  ASSERT_EQ(v.size(), pairs.size());
  EXPECT_TRUE(facet::ColorHueComparer().Equals(pairs[0].first, pairs[0].second));
  EXPECT_EQ(facet::ColorBrightnessComparer().GetHashCode(pairs[0].first), Components(pairs[0].first).v);

  for (uint64_t seed : {1u, 2u, 3u}) {
    engine::Rand().Seed(seed);
    PaletteQuantizer q;
    for (const auto& [a, b] : pairs) {
      q.AddColor(a);
      q.AddColor(b);
    }
    ASSERT_EQ(q.GetColorCount(), 12);
    const std::vector<Color> palette = q.GetPalette(6);
    ASSERT_EQ(palette.size(), 6u) << seed;
    for (const auto& [a, b] : pairs) {
      const bool hasA = std::find(palette.begin(), palette.end(), a) != palette.end();
      const bool hasB = std::find(palette.begin(), palette.end(), b) != palette.end();
      EXPECT_NE(hasA, hasB) << seed;  // exactly one of each pair
    }
  }
}

TEST(PaletteQuantizer, MoreThanAskedKeepsTheColoursSeenLeastOften) {
  // Every colour differs in every component, so the reduction keeps them all; the palette is then
  // the least counted ones, fewest first.
  engine::Rand().Seed(5);
  PaletteQuantizer q;
  std::vector<Color> colors;
  for (int k = 0; k < 12; ++k) colors.push_back(FromHsv(0.02f + 0.08f * k, 0.2f + 0.06f * k, 0.25f + 0.06f * k));
  const std::vector<int> counts = {7, 3, 9, 1, 12, 5, 2, 8, 11, 4, 10, 6};
  for (size_t k = 0; k < colors.size(); ++k) {
    for (int n = 0; n < counts[k]; ++n) q.AddColor(colors[k]);
  }
  const std::vector<Color>& palette = q.GetPalette(4);
  EXPECT_EQ(palette, (std::vector<Color>{colors[3], colors[6], colors[1], colors[9]}));
}

TEST(PaletteQuantizer, NearestColourIsTheFirstOfTheClosest) {
  const Color a(0.2f, 0.2f, 0.2f, 1), b(0.6f, 0.2f, 0.2f, 1), c(0.2f, 0.6f, 0.2f, 1);
  struct Case {
    const char* name;
    Color color;
    std::vector<Color> palette;
    int expected;
  };
  const std::vector<Case> cases = {
      {"empty palette", a, {}, 0},
      {"exact, first occurrence", b, {a, b, c, b}, 1},
      {"halfway goes to the earlier", Color(0.4f, 0.2f, 0.2f, 1), {b, a}, 0},
      {"halfway, other order", Color(0.4f, 0.2f, 0.2f, 1), {a, b}, 0},
      {"closest", Color(0.25f, 0.55f, 0.2f, 1), {a, b, c}, 2},
      {"alpha counts", Color(0.2f, 0.2f, 0.2f, 0.0f), {a, Color(0.3f, 0.3f, 0.3f, 0.0f)}, 1},
      // Differences are truncated: 0.003 x 255 = 0.77 counts as 0, an exact match.
      {"truncated to zero", Color(0.203f, 0.2f, 0.2f, 1), {c, a}, 1},
  };
  for (const Case& t : cases) {
    EXPECT_EQ(PaletteQuantizer::GetNearestColor(t.color, t.palette), t.expected) << t.name;
  }
}

TEST(PaletteQuantizer, IndicesAreCachedWrappedAndSurviveClear) {
  engine::Rand().Seed(9);
  PaletteQuantizer q;
  // Channels two steps apart: one step, 0.99999 x 255 after rounding, truncates to no distance.
  for (int k = 0; k < 300; ++k) q.AddColor(Color::FromBytes(static_cast<uint8_t>(k % 100 * 2), static_cast<uint8_t>(k / 100 * 60), 50, 255));
  const std::vector<Color> palette = q.GetPalette(300);
  ASSERT_EQ(palette.size(), 300u);
  for (size_t k = 0; k < palette.size(); ++k) {
    EXPECT_EQ(q.GetPaletteIndex(palette[k]), static_cast<uint8_t>(k));  // past 255 they wrap
    EXPECT_EQ(PaletteQuantizer::GetNearestColor(palette[k], palette), static_cast<int>(k));
  }
  // Colours between the entries agree with the plain search, also on their second asking.
  std::mt19937 rng(2);
  std::uniform_real_distribution<float> any(-0.5f, 1.5f);
  for (int n = 0; n < 200; ++n) {
    const Color c(any(rng), any(rng), any(rng), n % 3 == 0 ? any(rng) : 1.0f);
    const uint8_t expected = static_cast<uint8_t>(PlainNearest(c, palette));
    EXPECT_EQ(q.GetPaletteIndex(c), expected);
    EXPECT_EQ(q.GetPaletteIndex(c), expected);
  }

  // Colours one step from two entries at once: ties, which the earlier entry wins wherever the
  // two sit in the palette.
  for (const Color& p : palette) {
    if (p.R8() >= 254) continue;
    const Color between = Color::FromBytes(static_cast<uint8_t>(p.R8() + 1), p.G8(), p.B8(), 255);
    EXPECT_EQ(q.GetPaletteIndex(between), static_cast<uint8_t>(PlainNearest(between, palette)));
  }

  q.Clear();
  EXPECT_EQ(q.GetColorCount(), 0);
  EXPECT_EQ(q.palette(), palette);
  EXPECT_EQ(q.GetPaletteIndex(palette[7]), 7);  // still the last palette
  q.AddColor(Color(1, 1, 1, 1));
  q.AddColor(palette[7]);
  const std::vector<Color>& fresh = q.GetPalette(5);
  ASSERT_EQ(fresh.size(), 2u);
  const uint8_t white = fresh[0] == Color(1, 1, 1, 1) ? 0 : 1;
  EXPECT_EQ(q.GetPaletteIndex(Color(1, 1, 1, 1)), white);
  EXPECT_EQ(q.GetPaletteIndex(palette[7]), 1 - white);  // the cache of the old palette is gone
}

// The rules read plainly: a map of counts, the keys' random numbers drawn in the order first
// seen and stably sorted, every reduction a scan with a set of the component's whole numbers, the
// count order a stable sort.
class PlainQuantizer {
 public:
  void AddColor(const Color& c) {
    const uint32_t key = PlainKey(c);
    if (counts_[key]++ == 0) keys_.push_back(key);
  }
  int GetColorCount() const { return static_cast<int>(keys_.size()); }
  void Clear() {
    counts_.clear();
    keys_.clear();
  }
  std::vector<Color> GetPalette(int colorCount) {
    std::vector<std::pair<float, uint32_t>> drawn;
    for (uint32_t key : keys_) drawn.push_back({engine::Rand().Value(), key});
    std::stable_sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Color> colors;
    for (const auto& d : drawn) colors.push_back(PlainColor(d.second));
    if (keys_.size() > static_cast<size_t>(colorCount)) {
      colors = Root(colorCount, colors);
      if (colors.size() > static_cast<size_t>(colorCount)) {
        std::stable_sort(colors.begin(), colors.end(), [&](const Color& a, const Color& b) {
          return counts_.at(PlainKey(a)) < counts_.at(PlainKey(b));
        });
        colors.resize(static_cast<size_t>(colorCount));
      }
    }
    return colors;
  }

 private:
  enum { kHue, kSaturation, kValue };
  static std::vector<Color> Distinct(const std::vector<Color>& colors, int component) {
    std::vector<Color> out;
    std::set<int> seen;
    for (const Color& c : colors) {
      if (seen.insert(Component(c, component)).second) out.push_back(c);
    }
    return out;
  }
  static std::vector<Color> Root(int n, const std::vector<Color>& colors) {
    const std::vector<Color> h = Distinct(colors, kHue), s = Distinct(colors, kSaturation), b = Distinct(colors, kValue);
    if (h.size() > s.size() && h.size() > b.size()) return Second(h, kSaturation, kValue, n);
    if (s.size() < h.size() && s.size() < b.size()) return Second(s, kHue, kValue, n);
    return Second(b, kHue, kSaturation, n);
  }
  static std::vector<Color> Second(const std::vector<Color>& colors, int first, int second, int n) {
    if (colors.size() <= static_cast<size_t>(n)) return colors;
    const std::vector<Color> a = Distinct(colors, first), b = Distinct(colors, second);
    return a.size() > b.size() ? Third(a, second, n) : Third(b, first, n);
  }
  static std::vector<Color> Third(const std::vector<Color>& colors, int second, int n) {
    if (colors.size() <= static_cast<size_t>(n)) return colors;
    std::vector<Color> reduced = Distinct(colors, second);
    return reduced.size() < static_cast<size_t>(n) ? colors : reduced;
  }

  std::unordered_map<uint32_t, int> counts_;
  std::vector<uint32_t> keys_;
};

// Every colour of an hue x saturation x value grid seen the same number of times, so that the
// palette's make-up rests on the reductions and the random order alone.
TEST(PaletteQuantizer, EqualCountsAtAFixedSeedFollowEveryReductionLevel) {
  struct Case {
    const char* name;
    std::vector<float> hues, saturations, values;
    std::vector<int> asked;
  };
  const std::vector<float> six = {0.0f, 1 / 6.0f, 2 / 6.0f, 3 / 6.0f, 4 / 6.0f, 5 / 6.0f};
  const std::vector<Case> cases = {
      // Hue first; then saturation against brightness, then the third level's cut-off either way.
      {"hues lead", six, {1.0f, 0.5f}, {0.8f, 0.6f, 0.4f}, {1, 2, 3, 4, 5, 6, 7}},
      {"saturations fewest", {0.0f, 2 / 6.0f, 4 / 6.0f}, {0.0f, 1.0f}, {0.3f, 0.45f, 0.6f, 0.75f, 0.9f}, {1, 2, 3, 4, 5}},
      {"brightness otherwise", {0.0f, 2 / 6.0f}, {0.0f, 1.0f}, {0.3f, 0.45f, 0.6f, 0.75f, 0.9f}, {2, 3, 4, 5, 6}},
      {"hue equals brightness", {0.0f, 1 / 6.0f, 3 / 6.0f}, {1.0f, 0.6f, 0.3f, 0.2f}, {0.9f, 0.5f, 0.7f}, {2, 3, 4, 8}},
  };
  for (const Case& c : cases) {
    for (int repeats : {1, 3}) {
      PaletteQuantizer fast;
      PlainQuantizer plain;
      for (float h : c.hues)
        for (float s : c.saturations)
          for (float v : c.values)
            for (int n = 0; n < repeats; ++n) {
              fast.AddColor(FromHsv(h, s, v));
              plain.AddColor(FromHsv(h, s, v));
            }
      ASSERT_EQ(fast.GetColorCount(), plain.GetColorCount()) << c.name;
      for (int asked : c.asked) {
        for (uint64_t seed : {3u, 11u}) {
          engine::Rand().Seed(seed);
          const std::vector<Color> expected = plain.GetPalette(asked);
          engine::Rand().Seed(seed);
          EXPECT_EQ(fast.GetPalette(asked), expected) << c.name << ", " << asked << " asked, seed " << seed;
        }
      }
    }
  }
}

// Pixels of a made-up photograph: smooth shading with noise, so that most colours are distinct
// but neighbours are close, some flat patches (repeats), a few translucent pixels and a few whose
// channels are not whole bytes.
std::vector<Color> PhotoLikePixels(int width, int height, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-6, 6);
  std::vector<Color> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool flat = (x / 16 + y / 16) % 5 == 0;
      auto channel = [&](int base) {
        return static_cast<uint8_t>(std::clamp(base + (flat ? 0 : noise(rng)), 0, 255));
      };
      const uint8_t alpha = (x * 7 + y) % 97 == 0 ? 128 : 255;
      Color c = Color::FromBytes(channel(x * 255 / width), channel(y * 255 / height), channel((x + y) % 256), alpha);
      if ((x + 3 * y) % 211 == 0) c.g += 0.0004f;  // between two byte values
      pixels.push_back(c);
    }
  }
  return pixels;
}

TEST(PaletteQuantizer, AgreesWithAPlainReadingOfTheRules) {
  const std::vector<Color> pixels = PhotoLikePixels(96, 80, 7);
  const std::vector<Color> later = PhotoLikePixels(40, 30, 8);
  for (uint64_t seed : {1u, 2u}) {
    PaletteQuantizer fast;
    PlainQuantizer plain;
    for (size_t k = 0; k < pixels.size(); ++k) {
      fast.AddColor(pixels[k]);
      plain.AddColor(pixels[k]);
      if (k % 1001 == 0) {
        ASSERT_EQ(fast.GetColorCount(), plain.GetColorCount()) << k;
      }
    }
    ASSERT_EQ(fast.GetColorCount(), plain.GetColorCount());
    ASSERT_GT(fast.GetColorCount(), 4000);
    for (int asked : {1, 7, 32, 64, 300, 100000}) {
      engine::Rand().Seed(seed);
      const std::vector<Color> expected = plain.GetPalette(asked);
      const float nextExpected = engine::Rand().Value();
      engine::Rand().Seed(seed);
      const std::vector<Color> palette = fast.GetPalette(asked);
      EXPECT_EQ(engine::Rand().Value(), nextExpected) << asked;  // as many numbers drawn
      ASSERT_EQ(palette, expected) << "seed " << seed << ", " << asked << " colours";
      // Every pixel's index, asked twice (the second from the cache), against the plain search;
      // a big palette is checked on a share of the pixels only.
      const size_t step = palette.size() > 64 ? 37 : 1;
      for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < pixels.size(); k += step) {
          ASSERT_EQ(fast.GetPaletteIndex(pixels[k]),
                    static_cast<uint8_t>(PlainNearest(pixels[k], palette)))
              << asked << " colours, pixel " << k;
        }
      }
    }
    // Emptied and filled again: the counts start over, the tables are reused.
    fast.Clear();
    plain.Clear();
    for (const Color& c : later) {
      fast.AddColor(c);
      plain.AddColor(c);
    }
    ASSERT_EQ(fast.GetColorCount(), plain.GetColorCount());
    engine::Rand().Seed(seed);
    const std::vector<Color> expected = plain.GetPalette(16);
    engine::Rand().Seed(seed);
    ASSERT_EQ(fast.GetPalette(16), expected);
    for (const Color& c : later) {
      ASSERT_EQ(fast.GetPaletteIndex(c), static_cast<uint8_t>(PlainNearest(c, expected)));
    }
  }
}

}  // namespace
