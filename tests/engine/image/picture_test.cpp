/*
 * Checks a picture's pixel access, identity, PNG coding and file handling. PngBuilder assembles
 * PNG bytes independently of the code under test, so the decoder meets colour types and false
 * headers that the encoder need not produce. Calls are chained in file order: Header, optional
 * chunks, Data, then End. Rejected input goes through ExpectRejected, which also proves that a
 * failed decode leaves the picture unchanged. Rows count from the bottom in a Picture but from the
 * top in a PNG, so expected coordinates are flipped.
 */
#include "engine/image/picture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <fstream>
#include <random>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A small independent PNG writer: chunks with their CRC, image data as stored (uncompressed)
// deflate blocks, so that tests can make any colour type and any header they need.
class PngBuilder {
 public:
  // Returns the running CRC without the final inversion, which the caller must apply.
  static uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0xffffffffu) {
    static const std::array<uint32_t, 256> table = [] {
      std::array<uint32_t, 256> t{};
      for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // Works out the effect of one byte bit by bit, lowest bit first, so the loop below needs
        // one table lookup per byte.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
      }
      return t;
    }();
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return crc;
  }

  PngBuilder() { bytes_ = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}; }

  // The three zeros are the compression, filter and interlace methods. Nothing is checked here, so
  // a test can claim any size or bit depth.
  PngBuilder& Header(uint32_t w, uint32_t h, uint8_t depth, uint8_t colorType) {
    std::vector<uint8_t> d;
    Put32(d, w);
    Put32(d, h);
    d.insert(d.end(), {depth, colorType, 0, 0, 0});
    return Chunk("IHDR", d);
  }
  PngBuilder& Chunk(const char* type, const std::vector<uint8_t>& data) {
    Put32(bytes_, static_cast<uint32_t>(data.size()));
    // Taken after the length field, because a chunk's CRC covers its type and data but not its
    // length.
    const size_t start = bytes_.size();
    bytes_.insert(bytes_.end(), type, type + 4);
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    Put32(bytes_, Crc(&bytes_[start], bytes_.size() - start) ^ 0xffffffffu);
    return *this;
  }
  /// `rows` are the scanlines top first, each without its filter byte (filter 0 is added).
  PngBuilder& Data(const std::vector<std::vector<uint8_t>>& rows) {
    std::vector<uint8_t> raw;
    for (const auto& r : rows) {
      // Filter bytes are part of the compressed stream, so they count in the length and in the
      // checksum below.
      raw.push_back(0);
      raw.insert(raw.end(), r.begin(), r.end());
    }
    std::vector<uint8_t> z = {0x78, 0x01, 0x01};  // zlib header, final stored block
    // A stored block has a 16-bit length, so all rows with their filter bytes must fit in 65535
    // bytes.
    const uint16_t len = static_cast<uint16_t>(raw.size());
    // Deflate wants the length low byte first, followed by its complement, unlike the big-endian
    // numbers of PNG. Two rows of two RGBA pixels make 2 * (1 + 8) = 18 bytes, written as 12 00 ED
    // FF in hex.
    z.insert(z.end(), {static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(~len),
                       static_cast<uint8_t>(~len >> 8)});
    z.insert(z.end(), raw.begin(), raw.end());
    // Adler-32 over the uncompressed bytes, which ends a zlib stream: a is one plus the sum of the
    // bytes, b the sum of the successive values of a.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
      a = (a + v) % 65521;
      b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    return Chunk("IDAT", z);
  }
  std::vector<uint8_t> End() {
    Chunk("IEND", {});
    return bytes_;
  }

 private:
  // Writes the most significant byte first, the order PNG and zlib use for these fields.
  static void Put32(std::vector<uint8_t>& v, uint32_t x) {
    v.insert(v.end(), {static_cast<uint8_t>(x >> 24), static_cast<uint8_t>(x >> 16), static_cast<uint8_t>(x >> 8),
                       static_cast<uint8_t>(x)});
  }
  std::vector<uint8_t> bytes_;
};

Color Rgba(int r, int g, int b, int a = 255) {
  return Color::FromBytes(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                          static_cast<uint8_t>(a));
}

// A 3 x 2 picture with distinct colours, some of them (partly) transparent.
Picture Sample() {
  Picture p(3, 2);
  p.SetPixel(0, 0, Rgba(255, 0, 0));
  p.SetPixel(1, 0, Rgba(0, 255, 0, 0));  // fully transparent, colour kept
  p.SetPixel(2, 0, Rgba(0, 0, 255, 128));
  p.SetPixel(0, 1, Rgba(10, 20, 30));  // top-left in the PNG
  p.SetPixel(1, 1, Rgba(200, 100, 50, 1));
  p.SetPixel(2, 1, Rgba(255, 255, 255));
  return p;
}

