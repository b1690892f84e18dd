/*
 * Holds a picture's pixels, bottom row first, and moves them between memory and PNG files. The
 * pixels are kept as Color values in pixels_ or as packed words in bytes_; while bytes_ is not
 * empty it holds the current content, and colorsStale_ tells that pixels_ does not match it yet.
 * Edits drop or replace the packed form before MarkChanged is called. Loading reads the whole
 * file, picks the decoder by the first bytes, and checks a PNG's chunks and size before making
 * room for its pixels.
 */
#include "engine/image/picture.h"

#include <spng.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/storage/safe_write.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct CtxDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngCtx = std::unique_ptr<spng_ctx, CtxDeleter>;

// Deflate cannot shrink data by more than about 1032 to 1, so a stream shorter than this share
// of the pixel rows is cut short whatever it claims; refusing it early avoids taking the memory.
constexpr uint64_t kMaxDeflateRatio = 1100;
// Room for decompressed text and profile chunks, which are read and then ignored.
constexpr size_t kChunkCacheLimit = 16u * 1024u * 1024u;

uint32_t ReadBigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Samples stored per pixel, for working out the size of a row. An indexed picture counts 1, the
// palette index, although it decodes to full colours.
int ChannelsOf(uint8_t colorType) {
  switch (colorType) {
    case SPNG_COLOR_TYPE_GRAYSCALE: return 1;
    case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
    case SPNG_COLOR_TYPE_INDEXED: return 1;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
    default: return 4;
  }
}

uint32_t Crc32(const uint8_t* data, size_t n) {
  // The table is built once, on the first call, even when several threads arrive together.
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xffu] ^ (crc >> 8);
  return crc ^ 0xffffffffu;
}

// Walks the chunk list before decoding: every chunk must fit in the data, critical chunks must
// match their CRC, and the list must reach IEND. The decoder stops reading once the image data
// is complete, so without this a file cut inside its last chunks, or with a damaged final CRC,
// would pass.
bool CheckChunks(const std::vector<uint8_t>& bytes, std::string* why) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
    *why = "not PNG data (bad signature)";
    return false;
  }
  size_t pos = 8;
  // 12 bytes are the least a chunk takes: length, type and CRC of 4 bytes each. The length check
  // below keeps pos from passing the end, so the subtraction cannot wrap.
  while (bytes.size() - pos >= 12) {
    const uint32_t length = ReadBigEndian32(&bytes[pos]);
    // Compares with what is left instead of adding to pos, so a huge claimed length cannot
    // overflow the sum.
    if (length > 0x7fffffffu || bytes.size() - pos - 12 < length) break;
    const uint8_t* type = &bytes[pos + 4];
    const std::string name(reinterpret_cast<const char*>(type), 4);
    // PNG marks a chunk that a reader may skip by a lower-case first letter, which has bit 0x20
    // set: IHDR is critical, tEXt is not.
    const bool critical = (type[0] & 0x20) == 0;
    // The CRC covers the type and the data but not the length field, hence length + 4 bytes from
    // the type on.
    if (critical && Crc32(type, length + 4) != ReadBigEndian32(type + 4 + length)) {
      *why = "chunk CRC mismatch in " + name;
      return false;
    }
    // Bytes after IEND are not looked at, so trailing data does not make a file fail.
    if (name == "IEND") return true;
    pos += 12 + static_cast<size_t>(length);
  }
  *why = "truncated data (the chunks end before IEND)";
  return false;
}

}  // namespace

uint64_t Picture::NextId() {
  static std::atomic<uint64_t> next{1};
  // Relaxed order is enough: the numbers only have to differ, and they order no other memory.
  return next.fetch_add(1, std::memory_order_relaxed);
}

Picture::Picture(int width, int height) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color::Clear());
}

Picture::Picture(const Picture& other)
    : filterMode(other.filterMode),
      wrapMode(other.wrapMode),
      name(other.name),
      width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels_),
      bytes_(other.bytes_),
      colorsStale_(other.colorsStale_) {}

// Leaves the source as an empty 0 x 0 picture.
Picture::Picture(Picture&& other) noexcept
    : filterMode(other.filterMode),
      wrapMode(other.wrapMode),
      name(std::move(other.name)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)),
      bytes_(std::move(other.bytes_)),
      colorsStale_(std::exchange(other.colorsStale_, false)) {
  // The standard does not promise that a moved-from vector is empty. Clearing both keeps the
  // source's buffers in step with its size of 0.
  other.pixels_.clear();
  other.bytes_.clear();
  other.MarkChanged();
}

