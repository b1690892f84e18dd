// The palettes GetPalette gives for a fixed set of inputs, written down as they came out before the
// cut was made faster: every entry's key order and every replacement's exact bits must stay.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/photo/diamond_color_utility.h"

namespace {

using engine::Color;
using facet::ColorPalette;
using facet::DiamondColorUtility;

// A small linear congruential generator, so that the inputs do not depend on the library's
// random engines.
struct Lcg {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

// A photograph-like picture of size x size 8-bit pixels: a diagonal gradient with grain of
// `grain` levels, every fifth pixel repeating its left neighbour, some half transparent.
std::vector<Color> Grainy(int size, int grain, uint32_t seed) {
  Lcg rng{seed};
  std::vector<Color> out;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (x > 0 && rng.Next() % 5 == 0) {
        out.push_back(out.back());
        continue;
      }
      auto channel = [&](int base) {
        const int v = base + static_cast<int>(rng.Next() % static_cast<uint32_t>(grain)) - grain / 2;
        return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
      };
      const int t = (x + y) * 255 / (2 * size - 2);
      out.push_back(Color::FromBytes(channel(t), channel(255 - t), channel(128 + (x - y) / 2),
                                     rng.Next() % 11 == 0 ? 128 : 255));
    }
  }
  return out;
}

// Colours that are not 8-bit: channels from the generator as floats in [0, 1).
std::vector<Color> Floats(int count, uint32_t seed) {
  Lcg rng{seed};
  std::vector<Color> out;
  for (int k = 0; k < count; ++k) {
    if (k > 0 && rng.Next() % 4 == 0) {
      out.push_back(out[rng.Next() % out.size()]);
      continue;
    }
    auto unit = [&] { return static_cast<float>(rng.Next() % 1000000u) / 1000000.0f; };
    out.push_back(Color(unit(), unit(), unit(), 1.0f));
  }
  return out;
}

std::vector<Color> Opaque(std::vector<Color> pixels) {
  for (Color& c : pixels) c.a = 1.0f;
  return pixels;
}

// The same with one pixel in the middle that is not an 8-bit colour.
std::vector<Color> WithOneFloat(std::vector<Color> pixels) {
  pixels[pixels.size() / 2] = Color(0.3f, 0.6f, 0.9f, 1.0f);
  return pixels;
}

// The palette written down: its distinct replacements in order of first use (the bits of red,
// green, blue and alpha) and, entry by entry, the letter of the entry's replacement ('A' for the
// first). For a large palette only a digest of the letters is kept (FNV-1a over them).
struct Written {
  std::vector<uint32_t> replacementBits;
  std::string letters;
};

Written Write(const ColorPalette& palette) {
  Written w;
  std::vector<Color> seen;
  for (const ColorPalette::Entry& e : palette) {
    size_t k = 0;
    while (k < seen.size() && std::memcmp(&seen[k], &e.value, sizeof(Color)) != 0) ++k;
    if (k == seen.size()) {
      seen.push_back(e.value);
      for (float f : {e.value.r, e.value.g, e.value.b, e.value.a}) w.replacementBits.push_back(std::bit_cast<uint32_t>(f));
    }
    w.letters.push_back(static_cast<char>(k < 26 ? 'A' + k : 'a' + (k - 26)));
  }
  return w;
}

// FNV-1a over the bits of every entry's key and value, in entry order.
uint64_t Digest(const ColorPalette& palette) {
  uint64_t h = 14695981039346656037ull;
  for (const ColorPalette::Entry& e : palette) {
    for (float f : {e.key.r, e.key.g, e.key.b, e.key.a, e.value.r, e.value.g, e.value.b, e.value.a}) {
      const uint32_t bits = std::bit_cast<uint32_t>(f);
      for (int k = 0; k < 4; ++k) h = (h ^ ((bits >> (8 * k)) & 0xffu)) * 1099511628211ull;
    }
  }
  return h;
}

struct Pinned {
  const char* name;
  std::vector<Color> pixels;
  size_t entries;
  uint64_t digest;
  std::vector<uint32_t> replacementBits;  // empty: only the digest is written down
  std::string letters;
};