// Random pixels hardly compress, which keeps the file long enough to cut and damage at many
// places. The fixed seed repeats the same picture in each run.
std::vector<uint8_t> NoisyPng() {
  Picture p(24, 24);
  std::mt19937 rng(7);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) p.SetPixel(x, y, Rgba(rng() & 255, rng() & 255, rng() & 255, rng() & 255));
  }
  return p.EncodePng();
}

TEST(PictureTest, PixelsCopiesAndIds) {
  Picture p = Sample();
  // Clamping turns (-5,0) into (0,0), the red pixel, and (9,9) into (2,1), the white one.
  EXPECT_EQ(p.GetPixel(-5, 0), Rgba(255, 0, 0));  // reads clamp
  EXPECT_EQ(p.GetPixel(9, 9), Rgba(255, 255, 255));
  const uint64_t revision = p.Revision();
  p.SetPixel(3, 0, Color::Black());  // out of range: ignored
  EXPECT_EQ(p.Revision(), revision);
  // The picture has six pixels, so five colours are refused as a whole and the revision stays.
  EXPECT_FALSE(p.SetPixels(std::vector<Color>(5)));
  EXPECT_EQ(p.Revision(), revision);
  EXPECT_TRUE(Picture(0, 4).Empty());
  EXPECT_EQ(Picture().GetPixel(0, 0), Color::Clear());

  Picture copy(p);
  EXPECT_NE(copy.Id(), p.Id());
  EXPECT_EQ(copy.GetPixels(), p.GetPixels());

  Picture target(1, 1);
  const uint64_t targetId = target.Id();
  const uint64_t targetRevision = target.Revision();
  // Assignment replaces the contents but keeps the target's id. The changed revision is what tells
  // a holder of that id that the pixels are new.
  target = p;
  EXPECT_EQ(target.Id(), targetId);
  EXPECT_NE(target.Revision(), targetRevision);
  EXPECT_EQ(target.Width(), 3);
  EXPECT_EQ(target.GetPixels(), p.GetPixels());

  // The new object gets an id of its own even on a move, and the source is left as an empty
  // picture that can still be queried.
  Picture moved(std::move(copy));
  EXPECT_NE(moved.Id(), p.Id());
  EXPECT_NE(moved.Id(), copy.Id());
  EXPECT_EQ(moved.GetPixels(), p.GetPixels());
  EXPECT_TRUE(copy.Empty());
  EXPECT_TRUE(copy.GetPixels().empty());
}

TEST(PictureTest, DecodeReadsTheTopRowFirst) {
  // Top row red, green; bottom row blue, transparent white.
  const auto png = PngBuilder()
                       .Header(2, 2, 8, 6)
                       .Data({{255, 0, 0, 255, 0, 255, 0, 255}, {0, 0, 255, 255, 255, 255, 255, 0}})
                       .End();
  Picture p;
  std::string error;
  ASSERT_TRUE(p.DecodePng(png, &error)) << error;
  ASSERT_EQ(p.Width(), 2);
  ASSERT_EQ(p.Height(), 2);
  EXPECT_EQ(p.GetPixel(0, 1), Rgba(255, 0, 0));
  EXPECT_EQ(p.GetPixel(1, 1), Rgba(0, 255, 0));
  EXPECT_EQ(p.GetPixel(0, 0), Rgba(0, 0, 255));
  EXPECT_EQ(p.GetPixel(1, 0), Rgba(255, 255, 255, 0));
  EXPECT_EQ(p.GetPixels().front(), Rgba(0, 0, 255));  // all pixels start at the bottom row
}

TEST(PictureTest, EncodeDecodeRoundTrip) {
  const Picture original = Sample();
  const auto png = original.EncodePng();
  ASSERT_FALSE(png.empty());
  // Starts at a different size to show that decoding resizes the picture in place: the id stays
  // and the revision changes.
  Picture decoded(1, 1);
  const uint64_t id = decoded.Id();
  const uint64_t revision = decoded.Revision();
  std::string error;
  ASSERT_TRUE(decoded.DecodePng(png, &error)) << error;
  EXPECT_EQ(decoded.Width(), 3);
  EXPECT_EQ(decoded.Height(), 2);
  // The sample includes a fully transparent green pixel, so equality also shows that colour
  // survives where alpha is zero.
  EXPECT_EQ(decoded.GetPixels(), original.GetPixels());
  EXPECT_EQ(decoded.Id(), id);
  EXPECT_NE(decoded.Revision(), revision);
  EXPECT_TRUE(Picture().EncodePng().empty());
}

