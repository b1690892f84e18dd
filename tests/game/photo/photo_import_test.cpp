// Photos added as pictures to paint: PNG and JPEG files reduced to the chosen size and number of
// colours and stored in the photo library; bad files give a reason and store nothing.
#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "engine/storage/data_folder.h"
#include "game/photo/diamond_color_utility.h"
#include "game/photo/photo_import.h"

namespace {

namespace fs = std::filesystem;
using facet::PhotoImportChoice;

/// A photograph-like picture: soft gradients, a bright disc and fine texture.
std::vector<uint8_t> PhotoRgb(int w, int h) {
  // Rows run from the top of the scene down, three bytes a pixel with no padding. Callers that
  // need row 0 at the bottom must flip it.
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float fx = x / float(w), fy = y / float(h);
      float r = 0.9f - 0.4f * fy, g = 0.5f + 0.3f * fy, b = 0.3f + 0.6f * fx * fy;
      if ((fx - 0.6f) * (fx - 0.6f) + (fy - 0.3f) * (fy - 0.3f) < 0.02f) r = 1.0f, g = 0.9f, b = 0.4f;
      // The wavy edge lies between 0.57 and 0.73 of the height, so rows lower than that are grass
      // at every x. The modulo gives green eleven steps, from 114 to 161 as bytes, so the picture
      // has far more colours than an import may keep.
      if (fy > 0.65f + 0.08f * std::sin(fx * 12.0f)) r = 0.2f, g = 0.45f + 0.2f * ((x * 7 + y * 3) % 11) / 11.0f, b = 0.2f;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(r * 255), p[1] = static_cast<uint8_t>(g * 255), p[2] = static_cast<uint8_t>(b * 255);
    }
  }
  return rgb;
}

// Gives each test its own temporary folder and points the engine's data folder inside it, so that
// stored pictures can be counted from zero. The writers put their files beside that data folder,
// where StoredCount does not see them.
class PhotoImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "facet_import_XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so the pattern has to be a writable string
    // and holds the real path only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    engine::SetDataFolder(dir_ / "data");
  }
  void TearDown() override {
    engine::SetDataFolder({});
    std::error_code ec;
    // The error_code form does not throw on a file system error, so a failed clean-up does not
    // fail the test.
    fs::remove_all(dir_, ec);
  }
  fs::path WritePng(const std::string& name, int w, int h) {
    const std::vector<uint8_t> rgb = PhotoRgb(w, h);
    engine::Picture p(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Picture counts rows from the bottom and PhotoRgb from the top. With h = 300, picture row
        // 0 takes source row 299.
        const uint8_t* c = &rgb[(static_cast<size_t>(h - 1 - y) * w + x) * 3];
        p.SetPixel(x, y, engine::Color::FromBytes(c[0], c[1], c[2]));
      }
    EXPECT_TRUE(p.SavePng(dir_ / name));
    return dir_ / name;
  }
  // Writes the scene as a JPEG. A keepBytes of 0 keeps the whole file; any other value cuts it to
  // that many JPEG bytes and must lie between 2 and the encoded size. Orientation 1 means upright
  // and adds no tag.
  fs::path WriteJpeg(const std::string& name, int w, int h, size_t keepBytes = 0, int orientation = 1) {
    const std::vector<uint8_t> rgb = PhotoRgb(w, h);
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A null buffer makes TurboJPEG allocate one, which tjFree must release. The pitch of 0 means
    // tightly packed rows, and top-down order is its default, so no flip is needed here.
    EXPECT_EQ(tjCompress2(handle, rgb.data(), w, 0, h, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0), 0);
    std::ofstream out(dir_ / name, std::ios::binary);
    // The first two bytes are the start-of-image marker. The EXIF block has to come directly after
    // it, so the JPEG is written in two pieces.
    out.write(reinterpret_cast<const char*>(jpeg), 2);
    if (orientation != 1) {
      // An EXIF block (little-endian TIFF) with only the orientation tag.
      const char exif[] = {'\xff', '\xe1', 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2a, 0, 8, 0, 0, 0, 1, 0,
                           0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<char>(orientation), 0, 0, 0, 0, 0, 0, 0};
      out.write(exif, sizeof exif);
    }
    // Two bytes are already out, hence the subtraction: a keepBytes of 4000 writes 3998 more.
    out.write(reinterpret_cast<const char*>(jpeg) + 2, static_cast<std::streamsize>((keepBytes ? keepBytes : size) - 2));
    tjFree(jpeg);
    tjDestroy(handle);
    return dir_ / name;
  }
  size_t StoredCount() const {
    std::error_code ec;
    size_t n = 0;
    // If the folder does not exist, the iterator sets ec and equals end, so the count is 0 instead
    // of an exception. The test of bad files relies on this when nothing was ever stored.
    for (fs::directory_iterator it(dir_ / "data" / "DiamondPhotos", ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
  }
  fs::path dir_;
};

TEST_F(PhotoImportTest, EachSizeAndColourChoiceGivesThatPictureFromPngAndJpeg) {
  const fs::path png = WritePng("photo.png", 400, 300);
  const fs::path jpeg = WriteJpeg("photo.jpg", 800, 600);
  for (const fs::path& file : {png, jpeg}) {
    for (int size : PhotoImportChoice::kSizes) {
      for (int colours : PhotoImportChoice::kColours) {
        std::string error;
        const std::string id = facet::ImportPhotoFile(file.string(), {size, colours, {}}, &error);
        ASSERT_FALSE(id.empty()) << file << " " << size << " " << colours << ": " << error;
        // The returned id is the stored file's name without its extension.
        const engine::PicturePtr stored =
            facet::DiamondColorUtility::LoadSavedTexture((dir_ / "data" / "DiamondPhotos" / (id + ".png")).string());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->Width(), size);
        EXPECT_EQ(stored->Height(), size);
        std::set<std::tuple<int, int, int, int>> distinct;
        // The set holds whole RGBA values, so two pixels that differ only in alpha would count as
        // two colours.
        for (const engine::Color& c : stored->GetPixels()) distinct.insert({c.R8(), c.G8(), c.B8(), c.A8()});
        EXPECT_LE(distinct.size(), static_cast<size_t>(colours)) << file << " " << size;
        EXPECT_GE(distinct.size(), 4u) << "the sky, the sun and the grass keep colours of their own";
        for (const auto& c : distinct) EXPECT_EQ(std::get<3>(c), 255);
      }
    }
  }
  // Two files times every size and colour choice. Reaching 18 also shows that imports of one file
  // with different choices do not overwrite each other.
  EXPECT_EQ(StoredCount(), 18u);
}

