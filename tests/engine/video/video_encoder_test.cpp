// The FFmpeg video encoder: what it writes decodes with FFmpeg's own decoder to the size, rate,
// length and pictures it was given; bad settings and unwritable places fail with a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <vector>

#include "engine/video/video_encoder.h"
#include "tests/support/decoded_video.h"

namespace {

namespace fs = std::filesystem;

class VideoEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "facet_video_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

/// A frame whose left half is `left` and right half `right` (RGBA, top row first).
std::vector<uint8_t> Halves(int w, int h, const uint8_t left[3], const uint8_t right[3]) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* c = x < w / 2 ? left : right;
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
    }
  return rgba;
}

TEST_F(VideoEncoderTest, WritesAnMp4ThatDecodesToWhatWasGiven) {
  const uint8_t red[3] = {220, 30, 30}, blue[3] = {30, 40, 220}, white[3] = {250, 250, 250};
  engine::VideoSettings settings;
  settings.width = 160;
  settings.height = 96;
  auto encoder = engine::CreateVideoEncoder();
  std::string error;
  const fs::path file = dir_ / "clip.mp4";
  ASSERT_TRUE(encoder->Open(file, settings, &error)) << error;
  const std::vector<uint8_t> first = Halves(160, 96, red, blue);
  const std::vector<uint8_t> rest = Halves(160, 96, white, red);
  ASSERT_TRUE(encoder->AddFrame(first.data(), 160 * 4, &error)) << error;
  for (int i = 1; i < 45; ++i) ASSERT_TRUE(encoder->AddFrame(rest.data(), 160 * 4, &error)) << error;
  EXPECT_EQ(encoder->FrameCount(), 45);
  ASSERT_TRUE(encoder->Finish(&error)) << error;

  const facet::testing::DecodedVideo v = facet::testing::DecodeVideo(file.string());
  ASSERT_TRUE(v.ok) << v.error;
  EXPECT_NE(v.container.find("mp4"), std::string::npos);
  EXPECT_EQ(v.codec, "h264");
  EXPECT_EQ(v.width, 160);
  EXPECT_EQ(v.height, 96);
  EXPECT_NEAR(v.framesPerSecond, 30.0, 0.01);
  EXPECT_EQ(v.frames, 45);
  // The pictures come back in place (sampled away from the halves' border, where the colour
  // planes' half resolution blurs).
  const auto near = [](engine::Color c, const uint8_t want[3]) {
    return std::abs(c.r * 255 - want[0]) < 24 && std::abs(c.g * 255 - want[1]) < 24 && std::abs(c.b * 255 - want[2]) < 24;
  };
  EXPECT_TRUE(near(v.first->GetPixel(30, 48), red));
  EXPECT_TRUE(near(v.first->GetPixel(130, 48), blue));
  EXPECT_TRUE(near(v.last->GetPixel(30, 48), white));
  EXPECT_TRUE(near(v.last->GetPixel(130, 48), red));
}

TEST_F(VideoEncoderTest, RefusesWhatItCannotDoWithAMessage) {
  auto encoder = engine::CreateVideoEncoder();
  std::string error;
  engine::VideoSettings odd;
  odd.width = 101;
  EXPECT_FALSE(encoder->Open(dir_ / "odd.mp4", odd, &error));
  EXPECT_NE(error.find("101x720"), std::string::npos) << error;
  // A folder that is a file: nothing can be created there, whoever runs the test.
  std::ofstream(dir_ / "file") << "x";
  error.clear();
  EXPECT_FALSE(encoder->Open(dir_ / "file" / "clip.mp4", engine::VideoSettings{}, &error));
  EXPECT_NE(error.find("Cannot create"), std::string::npos) << error;
  EXPECT_FALSE(encoder->AddFrame(nullptr, 0, &error));
  EXPECT_EQ(error, "The video encoder is not open");
}

}  // namespace