TEST(PictureTest, EveryColourTypeDecodesToEightBitRgba) {
  struct Case {
    const char* name;
    std::vector<uint8_t> png;
    Color topLeft;
    Color topRight;
  };
  const std::vector<uint8_t> palette = {10, 20, 30, 200, 100, 0, 1, 2, 3};
  // In the first case indices 1 and 2 pick the second and third palette entries; tRNS gives alpha
  // to the first two only, so the third is opaque. The 2-bit row 10000000 holds indices 2 and 0,
  // highest bits first. Each 16-bit sample repeats its byte, so 0x1212 becomes 0x12 whether the
  // decoder scales or drops the low byte.
  const Case cases[] = {
      {"palette with transparency",
       PngBuilder().Header(2, 1, 8, 3).Chunk("PLTE", palette).Chunk("tRNS", {255, 64}).Data({{1, 2}}).End(),
       Rgba(200, 100, 0, 64), Rgba(1, 2, 3)},
      {"palette 2-bit", PngBuilder().Header(2, 1, 2, 3).Chunk("PLTE", palette).Data({{0b10000000}}).End(),
       Rgba(1, 2, 3), Rgba(10, 20, 30)},
      {"grey 8-bit with transparent grey", PngBuilder().Header(2, 1, 8, 0).Chunk("tRNS", {0, 77}).Data({{77, 200}}).End(),
       Rgba(77, 77, 77, 0), Rgba(200, 200, 200)},
      {"grey 1-bit", PngBuilder().Header(2, 1, 1, 0).Data({{0b01000000}}).End(), Rgba(0, 0, 0), Rgba(255, 255, 255)},
      {"grey 16-bit", PngBuilder().Header(2, 1, 16, 0).Data({{0x12, 0x12, 0xee, 0xee}}).End(), Rgba(0x12, 0x12, 0x12),
       Rgba(0xee, 0xee, 0xee)},
      {"grey and alpha", PngBuilder().Header(2, 1, 8, 4).Data({{90, 30, 180, 255}}).End(), Rgba(90, 90, 90, 30),
       Rgba(180, 180, 180)},
      {"truecolour 16-bit",
       PngBuilder().Header(2, 1, 16, 2).Data({{0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0xaa, 0xaa, 0xbb, 0xbb, 0xcc, 0xcc}}).End(),
       Rgba(0x11, 0x22, 0x33), Rgba(0xaa, 0xbb, 0xcc)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p;
    std::string error;
    ASSERT_TRUE(p.DecodePng(c.png, &error)) << error;
    ASSERT_EQ(p.Width(), 2);
    ASSERT_EQ(p.Height(), 1);
    EXPECT_EQ(p.GetPixel(0, 0), c.topLeft);
    EXPECT_EQ(p.GetPixel(1, 0), c.topRight);
  }
}

// Every rejected input must leave the picture exactly as it was.
void ExpectRejected(const std::vector<uint8_t>& bytes, const std::string& fragment = "",
                    const DecodeLimits& limits = {}) {
  Picture p(1, 1);
  // Gives the picture a known pixel before the revision is read, so any write by the failed decode
  // would show.
  p.SetPixel(0, 0, Rgba(1, 2, 3));
  const uint64_t revision = p.Revision();
  std::string error;
  EXPECT_FALSE(p.DecodePng(bytes, &error, limits));
  EXPECT_FALSE(error.empty());
  // An empty fragment means that any error text will do, but there must be one.
  if (!fragment.empty()) {
    EXPECT_NE(error.find(fragment), std::string::npos) << error;
  }
  EXPECT_EQ(p.Width(), 1);
  EXPECT_EQ(p.GetPixel(0, 0), Rgba(1, 2, 3));
  EXPECT_EQ(p.Revision(), revision);
}

TEST(PictureTest, HostileHeadersAreRejectedBeforeAllocating) {
  // Only the header: the claim alone must be refused, the pixels are never allocated.
  const auto huge = PngBuilder().Header(100000, 100000, 8, 6).Data({{0, 0, 0, 0}}).End();
  {
    SCOPED_TRACE("size limits");
    ExpectRejected(huge, "100000 x 100000");
  }
  {
    SCOPED_TRACE("byte limit");
    DecodeLimits wide;
    // Lifts the side limits above 100000 so that the byte limit has to refuse: 100000 * 100000
    // pixels of 4 bytes are 40 billion bytes.
    wide.maxWidth = wide.maxHeight = 1 << 20;
    ExpectRejected(huge, "bytes decoded", wide);
  }
  {
    SCOPED_TRACE("within the limits but far too little data");
    // The header promises 4096 * 4096 * 4 = 67108864 bytes of pixels, but the stream unpacks to 5.
    ExpectRejected(PngBuilder().Header(4096, 4096, 8, 6).Data({{0, 0, 0, 0}}).End(), "truncated");
  }
  {
    SCOPED_TRACE("zero width");
    ExpectRejected(PngBuilder().Header(0, 4, 8, 6).Data({{}}).End());
  }
  {
    SCOPED_TRACE("bad bit depth for the colour type");
    // Colour type 6 allows only 8 or 16 bits per sample, so 3 is invalid.
    ExpectRejected(PngBuilder().Header(2, 2, 3, 6).Data({{0}}).End());
  }
}

TEST(PictureTest, TruncatedDataIsRejected) {
  const auto png = NoisyPng();
  // Keeps the cuts counted from the end beyond the fixed ones and the subtractions above zero.
  ASSERT_GT(png.size(), 200u);
  Picture check;
  ASSERT_TRUE(check.DecodePng(png));
  // The signature ends at 8 and the header chunk at 33, and 41 also takes in the next chunk's
  // length and type. The closing chunk is 12 bytes, so the last cut removes it and one byte more.
  const size_t cuts[] = {0, 1, 7, 8, 12, 20, 33, 41, png.size() / 2, png.size() - 20, png.size() - 13};
  for (size_t cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ExpectRejected(std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(cut)));
  }
}

