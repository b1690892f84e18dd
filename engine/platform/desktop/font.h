#pragma once
// Text with FreeType and the DejaVu fonts: glyphs are rasterised at the exact pixel size they are
// drawn at (sharp at any window size) into an atlas texture, and texts are laid out into lines
// with greedy word wrapping. The same layout measures texts for the interface's layout pass.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// One glyph in the atlas. Offsets in pixels from the pen position on the baseline, y up.
struct GlyphInfo {
  bool valid = false;
  int atlasX = 0, atlasY = 0;  ///< lower-left corner in the atlas (rows from the bottom)
  int width = 0, height = 0;
  float bearingX = 0, bearingY = 0;  ///< left edge and TOP edge relative to the pen
  float advance = 0;
};

struct PlacedGlyph {
  uint32_t codepoint;
  float x;  ///< pen position from the line's left edge, in pixels
};
struct TextLine {
  std::vector<PlacedGlyph> glyphs;
  float width = 0;
};
struct TextLayout {
  std::vector<TextLine> lines;
  float lineHeight = 0;  ///< pixels from one baseline to the next
  float ascent = 0;      ///< pixels from a line's top to its baseline
  Vec2 size{0.0f};       ///< widest line x number of lines x line height
};

/// UTF-8 to code points (malformed bytes become U+FFFD).
std::vector<uint32_t> DecodeUtf8(std::string_view text);

class FontLibrary {
 public:
  /// Loads DejaVu Sans and DejaVu Sans Bold. False (message in `error`) when FreeType or the
  /// font files are missing.
  bool Init(std::string* error);
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;
  bool ready() const { return ready_; }

  /// Lays out `text` at `pixelSize` (rounded to whole pixels), wrapping at `wrapWidth` pixels
  /// when it is > 0; '\n' breaks lines.
  TextLayout Layout(std::string_view text, float pixelSize, bool bold, float wrapWidth, float lineSpacing = 1.0f);
  Vec2 Measure(std::string_view text, float pixelSize, bool bold, float wrapWidth) {
    return Layout(text, pixelSize, bold, wrapWidth).size;
  }

  /// The glyph at a whole pixel size, rasterised into the atlas on first use.
  const GlyphInfo& Glyph(uint32_t codepoint, int pixelSize, bool bold);

  /// The atlas: one byte of coverage per pixel, rows from the bottom. `revision` changes whenever
  /// glyphs were added (or the atlas was cleared: then all glyphs of earlier frames are gone).
  int atlasSize() const { return kAtlasSize; }
  const std::vector<uint8_t>& atlasPixels() const { return atlas_; }
  uint64_t atlasRevision() const { return revision_; }
  /// Clears the atlas when it is more than `fraction` full (called between frames).
  void TrimIfFull(float fraction = 0.9f);

  static constexpr int kAtlasSize = 2048;

 private:
  struct Face;
  float Advance(uint32_t codepoint, int pixelSize, bool bold);
  bool Place(int w, int h, int* x, int* y);
  Face* FaceFor(bool bold);

  bool ready_ = false;
  void* library_ = nullptr;  // FT_Library
  std::unique_ptr<Face> regular_, bold_;
  std::unordered_map<uint64_t, GlyphInfo> glyphs_;
  std::vector<uint8_t> atlas_;
  uint64_t revision_ = 1;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
};

}  // namespace engine
