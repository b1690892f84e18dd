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
  size_t maxBytes = 64u * 1024u * 1024u;  ///< size of the decoded pixels
};

class Picture {
 public:
  Picture() = default;
  /// A picture of the given size, every pixel transparent black.
  Picture(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  /// Pixel at column x from the left and row y from the bottom. Out-of-range reads clamp.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  /// All pixels, rows from the bottom up, each left to right.
  const std::vector<Color>& GetPixels() const { return pixels_; }
  /// Replaces all pixels; the size must match (otherwise nothing changes and false is returned).
  bool SetPixels(const std::vector<Color>& pixels);

  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Repeat;
  std::string name;

  /// Marks the pixels changed so that the renderer uploads them again (called by the setters).
  void MarkChanged() { ++revision_; }
  uint64_t Revision() const { return revision_; }
  /// A process-unique id, for renderer texture caches.
  uint64_t Id() const { return id_; }

  /// PNG of the picture (8-bit RGBA, top row first as PNG stores it).
  std::vector<uint8_t> EncodePng() const;
  /// Decodes PNG bytes. On failure returns false, leaves the picture unchanged and sets `error`.
  bool DecodePng(const std::vector<uint8_t>& bytes, std::string* error = nullptr, const DecodeLimits& limits = {});

  static std::shared_ptr<Picture> LoadPng(const std::filesystem::path& path, std::string* error = nullptr,
                                          const DecodeLimits& limits = {});
  bool SavePng(const std::filesystem::path& path, std::string* error = nullptr) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Color> pixels_;
  uint64_t revision_ = 1;
  uint64_t id_ = NextId();
  static uint64_t NextId();
};

using PicturePtr = std::shared_ptr<Picture>;

}  // namespace engine
