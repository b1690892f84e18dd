// Photos as a person sees them: turned upright by their EXIF orientation, CMYK files converted,
// transparency laid over white paper, and a cut-off file named as such.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <turbojpeg.h>

#include <cstdio>
// After <cstdio>: the classic JPEG interface, for fixtures the TurboJPEG encoder cannot write.
#include <jpeglib.h>

#include <filesystem>
#include <fstream>

#include "engine/image/orientation.h"
#include "engine/image/photo_file.h"
#include "engine/image/picture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const Color kRed = Color::FromBytes(255, 0, 0), kGreen = Color::FromBytes(0, 255, 0),
            kBlue = Color::FromBytes(0, 0, 255), kWhite = Color::FromBytes(255, 255, 255);

/// An APP1 EXIF block holding one orientation tag, in little- or big-endian TIFF order.
std::vector<uint8_t> ExifBlock(int orientation, bool bigEndian) {
  const auto v = static_cast<uint8_t>(orientation);
  std::vector<uint8_t> tiff =
      bigEndian ? std::vector<uint8_t>{'M', 'M', 0, 0x2a, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, v, 0, 0, 0, 0, 0, 0}
                : std::vector<uint8_t>{'I', 'I', 0x2a, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, v, 0, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> block = {0xff, 0xe1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  block.insert(block.end(), tiff.begin(), tiff.end());
  block[3] = static_cast<uint8_t>(block.size() - 2);
  return block;
}

/// A JPEG of `w` x `h` pixels given top row first, as TurboJPEG's encoder writes it, with
/// `app1` (when not empty) put right after the start-of-image marker.
std::vector<uint8_t> Jpeg(const std::vector<uint8_t>& pixels, int w, int h, int format,
                          const std::vector<uint8_t>& app1 = {}) {
  tjhandle handle = tjInitCompress();
  unsigned char* data = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(handle, pixels.data(), w, 0, h, format, &data, &size, TJSAMP_444, 100, 0), 0);
  std::vector<uint8_t> bytes(data, data + size);
  tjFree(data);
  tjDestroy(handle);
  bytes.insert(bytes.begin() + 2, app1.begin(), app1.end());
  return bytes;
}

/// A CMYK JPEG stored as CMYK (no YCCK transform), with or without Adobe's marker.
std::vector<uint8_t> CmykJpeg(const std::vector<uint8_t>& pixels, int w, int h, bool adobeMarker) {
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* data = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &data, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, JCS_CMYK);
  c.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&pixels[static_cast<size_t>(c.next_scanline) * w * 4]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> bytes(data, data + size);
  free(data);
  return bytes;
}

/// 16 x 8 RGB, top row first: its left half red, its right half blue, with a green top-left
/// 4 x 4 corner (so that every turn and mirror can be told apart).
std::vector<uint8_t> Quadrants() {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool corner = x < 4 && y < 4;
      rgb.insert(rgb.end(), {static_cast<uint8_t>(!corner && x < 8 ? 255 : 0), static_cast<uint8_t>(corner ? 255 : 0),
                             static_cast<uint8_t>(x >= 8 ? 255 : 0)});
    }
  return rgb;
}

/// Near the colour, as a JPEG keeps it.
bool Near(const Color& a, const Color& b) {
  return std::abs(a.R8() - b.R8()) < 24 && std::abs(a.G8() - b.G8()) < 24 && std::abs(a.B8() - b.B8()) < 24;
}