// File and choice are the same both times, so an id made from those alone would repeat and the
// second import would replace the first.
TEST_F(PhotoImportTest, TheSamePictureTwiceGivesTwoPictures) {
  const fs::path png = WritePng("photo.png", 128, 96);
  std::string error;
  const std::string a = facet::ImportPhotoFile(png.string(), {}, &error);
  const std::string b = facet::ImportPhotoFile(png.string(), {}, &error);
  EXPECT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(StoredCount(), 2u);
}

TEST_F(PhotoImportTest, TheReducedPictureKeepsThePhotosLayout) {
  // The grass at the bottom of the photo stays at the bottom rows of the picture (row 0 is the
  // bottom), the warm sky at the top.
  const fs::path jpeg = WriteJpeg("photo.jpg", 640, 480);
  std::string error;
  engine::PicturePtr photo = facet::LoadPhotoFile(jpeg.string(), 48, &error);
  ASSERT_NE(photo, nullptr) << error;
  const engine::PicturePtr reduced = facet::ReducePhoto(*photo, {48, 16, {}}, &error);
  ASSERT_NE(reduced, nullptr) << error;
  // Column 24 is the middle, three rows in from each edge. Were the picture upside down, the
  // bottom sample would be sky, with red near 0.88 and green near 0.52, and the first check would
  // fail.
  const engine::Color bottom = reduced->GetPixel(24, 2), top = reduced->GetPixel(24, 45);
  EXPECT_GT(bottom.g, bottom.r + 0.1f);
  EXPECT_GT(top.r, top.b + 0.2f);
}