TEST(MedianCutPinned, GivesThePalettesItGaveBefore) {
  const std::vector<Pinned> cases = {
      {"grainy 128 x 128", Grainy(128, 40, 1), 13079, 0xf1b550cd5e48b2c6ull,
       {}, ""},
      {"opaque 128 x 128", Opaque(Grainy(128, 40, 5)), 13104, 0x33e242819cc7530cull, {}, ""},
      {"opaque 40 x 40", Opaque(Grainy(40, 16, 6)), 1279, 0x3b9bf753f5e05c5bull, {}, ""},
      {"opaque 128 x 128, one float", WithOneFloat(Opaque(Grainy(128, 40, 7))), 12979, 0x4f1d18d0d9b45dd7ull, {}, ""},
      {"grainy 48 x 48", Grainy(48, 24, 2), 1851, 0x3ee62f49a234a2c1ull,
       {}, ""},
      {"coarse 20 x 20", Grainy(20, 6, 3), 317, 0xf7fc5330ef953afeull,
       {
       0xbd1eb32c, 0x3f70bd8a, 0x3ee727a5, 0x3f800000, 0x3d230976, 0x3f5d5d5d, 0x3ee68b8e, 0x3f800000,
       0x3dc3006b, 0x3f510438, 0x3ee98142, 0x3f800000, 0x3e094bdc, 0x3f48e27c, 0x3eeb183b, 0x3f800000,
       0x3e2a43dc, 0x3f404e88, 0x3eed2d3f, 0x3f800000, 0x3e4a3097, 0x3f3a3a3a, 0x3eed3d87, 0x3f800000,
       0x3e83f499, 0x3f297643, 0x3ef31f7b, 0x3f800000, 0x3e9b0169, 0x3f22a2a3, 0x3efd0b60, 0x3f800000,
       0x3eb0167d, 0x3f179798, 0x3ef9eb7b, 0x3f800000, 0x3ec55ef9, 0x3f0d8d8e, 0x3f00a9a9, 0x3f800000,
       0x3ed6adb8, 0x3f065320, 0x3f04203b, 0x3f800000, 0x3e686d8c, 0x3f33e71a, 0x3eee027e, 0x3f800000,
       0x3ef8db51, 0x3ee093c6, 0x3f040405, 0x3f800000, 0x3f0a8a8b, 0x3ecb9865, 0x3f00df30, 0x3f800000,
       0x3f129293, 0x3eb9ed21, 0x3efc8609, 0x3f800000, 0x3f1deab8, 0x3ea461d2, 0x3efdae24, 0x3f800000,
       0x3e96d968, 0x3f24578b, 0x3ee89fa7, 0x3f800000, 0x3eac1cc2, 0x3f186532, 0x3ee6c30a, 0x3f800000,
       0x3f25723f, 0x3e8f330b, 0x3ef45bd1, 0x3f800000, 0x3f314ae5, 0x3e751e13, 0x3ef42438, 0x3f800000,
       0x3f389f06, 0x3e4c7046, 0x3eeec28a, 0x3f800000, 0x3ec136f9, 0x3f0e4175, 0x3ee4cccd, 0x3f800000,
       0x3ed6d6d6, 0x3f068687, 0x3edb9f64, 0x3f800000, 0x3f019b35, 0x3ee6accd, 0x3ede0c21, 0x3f800000,
       0x3f088889, 0x3ecd614a, 0x3ee1332b, 0x3f800000, 0x3f1be8b6, 0x3ea6306d, 0x3ee9a36c, 0x3f800000,
       0x3f434343, 0x3e206d3c, 0x3eed5266, 0x3f800000, 0x3f11ab46, 0x3ebd8534, 0x3ee6ddbc, 0x3f800000,
       0x3f25fb51, 0x3e8e99fa, 0x3ee68500, 0x3f800000, 0x3f4c6600, 0x3de604b7, 0x3ee9d514, 0x3f800000,
       0x3f5d29f6, 0x3d5eca51, 0x3ee65e3c, 0x3f800000, 0x3f7056bd, 0xbd27b1ef, 0x3eeadab3, 0x3f800000},
       "AAAABCDEFGHIJKAAAABCDELGHHHJKMNAABBCCDFLGHHHIJKMNBBCDDFLLGHIIJKMNOBBCEFFGHIIJKKMNOPBBCDEEL"
       "GQQIJKMNOPPCCDEFFGRJJMOPPCDEELLQRJKMNOPPSTDFLLQHRIJKMNOPSTUDFGQIVVWXYOPSTTEGQRIVMYOZSSTaFQ"
       "RVWMNbOZScTTUadLQVKWXNbOPcSUaddGQRVVWXXNbZZSUUaaeQRWXYYbZScTUdRRVWXYbcSTaefRVWYbbbcTUUadfV"
       "WXXbZZcaddeeffWWXYbZccUUadeeeffXYYZZcaddeeeffff"},
      {"float channels", Floats(300, 4), 227, 0x7c8bded346e39725ull,
       {
       0x3e3caa50, 0x3f1ac1d6, 0x3f60ac55, 0x3f800000, 0x3d2af44c, 0x3e14990f, 0x3f6476b5, 0x3f800000,
       0x3f23073f, 0x3f6a06b8, 0x3de3e753, 0x3f800000, 0x3ec5f0b3, 0x3deb57ff, 0x3ef44eef, 0x3f800000,
       0x3f5fe041, 0x3dcad758, 0x3f4f2946, 0x3f800000, 0x3ec9e7ec, 0x3f137e15, 0x3e51fde1, 0x3f800000,
       0x3f3287dc, 0x3f517575, 0x3f37fd1a, 0x3f800000, 0x3f0262fb, 0x3e952816, 0x3f3becee, 0x3f800000,
       0x3f3072f6, 0x3f090200, 0x3ef4d87d, 0x3f800000, 0x3e7808c9, 0x3f21ed2e, 0x3f027199, 0x3f800000,
       0x3f4eb160, 0x3d1d7212, 0x3da87c4d, 0x3f800000, 0x3f3ddd29, 0x3e91fd74, 0x3ebb7ed2, 0x3f800000,
       0x3ee77225, 0x3e13c6ae, 0x3e6044dc, 0x3f800000, 0x3d820754, 0x3f19b29b, 0x3e6eb07b, 0x3f800000,
       0x3f326834, 0x3f5ae31b, 0x3efd546b, 0x3f800000, 0x3f2c83c1, 0x3ef55bd2, 0x3f5c5a8b, 0x3f800000,
       0x3f39217b, 0x3dc4566c, 0x3f13daee, 0x3f800000, 0x3e7f6896, 0x3f5cbeeb, 0x3f5f116e, 0x3f800000,
       0x3dad33e4, 0x3f6aede5, 0x3e50d3e0, 0x3f800000, 0x3f5164e1, 0x3d19e0ec, 0x3ec1d070, 0x3f800000,
       0x3e056fea, 0x3da721c9, 0x3edec4ae, 0x3f800000, 0x3e79104a, 0x3f6cab50, 0x3effda0e, 0x3f800000,
       0x3ec03b5d, 0x3f5f3121, 0x3e220d59, 0x3f800000, 0x3f6464a5, 0x3f65f160, 0x3de65ec3, 0x3f800000,
       0x3f60c34f, 0x3ea07c4f, 0x3ced82df, 0x3f800000, 0x3e7af179, 0x3e123eca, 0x3f2a5b45, 0x3f800000,
       0x3e8c67d7, 0x3e2cff33, 0x3f69da01, 0x3f800000, 0x3dd59883, 0x3ec25d9b, 0x3f2bc711, 0x3f800000,
       0x3f29858b, 0x3f1e26db, 0x3d9c32df, 0x3f800000, 0x3e1533ea, 0x3e874e3b, 0x3e37d0fc, 0x3f800000,
       0x3f065953, 0x3d681243, 0x3f471efd, 0x3f800000, 0x3f6e21a2, 0x3f08efbb, 0x3e1361c5, 0x3f800000},
       "ABCDEFGHIAJKLMBNKOJPQLDRSMEFTUQVNWUIJRXKVYQVZTJaYObXGaSUCAZHFKFCcYGUdCUPGYdHDbCOGITWeXWNZZ"
       "BHceNGEYBKPDfCZSSbBYTcNJUHKNfcMFIVLdfBEedTLMDbfOcPeIUWEaEXfXHMdQOAXSFcXSALbeCBWePDWaMZJORb"
       "aLDRGVYMbedWFJTPIGROKIAXPQaQEHSLZacdRETNQffRVVA"},
  };
  for (const Pinned& c : cases) {
    const ColorPalette palette = DiamondColorUtility::GetPalette(c.pixels);
    EXPECT_EQ(palette.size(), c.entries) << c.name;
    EXPECT_EQ(Digest(palette), c.digest) << c.name;
    if (c.replacementBits.empty()) continue;
    const Written w = Write(palette);
    EXPECT_EQ(w.replacementBits, c.replacementBits) << c.name;
    EXPECT_EQ(w.letters, c.letters) << c.name;
  }
}

}  // namespace