// A 3 x 2 picture, top-down: A B C / D E F. Each orientation's upright picture, top row first,
// worked out by hand from the tag's meaning.
TEST(PhotoOrientationTest, EachOrientationTurnsThePictureUpright) {
  const Color A = Color::FromBytes(10, 0, 0), B = Color::FromBytes(20, 0, 0), C = Color::FromBytes(30, 0, 0),
              D = Color::FromBytes(40, 0, 0), E = Color::FromBytes(50, 0, 0), F = Color::FromBytes(60, 0, 0);
  struct Case {
    int orientation;
    int width, height;
    std::vector<Color> topDown;
  };
  const Case cases[] = {
      {1, 3, 2, {A, B, C, D, E, F}}, {2, 3, 2, {C, B, A, F, E, D}}, {3, 3, 2, {F, E, D, C, B, A}},
      {4, 3, 2, {D, E, F, A, B, C}}, {5, 2, 3, {A, D, B, E, C, F}}, {6, 2, 3, {D, A, E, B, F, C}},
      {7, 2, 3, {F, C, E, B, D, A}}, {8, 2, 3, {C, F, B, E, A, D}}, {0, 3, 2, {A, B, C, D, E, F}},
      {9, 3, 2, {A, B, C, D, E, F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    Picture p(3, 2);
    const Color stored[] = {A, B, C, D, E, F};
    for (int i = 0; i < 6; ++i) p.SetPixel(i % 3, 1 - i / 3, stored[i]);
    TurnUpright(p, c.orientation);
    ASSERT_EQ(p.Width(), c.width);
    ASSERT_EQ(p.Height(), c.height);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(p.GetPixel(i % c.width, c.height - 1 - i / c.width), c.topDown[i]) << "pixel " << i;
    }
  }
}

TEST(PhotoOrientationTest, TheTagIsReadInEitherByteOrder) {
  const std::vector<uint8_t> plain = Jpeg(Quadrants(), 16, 8, TJPF_RGB);
  EXPECT_EQ(JpegOrientation(plain), 1) << "no EXIF block";
  EXPECT_EQ(JpegOrientation({0xff, 0xd8}), 1);
  for (const bool bigEndian : {false, true}) {
    for (const int value : {1, 3, 6, 8}) {
      EXPECT_EQ(JpegOrientation(Jpeg(Quadrants(), 16, 8, TJPF_RGB, ExifBlock(value, bigEndian))), value) << bigEndian;
    }
    EXPECT_EQ(JpegOrientation(Jpeg(Quadrants(), 16, 8, TJPF_RGB, ExifBlock(0, bigEndian))), 1) << "out of range";
    EXPECT_EQ(JpegOrientation(Jpeg(Quadrants(), 16, 8, TJPF_RGB, ExifBlock(200, bigEndian))), 1) << "out of range";
  }
}

TEST(PhotoOrientationTest, APortraitPhonePhotoDecodesUpright) {
  // Stored 16 x 8 lying on its side with tag 6: upright it is 8 x 16, the red half on top, the
  // blue half below and the green corner at the top right.
  Picture p;
  std::string error;
  ASSERT_TRUE(p.DecodeJpeg(Jpeg(Quadrants(), 16, 8, TJPF_RGB, ExifBlock(6, false)), &error)) << error;
  ASSERT_EQ(p.Width(), 8);
  ASSERT_EQ(p.Height(), 16);
  EXPECT_TRUE(Near(p.GetPixel(6, 14), kGreen));  // rows from the bottom
  EXPECT_TRUE(Near(p.GetPixel(1, 14), kRed));
  EXPECT_TRUE(Near(p.GetPixel(1, 10), kRed));
  EXPECT_TRUE(Near(p.GetPixel(4, 3), kBlue));
  // Tag 8 turns the other way: the blue half on top, the green corner at the bottom left.
  ASSERT_TRUE(p.DecodeJpeg(Jpeg(Quadrants(), 16, 8, TJPF_RGB, ExifBlock(8, true)), &error)) << error;
  EXPECT_TRUE(Near(p.GetPixel(1, 1), kGreen));
  EXPECT_TRUE(Near(p.GetPixel(4, 13), kBlue));
  EXPECT_TRUE(Near(p.GetPixel(6, 6), kRed));
}

TEST(PhotoDecodeTest, CmykJpegsDecodeToTheirColours) {
  // Four 8 x 8 blocks of ink, left to right: cyan, magenta + yellow (red), full black, no ink.
  const uint8_t inks[4][4] = {{255, 0, 0, 0}, {0, 255, 255, 0}, {0, 0, 0, 255}, {0, 0, 0, 0}};
  const Color expected[4] = {Color::FromBytes(0, 255, 255), kRed, Color::FromBytes(0, 0, 0), kWhite};
  // Print tools write Adobe's inverted CMYK (255 is no ink) with its marker, as CMYK or as YCCK;
  // a file without the marker holds the inks themselves.
  enum class Kind { AdobeYcck, AdobeCmyk, PlainCmyk };
  for (const Kind kind : {Kind::AdobeYcck, Kind::AdobeCmyk, Kind::PlainCmyk}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const bool inverted = kind != Kind::PlainCmyk;
    std::vector<uint8_t> cmyk;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 32; ++x)
        for (int k = 0; k < 4; ++k) cmyk.push_back(inverted ? 255 - inks[x / 8][k] : inks[x / 8][k]);
    const std::vector<uint8_t> jpeg =
        kind == Kind::AdobeYcck ? Jpeg(cmyk, 32, 8, TJPF_CMYK) : CmykJpeg(cmyk, 32, 8, kind == Kind::AdobeCmyk);
    Picture p;
    std::string error;
    ASSERT_TRUE(p.DecodeJpeg(jpeg, &error)) << error;
    for (int b = 0; b < 4; ++b) {
      const Color c = p.GetPixel(b * 8 + 4, 4);
      EXPECT_TRUE(Near(c, expected[b])) << b << ": " << int(c.R8()) << " " << int(c.G8()) << " " << int(c.B8());
    }
  }
}

TEST(PhotoDecodeTest, AStubOfAJpegIsNotACompletePicture) {
  const std::vector<uint8_t> whole = Jpeg(Quadrants(), 16, 8, TJPF_RGB);
  for (const size_t keep : {size_t{3}, size_t{4}, size_t{12}, size_t{24}}) {
    Picture p;
    std::string error;
    EXPECT_FALSE(p.DecodeJpeg(std::vector<uint8_t>(whole.begin(), whole.begin() + keep), &error));
    EXPECT_NE(error.find("not a complete JPEG picture"), std::string::npos) << keep << ": " << error;
    EXPECT_EQ(error.find("0 x 0"), std::string::npos) << error;
  }
}

TEST(PhotoDecodeTest, TransparentPixelsShowThePaper) {
  std::string pattern = (fs::temp_directory_path() / "facet_photo_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  // A sticker: an opaque red middle on an invisible magenta background, and one half-seen blue.
  Picture sticker(4, 1);
  sticker.SetPixel(0, 0, Color::FromBytes(255, 0, 255, 0));
  sticker.SetPixel(1, 0, kRed);
  sticker.SetPixel(2, 0, Color::FromBytes(0, 0, 255, 128));
  sticker.SetPixel(3, 0, Color::FromBytes(255, 0, 255, 0));
  ASSERT_TRUE(sticker.SavePng(dir / "sticker.png"));
  std::string error;
  const PicturePtr photo = LoadPhoto(dir / "sticker.png", &error);
  ASSERT_NE(photo, nullptr) << error;
  const Color expected[] = {kWhite, kRed, Color::FromBytes(127, 127, 255), kWhite};
  for (int x = 0; x < 4; ++x) {
    const Color c = photo->GetPixel(x, 0);
    EXPECT_EQ(c.A8(), 255) << x;
    EXPECT_NEAR(c.R8(), expected[x].R8(), 1) << x;
    EXPECT_NEAR(c.G8(), expected[x].G8(), 1) << x;
    EXPECT_NEAR(c.B8(), expected[x].B8(), 1) << x;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