TEST_F(PhotoImportTest, PhonePhotosAreImportedUpright) {
  // The stored picture has its grass at the bottom; its tag says how it is to be seen: turned half
  // round (3) or a quarter clockwise (6, as portrait phone photos are).
  for (const int orientation : {3, 6}) {
    const fs::path jpeg = WriteJpeg("phone.jpg", 640, 480, 0, orientation);
    std::string error;
    engine::PicturePtr photo = facet::LoadPhotoFile(jpeg.string(), 48, &error);
    ASSERT_NE(photo, nullptr) << error;
    const engine::PicturePtr reduced = facet::ReducePhoto(*photo, {48, 16, {}}, &error);
    ASSERT_NE(reduced, nullptr) << error;
    // Half round: the grass is at the top. A quarter clockwise: on the left.
    const engine::Color grass = orientation == 3 ? reduced->GetPixel(24, 45) : reduced->GetPixel(2, 24);
    // Samples the side opposite the grass. If tag 6 were ignored, the grass sample at (2, 24)
    // would fall on sky at mid-height, where green is below red.
    const engine::Color sky = orientation == 3 ? reduced->GetPixel(24, 2) : reduced->GetPixel(45, 24);
    EXPECT_GT(grass.g, grass.r + 0.1f) << orientation;
    EXPECT_GT(sky.r, sky.b + 0.2f) << orientation;
  }
}

TEST_F(PhotoImportTest, BigJpegsAreDecodedScaledDown) {
  const fs::path jpeg = WriteJpeg("big.jpg", 2048, 1536);
  std::string error;
  engine::PicturePtr photo = facet::LoadPhotoFile(jpeg.string(), 256, &error);
  ASSERT_NE(photo, nullptr) << error;
  // An eighth would leave the shorter side at 192, below the 256 asked for, so a quarter is the
  // smallest of these scales that will do.
  EXPECT_EQ(photo->Width(), 512) << "a quarter keeps the shorter side at 384, at least 256";
  EXPECT_EQ(photo->Height(), 384);
  // A least side of 0 turns the scaling down off, so the full width comes back.
  photo = facet::LoadPhotoFile(jpeg.string(), 0, &error);
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->Width(), 2048);
}

TEST_F(PhotoImportTest, BadFilesGiveAReasonAndStoreNothing) {
  // The unnamed stream closes at the end of the statement, so the text is on disk before the
  // import reads it.
  std::ofstream(dir_ / "text.jpg") << "not a picture at all";
  // The first 4000 bytes include the headers, so the file starts as a proper JPEG and breaks off
  // inside the image data.
  const fs::path cut = WriteJpeg("cut.jpg", 320, 240, 4000);
  // A JPEG header claiming 60000 x 60000 pixels.
  fs::path huge = WriteJpeg("huge.jpg", 16, 16);
  {
    // Opening for both reading and writing keeps the contents, which a plain output stream would
    // truncate.
    std::fstream f(huge, std::ios::binary | std::ios::in | std::ios::out);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    for (size_t i = 0; i + 8 < bytes.size(); ++i) {
      if (static_cast<uint8_t>(bytes[i]) == 0xff && static_cast<uint8_t>(bytes[i + 1]) == 0xc0) {
        // In the baseline frame header, height and width follow the marker, length and precision
        // as two-byte big-endian numbers. 0xea60 is 234 * 256 + 96 = 60000. Only the claim
        // changes; the image data stays that of 16 x 16.
        bytes[i + 5] = static_cast<char>(0xea), bytes[i + 6] = 0x60, bytes[i + 7] = static_cast<char>(0xea), bytes[i + 8] = 0x60;
        break;
      }
    }
    // Reading left the shared file position at the end. Going back to 0 lets the same number of
    // bytes overwrite the file in place.
    f.seekp(0);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  fs::create_directories(dir_ / "folder.png");
  // The shorter side of 30 is what makes this too small for a 32 picture, although the width of 40
  // would do.
  const fs::path small = WritePng("small.png", 40, 30);
  struct Case {
    fs::path file;
    PhotoImportChoice choice;
    const char* reason;
  };
  const Case cases[] = {
      {dir_ / "missing.png", {}, "there is no file"},
      {dir_ / "text.jpg", {}, "not PNG data"},
      {cut, {}, "damaged"},
      {huge, {}, "beyond the limits"},
      {dir_ / "folder.png", {}, "not a picture file"},
      {small, {32, 16, {}}, "smaller than 32"},
      {small, {40, 16, {}}, "must be 32, 48 or 64"},
      {WritePng("fine.png", 64, 64), {48, 12, {}}, "must be 32, 48 or 64"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(facet::ImportPhotoFile(c.file.string(), c.choice, &error), "") << c.file;
    // Only a part of the message is compared, so its other words, such as a path, may vary.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << ": " << error;
  }
  // Checked once after the loop, so it covers every case together.
  EXPECT_EQ(StoredCount(), 0u);
}

}  // namespace
