#pragma once
// A picture: W x H RGBA pixels. Rows are numbered from the bottom: row 0 is the bottom row, and
// reading all pixels gives rows from the bottom up, each left to right.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

/// Limits applied when decoding pictures that come from outside.
struct DecodeLimits {
  int maxWidth = 4096;
  int maxHeight = 4096;
  size_t maxBytes = 64u * 1024u * 1024u;  ///< size of the decoded pixels at 4 bytes (RGBA8) each
};

class Picture {
 public:
  Picture() = default;
  /// A picture of the given size, every pixel transparent black. A size below 1 gives an empty
  /// picture.
  Picture(int width, int height);

  /// Every picture has its own Id() for its whole life: a copy or a moved-to picture gets a fresh
  /// one, and assignment keeps the target's id and marks it changed. A moved-from picture is empty.
  Picture(const Picture& other);
  Picture(Picture&& other) noexcept;
  Picture& operator=(const Picture& other);
  Picture& operator=(Picture&& other) noexcept;
  ~Picture() = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  /// Pixel at column x from the left and row y from the bottom. Out-of-range reads clamp; an
  /// empty picture reads transparent black.
  Color GetPixel(int x, int y) const;
  /// Out-of-range writes are ignored.
  void SetPixel(int x, int y, const Color& c);
  /// All pixels, rows from the bottom up, each left to right. A picture that holds 8-bit words
  /// (SwapBytes) turns them all into colours here, once per change (so such a picture is read by
  /// one thread at a time).
  const std::vector<Color>& GetPixels() const {
    if (!bytes_.empty() && colorsStale_) MakeColors();
    return pixels_;
  }
  /// Replaces all pixels; the size must match (otherwise nothing changes and false is returned).
  bool SetPixels(const std::vector<Color>& pixels);
  /// Exchanges the pixel buffer with `pixels` (width x height colours, rows from the bottom) in
  /// constant time, taking that size; `pixels` receives the old buffer for reuse. A buffer of
  /// another length changes nothing and returns false.
  bool SwapPixels(std::vector<Color>& pixels, int width, int height);
  /// Like SwapPixels for 8-bit pixels: `rgba` holds one word per pixel, red in bits 0..7, then
  /// green, blue and alpha. The picture keeps the words as they are: a pixel read is turned into a
  /// colour when it is read (GetPixel), and the renderer uploads the words themselves, so a camera
  /// frame of which only a few pixels are read is never turned into colours as a whole. Any write
  /// turns the picture back into colours.
  bool SwapBytes(std::vector<uint32_t>& rgba, int width, int height);
  /// The 8-bit words of a picture given by SwapBytes (and not written since); null otherwise.
  const uint32_t* Bytes() const { return bytes_.empty() ? nullptr : bytes_.data(); }

  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Repeat;
  std::string name;

  /// Marks the pixels changed so that the renderer uploads them again (called by the setters).
  void MarkChanged() { ++revision_; }
  uint64_t Revision() const { return revision_; }
  /// A process-unique id, for renderer texture caches.
  uint64_t Id() const { return id_; }

  /// PNG of the picture (8-bit RGBA, top row first as PNG stores it). Empty (with a warning in
  /// the log) for an empty picture or when encoding fails.
  std::vector<uint8_t> EncodePng() const;
  /// Decodes PNG bytes of any colour type and bit depth into 8-bit colours; the size is checked
  /// against `limits` before any pixel memory is taken. On failure returns false, leaves the
  /// picture unchanged and sets `error`.
  bool DecodePng(const std::vector<uint8_t>& bytes, std::string* error = nullptr, const DecodeLimits& limits = {});

  /// Decodes JPEG bytes into 8-bit colours, checked against `limits` before any pixel memory is
  /// taken. With `minShorterSide` > 0 the decoder scales the picture down by the largest of its
  /// factors (1/2, 1/4, 1/8) that keeps the shorter side at least that long, which is far faster
  /// for a photo that is reduced anyway; the limits then apply to the scaled size, and the claimed
  /// size may be at most 8 times them. On failure returns false, leaves the picture unchanged and
  /// sets `error`.
  bool DecodeJpeg(const std::vector<uint8_t>& bytes, std::string* error = nullptr, const DecodeLimits& limits = {},
                  int minShorterSide = 0);
  /// Reads and decodes a PNG or a JPEG file, told apart by their contents; the picture's name is
  /// the file name without extension. Only regular files are read. Null and `error` on failure.
  static std::shared_ptr<Picture> LoadImageFile(const std::filesystem::path& path, std::string* error = nullptr,
                                                const DecodeLimits& limits = {}, int minShorterSide = 0);
  /// Reads and decodes a PNG file; the picture's name is the file name without extension.
  /// Returns null and sets `error` (naming the file) on failure.
  static std::shared_ptr<Picture> LoadPng(const std::filesystem::path& path, std::string* error = nullptr,
                                          const DecodeLimits& limits = {});
  /// Writes the PNG to `path` with file mode `mode` (less the umask), replacing a regular file
  /// there; anything else at `path` (a device, a folder, a link) is refused. A failed write
  /// leaves no partial file.
  bool SavePng(const std::filesystem::path& path, std::string* error = nullptr, int mode = 0644) const;

 private:
  int width_ = 0;
  int height_ = 0;
  // Turns bytes_ into pixels_ (GetPixels of an 8-bit picture).
  void MakeColors() const;
  // Before a write: an 8-bit picture becomes a picture of colours.
  void DropBytes();

  mutable std::vector<Color> pixels_;
  std::vector<uint32_t> bytes_;      ///< the pixels, when the picture holds 8-bit words
  mutable bool colorsStale_ = false;  ///< pixels_ does not yet hold bytes_ as colours
  uint64_t revision_ = 1;
  uint64_t id_ = NextId();
  static uint64_t NextId();
};

using PicturePtr = std::shared_ptr<Picture>;

}  // namespace engine