Picture& Picture::operator=(const Picture& other) {
  if (this == &other) return *this;
  filterMode = other.filterMode;
  wrapMode = other.wrapMode;
  name = other.name;
  width_ = other.width_;
  height_ = other.height_;
  pixels_ = other.pixels_;
  bytes_ = other.bytes_;
  colorsStale_ = other.colorsStale_;
  // The target now shows other content under the same object, so it has to count as changed.
  MarkChanged();
  return *this;
}

Picture& Picture::operator=(Picture&& other) noexcept {
  if (this == &other) return *this;
  filterMode = other.filterMode;
  wrapMode = other.wrapMode;
  name = std::move(other.name);
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  pixels_ = std::move(other.pixels_);
  bytes_ = std::move(other.bytes_);
  colorsStale_ = std::exchange(other.colorsStale_, false);
  other.pixels_.clear();
  other.bytes_.clear();
  other.MarkChanged();
  MarkChanged();
  return *this;
}

// Coordinates outside are pulled to the nearest edge pixel, whereas SetPixel ignores them. In a
// packed word red is the lowest byte and alpha the highest: 0xff0000ff is opaque red.
Color Picture::GetPixel(int x, int y) const {
  if (Empty()) return Color::Clear();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const size_t at = static_cast<size_t>(y) * width_ + x;
  if (!bytes_.empty()) {
    const uint32_t w = bytes_[at];
    return Color::FromBytes(w & 0xffu, (w >> 8) & 0xffu, (w >> 16) & 0xffu, w >> 24);
  }
  return pixels_[at];
}

// Rebuilds pixels_ from the packed words. It changes no visible content, which is why it can be
// const and does not call MarkChanged.
void Picture::MakeColors() const {
  pixels_.resize(bytes_.size());
  for (size_t k = 0; k < bytes_.size(); ++k) {
    const uint32_t w = bytes_[k];
    pixels_[k] = Color::FromBytes(w & 0xffu, (w >> 8) & 0xffu, (w >> 16) & 0xffu, w >> 24);
  }
  colorsStale_ = false;
}

// Makes pixels_ the only form. The colours must be rebuilt before bytes_ is cleared, or the
// content would be lost; when they are not stale the conversion is skipped.
void Picture::DropBytes() {
  if (bytes_.empty()) return;
  if (colorsStale_) MakeColors();
  bytes_.clear();
}

void Picture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Without this the new colour would stay hidden, since GetPixel reads bytes_ first. The first
  // edit after SwapBytes may therefore convert the whole picture.
  DropBytes();
  pixels_[static_cast<size_t>(y) * width_ + x] = c;
  MarkChanged();
}

bool Picture::SetPixels(const std::vector<Color>& pixels) {
  if (pixels.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_)) return false;
  // No conversion as in DropBytes, because every colour is replaced anyway.
  bytes_.clear();
  colorsStale_ = false;
  pixels_ = pixels;
  MarkChanged();
  return true;
}

// Takes the buffer without copying and may change the picture's size. The caller's vector comes
// back with the former pixels_; on a mismatch nothing is touched and false is returned.
bool Picture::SwapPixels(std::vector<Color>& pixels, int width, int height) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return false;
  }
  bytes_.clear();
  colorsStale_ = false;
  pixels_.swap(pixels);
  width_ = width;
  height_ = height;
  MarkChanged();
  return true;
}

bool Picture::SwapBytes(std::vector<uint32_t>& rgba, int width, int height) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return false;
  }
  bytes_.swap(rgba);
  // pixels_ still has the old colours, perhaps for another size; MakeColors resizes it when it
  // converts.
  colorsStale_ = true;
  width_ = width;
  height_ = height;
  MarkChanged();
  return true;
}

// Returns an empty vector on failure, which SavePng takes as its sign to stop.
std::vector<uint8_t> Picture::EncodePng() const {
  if (Empty()) {
    log::Warningf("Cannot encode the empty picture \"{}\" as PNG", name);
    return {};
  }
  const size_t rowBytes = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> rgba(rowBytes * height_);
  for (int row = 0; row < height_; ++row) {
    // PNG stores the top row first; our row 0 is the bottom one.
    const Color* src = &GetPixels()[static_cast<size_t>(height_ - 1 - row) * width_];
    uint8_t* dst = &rgba[row * rowBytes];
    for (int x = 0; x < width_; ++x) {
      dst[4 * x + 0] = src[x].R8();
      dst[4 * x + 1] = src[x].G8();
      dst[4 * x + 2] = src[x].B8();
      dst[4 * x + 3] = src[x].A8();
    }
  }

  SpngCtx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) {
    log::Warning("Cannot encode a PNG: out of memory");
    return {};
  }
  // Must be set before encoding starts, as no output file or stream is given.
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(width_);
  ihdr.height = static_cast<uint32_t>(height_);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  int rc = spng_set_ihdr(ctx.get(), &ihdr);
  // rc holds the first error: each later step runs only while it is 0, and the warning below
  // reports it.
  if (rc == 0) rc = spng_encode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  size_t length = 0;
  void* png = rc == 0 ? spng_get_png_buffer(ctx.get(), &length, &rc) : nullptr;
  if (!png) {
    log::Warningf("Cannot encode the picture \"{}\" ({} x {}) as PNG: {}", name, width_, height_, spng_strerror(rc));
    return {};
  }
  const auto* bytes = static_cast<const uint8_t*>(png);
  // The library hands over a malloc'd buffer, so it is copied out and then released with free.
  std::vector<uint8_t> out(bytes, bytes + length);
  std::free(png);
  return out;
}

