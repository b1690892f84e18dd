// CIEDE2000 against published reference pairs, and sRGB to CIELAB at known colours.
#include <gtest/gtest.h>

#include "engine/image/color_difference.h"

namespace {

using namespace engine;

// Each pair is measured in both orders, because the difference must not depend on which colour
// comes first. Identical colours must give exactly zero, not just a small value.
TEST(ColorDifference, MatchesReferencePairs) {
  struct Case {
    Lab x, y;
    float want;
  };
  const Case cases[] = {
      {{50.0f, 2.6772f, -79.7751f}, {50.0f, 0.0f, -82.7485f}, 2.0425f},
      {{50.0f, 3.1571f, -77.2803f}, {50.0f, 0.0f, -82.7485f}, 2.8615f},
      {{50.0f, 0.0f, 0.0f}, {50.0f, -1.0f, 2.0f}, 2.3669f},
      {{50.0f, 2.5f, 0.0f}, {73.0f, 25.0f, -18.0f}, 27.1492f},
      {{60.2574f, -34.0099f, 36.2677f}, {60.4626f, -34.1751f, 39.4387f}, 1.2644f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(DeltaE2000(c.x, c.y), c.want, 1e-3f);
    EXPECT_NEAR(DeltaE2000(c.y, c.x), c.want, 1e-3f) << "not symmetric";
  }
  EXPECT_EQ(DeltaE2000(Color(0.3f, 0.6f, 0.9f), Color(0.3f, 0.6f, 0.9f)), 0.0f);
}

// White must come out with a and b at zero, which holds only if the conversion uses the white
// point of sRGB. The mid grey checks the sRGB curve: 0.5 decodes to about 0.214 linear, giving L =
// 53.39, while treating 0.5 as linear would give about 76.
TEST(ColorDifference, SrgbToLabAtKnownColours) {
  struct Case {
    Color c;
    Lab want;
  };
  const Case cases[] = {
      {Color::White(), {100.0f, 0.0f, 0.0f}},
      {Color::Black(), {0.0f, 0.0f, 0.0f}},
      {Color(1, 0, 0), {53.24f, 80.09f, 67.20f}},
      {Color(0, 0, 1), {32.30f, 79.19f, -107.86f}},
      {Color(0.5f, 0.5f, 0.5f), {53.39f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    const Lab got = ToLab(c.c);
    EXPECT_NEAR(got.L, c.want.L, 0.05f);
    EXPECT_NEAR(got.a, c.want.a, 0.05f);
    EXPECT_NEAR(got.b, c.want.b, 0.05f);
  }
}

}  // namespace
