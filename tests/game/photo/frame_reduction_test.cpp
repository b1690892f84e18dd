// UpdateTexture: the centred square, the step, point sampling of each block's bottom-left pixel and
// the palette written back.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "game/photo/frame_reduction.h"
#include "tests/support/seven_colour_frame.h"

namespace {

using engine::Color;

// A frame whose every pixel has its own colour, with neighbours alike as in a photograph.
engine::Picture Frame(int width, int height, uint32_t seed) {
  engine::Picture frame(width, height);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      frame.SetPixel(x, y, Color::FromBytes(static_cast<uint8_t>(x * 255 / width), static_cast<uint8_t>(y * 255 / height),
                                            static_cast<uint8_t>(rng() % 256), 255));
    }
  }
  return frame;
}

TEST(FrameReduction, SamplesTheCentredSquareAndReducesItsColours) {
  struct Case {
    int width;
    int height;
    int size;
    int left;
    int bottom;
    int step;
  };
  const std::vector<Case> cases = {
      {640, 480, 48, 80, 0, 10},
      {480, 640, 48, 0, 80, 10},
      {1280, 720, 48, 280, 0, 15},
      {100, 100, 48, 0, 0, 2},  // 4 rows and columns of the square are never read
      {97, 200, 32, 0, 51, 3},
      {600, 600, 300, 0, 0, 2},  // more pixels than the buffers kept from frame to frame
  };
  // Every sample takes one of seven colours by its place in the frame; each comes out raised in
  // saturation, as worked out by hand.
  const auto& table = facet::testing::SevenColourTable();
  for (const Case& c : cases) {
    const engine::Picture frame = facet::testing::SevenColourFrame(c.width, c.height);
    engine::Picture target(c.size, c.size);
    const uint64_t revision = target.Revision();
    ASSERT_TRUE(facet::UpdateTexture(frame, target)) << c.width << "x" << c.height;
    EXPECT_GT(target.Revision(), revision);
    for (int j = 0; j < c.size; ++j) {
      for (int i = 0; i < c.size; ++i) {
        const Color want = table[facet::testing::SevenColourIndex(c.left + i * c.step, c.bottom + j * c.step)].reduced;
        const Color got = target.GetPixel(i, j);
        ASSERT_TRUE(std::abs(got.r - want.r) < 1e-5f && std::abs(got.g - want.g) < 1e-5f && std::abs(got.b - want.b) < 1e-5f &&
                    got.a == 1.0f)
            << c.width << "x" << c.height << " at " << i << "," << j << ": (" << got.r << ", " << got.g << ", " << got.b
            << ") for (" << want.r << ", " << want.g << ", " << want.b << ")";
      }
    }
  }
}

TEST(FrameReduction, FiveByFiveKeepsTheSampledColours) {
  const engine::Picture frame = Frame(640, 480, 1);
  engine::Picture target(5, 5);
  ASSERT_TRUE(facet::UpdateTexture(frame, target));
  // side 480, step 96, left 80.
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(target.GetPixel(i, j), frame.GetPixel(80 + 96 * i, 96 * j));
  }
}

TEST(FrameReduction, LeavesTheTargetAloneWhenTheFrameIsTooSmall) {
  struct Case {
    int width;
    int height;
    int targetWidth;
    int targetHeight;
  };
  const std::vector<Case> cases = {{47, 480, 48, 48}, {640, 40, 48, 48}, {0, 0, 5, 5}, {640, 480, 48, 40}, {640, 480, 0, 0}};
  for (const Case& c : cases) {
    const engine::Picture frame = Frame(c.width, c.height, 2);
    engine::Picture target(c.targetWidth, c.targetHeight);
    if (!target.Empty()) target.SetPixel(0, 0, Color(0.5f, 0.25f, 0.125f, 1));
    const engine::Picture before = target;
    EXPECT_FALSE(facet::UpdateTexture(frame, target)) << c.width << "x" << c.height;
    EXPECT_EQ(target.GetPixels(), before.GetPixels());
  }
}

TEST(FrameReduction, RepeatedFramesGiveTheSamePicture) {
  // The buffers are kept from frame to frame; a smaller frame after a larger one must not see the
  // larger one's colours.
  const engine::Picture big = Frame(1280, 720, 5);
  const engine::Picture small = Frame(320, 240, 6);
  engine::Picture first(48, 48);
  engine::Picture again(48, 48);
  engine::Picture bigTarget(64, 64);
  ASSERT_TRUE(facet::UpdateTexture(small, first));
  ASSERT_TRUE(facet::UpdateTexture(big, bigTarget));
  ASSERT_TRUE(facet::UpdateTexture(small, again));
  EXPECT_EQ(first.GetPixels(), again.GetPixels());
}

}  // namespace