// Decodes into local buffers and sets the members only at the end, so a failure leaves the picture
// as it was.
bool Picture::DecodePng(const std::vector<uint8_t>& bytes, std::string* error, const DecodeLimits& limits) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "Cannot decode PNG: " + why;
    return false;
  };
  if (bytes.empty()) return fail("no data");
  // Also guards the casts below: a limit of -1 would turn into a huge unsigned number and allow
  // nearly any size.
  if (limits.maxWidth < 1 || limits.maxHeight < 1) return fail("the size limits allow no picture");
  std::string why;
  if (!CheckChunks(bytes, &why)) return fail(why);

  SpngCtx ctx(spng_ctx_new(0));
  if (!ctx) return fail("out of memory");
  // A damaged image chunk is an error; a damaged metadata chunk is only skipped.
  spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
  // libspng refuses sizes above 2^31 - 1 anyway.
  const uint32_t kSpngMax = 0x7fffffffu;
  spng_set_image_limits(ctx.get(), std::min<uint32_t>(static_cast<uint32_t>(limits.maxWidth), kSpngMax),
                        std::min<uint32_t>(static_cast<uint32_t>(limits.maxHeight), kSpngMax));
  spng_set_chunk_limits(ctx.get(), std::min<size_t>(bytes.size(), kSpngMax), kChunkCacheLimit);
  // The decoder reads from this memory directly, so bytes has to outlive ctx.
  spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());

  spng_ihdr ihdr{};
  int rc = spng_get_ihdr(ctx.get(), &ihdr);
  if (rc == SPNG_EUSER_WIDTH || rc == SPNG_EUSER_HEIGHT) {
    // The header was read; report its claim.
    const uint32_t w = bytes.size() >= 24 ? ReadBigEndian32(&bytes[16]) : 0;
    // The width starts at byte 16, after 8 bytes of signature, 4 of chunk length and 4 of type;
    // the height follows at 20.
    const uint32_t h = bytes.size() >= 24 ? ReadBigEndian32(&bytes[20]) : 0;
    return fail(fmt::format("the picture is {} x {}, larger than the limit of {} x {}", w, h, limits.maxWidth,
                            limits.maxHeight));
  }
  if (rc != 0) return fail(spng_strerror(rc));

  const uint64_t w = ihdr.width;
  const uint64_t h = ihdr.height;
  if (w > static_cast<uint64_t>(limits.maxWidth) || h > static_cast<uint64_t>(limits.maxHeight)) {
    return fail(fmt::format("the picture is {} x {}, larger than the limit of {} x {}", w, h, limits.maxWidth,
                            limits.maxHeight));
  }
  // Worked in 64 bits: both sides are below 2^31, so the product cannot wrap before it meets the
  // limit.
  const uint64_t decodedBytes = w * h * 4;
  if (decodedBytes > limits.maxBytes) {
    return fail(fmt::format("the picture is {} x {} ({} bytes decoded), more than the limit of {} bytes", w, h,
                            decodedBytes, limits.maxBytes));
  }
  const uint64_t bitsPerRow = w * static_cast<uint64_t>(ChannelsOf(ihdr.color_type)) * ihdr.bit_depth;
  // Each row is rounded up to whole bytes and led by one filter byte: 10 grey pixels of 1 bit need
  // 2 + 1 = 3 bytes.
  const uint64_t rawBytes = h * ((bitsPerRow + 7) / 8 + 1);
  // For example, 100 bytes can stand for at most 110,000 raw bytes, so a 1000 x 1000 picture of
  // 8-bit RGBA, which needs 4,001,000, is refused here.
  if (static_cast<uint64_t>(bytes.size()) * kMaxDeflateRatio < rawBytes) {
    return fail(fmt::format("{} bytes are too few for a {} x {} picture (truncated data)", bytes.size(), w, h));
  }

  size_t size = 0;
  rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
  if (rc != 0) return fail(spng_strerror(rc));
  // The copy loop below indexes by width and height, so the buffer must have exactly that size.
  if (size != decodedBytes) return fail("unexpected decoded size");
  std::vector<uint8_t> rgba(size);
  // The TRNS flag applies transparency kept in a separate chunk; without it such pixels would come
  // out opaque.
  rc = spng_decode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  if (rc != 0) return fail(spng_strerror(rc));

  const int width = static_cast<int>(w);
  const int height = static_cast<int>(h);
  std::vector<Color> pixels(static_cast<size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    const uint8_t* src = &rgba[static_cast<size_t>(row) * width * 4];
    // PNG rows run from the top, so file row 0 lands in the last row here.
    Color* dst = &pixels[static_cast<size_t>(height - 1 - row) * width];
    for (int x = 0; x < width; ++x) {
      dst[x] = Color::FromBytes(src[4 * x], src[4 * x + 1], src[4 * x + 2], src[4 * x + 3]);
    }
  }
  width_ = width;
  height_ = height;
  bytes_.clear();
  colorsStale_ = false;
  pixels_ = std::move(pixels);
  MarkChanged();
  return true;
}