TEST(PictureTest, GarbageIsRejected) {
  std::mt19937 rng(1234);
  const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (size_t length : {1u, 16u, 100u, 5000u}) {
    for (bool withSignature : {false, true}) {
      SCOPED_TRACE(std::to_string(length) + (withSignature ? " with signature" : ""));
      std::vector<uint8_t> bytes(length);
      for (auto& b : bytes) b = static_cast<uint8_t>(rng());
      // With a valid signature in front, the random bytes get past the first check and are read as
      // chunks.
      if (withSignature) bytes.insert(bytes.begin(), signature.begin(), signature.end());
      ExpectRejected(bytes);
    }
  }
}

TEST(PictureTest, BadChecksumsAreRejected) {
  const auto png = NoisyPng();
  {
    SCOPED_TRACE("header CRC");
    auto bad = png;
    // The CRC starts at 29: 8 bytes of signature, 4 of length, 4 of type and 13 of header data.
    bad[29] ^= 0x01;  // a byte of the IHDR CRC
    ExpectRejected(bad, "CRC");
  }
  {
    SCOPED_TRACE("image data byte");
    auto bad = png;
    bad[png.size() / 2] ^= 0x40;  // inside the image data: its chunk CRC no longer matches
    ExpectRejected(bad, "CRC");
  }
  {
    SCOPED_TRACE("CRC of the last image chunk");
    auto bad = png;
    // The closing chunk takes the last 12 bytes, so this is the final CRC byte of the chunk before
    // it.
    bad[png.size() - 13] ^= 0x01;  // the image data is intact; only its CRC is wrong
    ExpectRejected(bad, "CRC");
  }
}

class PictureFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "facet_picture_XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so the real folder name can be read
    // only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The error code overload keeps a failed clean-up from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(PictureFileTest, SaveAndLoad) {
  const Picture original = Sample();
  const fs::path path = dir_ / "sample.png";
  std::string error;
  ASSERT_TRUE(original.SavePng(path, &error)) << error;
  ASSERT_TRUE(Picture(2, 2).SavePng(path, &error)) << error;  // replaces the file
  ASSERT_TRUE(original.SavePng(path, &error)) << error;
  // Three saves to the same path must leave one entry in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "no temporary left";

  auto loaded = Picture::LoadPng(path, &error);
  ASSERT_NE(loaded, nullptr) << error;
  // The name comes from the file name without its extension.
  EXPECT_EQ(loaded->name, "sample");
  EXPECT_EQ(loaded->GetPixels(), original.GetPixels());
  EXPECT_EQ(loaded->Width(), 3);
}

TEST_F(PictureFileTest, FileErrorsNameTheFile) {
  std::ofstream(dir_ / "garbage.png") << "not a png at all";
  // Three kinds of failure: no such file, a file that is not a PNG, and a folder in place of a
  // file.
  const fs::path loads[] = {dir_ / "missing.png", dir_ / "garbage.png", dir_};
  for (const fs::path& path : loads) {
    SCOPED_TRACE(path.string());
    std::string error;
    EXPECT_EQ(Picture::LoadPng(path, &error), nullptr);
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  }

  std::string error;
  // The parent folder does not exist, and saving must fail rather than create it.
  const fs::path noFolder = dir_ / "absent" / "x.png";
  EXPECT_FALSE(Sample().SavePng(noFolder, &error));
  EXPECT_NE(error.find(noFolder.string()), std::string::npos) << error;
  // An empty picture has nothing to encode, so the save fails and leaves no file behind.
  EXPECT_FALSE(Picture().SavePng(dir_ / "empty.png", &error));
  EXPECT_FALSE(fs::exists(dir_ / "empty.png"));
}

}  // namespace
}  // namespace engine