namespace {

// The bytes of a picture file: a regular file (links followed) no larger than a picture within
// the limits can be. False with the reason otherwise.
bool ReadPictureFile(const fs::path& path, const DecodeLimits& limits, std::vector<uint8_t>& bytes, std::string& why) {
  std::error_code ec;
  // An error here is passed over on purpose: for a missing file this is false, and file_size then
  // reports the reason.
  if (fs::is_directory(path, ec)) {
    why = "it is a directory";
    return false;
  }
  const uintmax_t fileSize = fs::file_size(path, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  // A PNG needs little more room than its decoded pixels, a JPEG far less; anything far larger is
  // not a picture within the limits.
  const uintmax_t maxFile = static_cast<uintmax_t>(limits.maxBytes) * 2 + (1u << 20);
  if (fileSize > maxFile) {
    why = fmt::format("the file has {} bytes, more than a picture within the limits", fileSize);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot open the file";
    return false;
  }
  bytes.resize(static_cast<size_t>(fileSize));
  // An empty file passes as no bytes and is refused later by the decoder. A file that shrank since
  // its size was taken fails the read.
  if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    why = "cannot read the file";
    return false;
  }
  return true;
}

// Goes by the content, so a JPEG named .png still reaches the right decoder.
bool IsJpeg(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

}  // namespace

// Accepts PNG only: a JPEG fails on its signature. The decoder's reason is wrapped in a message
// that names the file.
std::shared_ptr<Picture> Picture::LoadPng(const fs::path& path, std::string* error, const DecodeLimits& limits) {
  std::vector<uint8_t> bytes;
  std::string why;
  auto picture = std::make_shared<Picture>();
  if (!ReadPictureFile(path, limits, bytes, why) || !picture->DecodePng(bytes, &why, limits)) {
    if (error) *error = "Cannot load the picture \"" + path.string() + "\": " + why;
    return nullptr;
  }
  picture->name = path.stem().string();
  return picture;
}

std::shared_ptr<Picture> Picture::LoadImageFile(const fs::path& path, std::string* error, const DecodeLimits& limits,
                                                int minShorterSide) {
  std::vector<uint8_t> bytes;
  std::string why;
  auto picture = std::make_shared<Picture>();
  bool ok = ReadPictureFile(path, limits, bytes, why);
  if (ok) {
    ok = IsJpeg(bytes) ? picture->DecodeJpeg(bytes, &why, limits, minShorterSide) : picture->DecodePng(bytes, &why, limits);
  }
  if (!ok) {
    if (error) *error = "Cannot load the picture \"" + path.string() + "\": " + why;
    return nullptr;
  }
  // The file name without folder and last extension: "art/cat.png" gives "cat".
  picture->name = path.stem().string();
  return picture;
}

// `mode` is handed to the file writer as the file's permission bits. Encoding finishes before
// anything is written, so a picture that cannot be encoded leaves the target alone.
bool Picture::SavePng(const fs::path& path, std::string* error, int mode) const {
  auto fail = [&](const std::string& why) {
    if (error) *error = "Cannot save the picture \"" + path.string() + "\": " + why;
    return false;
  };
  if (Empty()) return fail("the picture is empty");
  const std::vector<uint8_t> png = EncodePng();
  if (png.empty()) return fail("PNG encoding failed");
  // Written beside the target and renamed over it, so a failed or interrupted write never leaves
  // a partial PNG under the final name, and only a regular file is ever replaced.
  std::string why;
  if (!WriteFileSafely(path, png.data(), png.size(), &why, static_cast<mode_t>(mode))) return fail(why);
  return true;
}

}  // namespace engine
