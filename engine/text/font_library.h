#pragma once
// Text set in the system's fonts. Fontconfig finds the faces by family and language (DejaVu Sans,
// else Noto Sans; a character none of them has comes from the best face that has it, e.g. Noto
// Sans CJK for Japanese), HarfBuzz shapes each run of a face (kerning, ligatures, combining
// marks), lines break where the language allows, and FreeType rasterises the glyphs at the exact
// pixel size they are drawn at into an atlas. Each laid-out text is kept, so a text is shaped once
// until its words, size, box or language change. Needs no display.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/text/text_layout.h"

namespace engine {

/// One glyph in the atlas. Offsets in pixels from the pen position on the baseline, y up.
struct GlyphInfo {
  bool valid = false;
  int atlasX = 0, atlasY = 0;  ///< lower-left corner in the atlas (rows from the bottom)
  int width = 0, height = 0;
  float bearingX = 0, bearingY = 0;  ///< left edge and TOP edge relative to the pen
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// Finds the regular and bold faces. False (message in `error`) when FreeType or fontconfig do
  /// not start or no sans-serif face is found.
  bool Init(std::string* error);
  bool ready() const { return ready_; }

  /// Lays out `text` at `pixelSize` (rounded to whole pixels), wrapping at `wrapWidth` pixels when
  /// it is > 0; '\n' breaks lines. `language` is a language tag ("de", "ja", "pt-BR"; empty: none)
  /// that picks the faces and the shaping. The layout stays valid until the next call.
  const TextLayout& Layout(std::string_view text, float pixelSize, bool bold, float wrapWidth, float lineSpacing = 1.0f,
                           std::string_view language = {});
  Vec2 Measure(std::string_view text, float pixelSize, bool bold, float wrapWidth, std::string_view language = {}) {
    return Layout(text, pixelSize, bold, wrapWidth, 1.0f, language).size;
  }

  /// The glyph at a whole pixel size, rasterised into the atlas on first use.
  const GlyphInfo& Glyph(uint16_t face, uint32_t glyph, int pixelSize);
  /// The file of a face (for logs and tests).
  std::string FaceFile(uint16_t face) const;
  /// Family name of a face.
  std::string FaceFamily(uint16_t face) const;

  /// The atlas: one byte of coverage per pixel, rows from the bottom. `revision` changes whenever
  /// glyphs were added (or the atlas was cleared: then all glyphs of earlier frames are gone).
  int atlasSize() const { return kAtlasSize; }
  const std::vector<uint8_t>& atlasPixels() const { return atlas_; }
  uint64_t atlasRevision() const { return revision_; }
  /// Clears the atlas when it is more than `fraction` full (called between frames).
  void TrimIfFull(float fraction = 0.9f);

  /// How many texts were shaped (not found among the kept layouts) so far.
  uint64_t shapedCount() const { return shaped_; }

  static constexpr int kAtlasSize = 2048;

 private:
  struct Faces;
  bool Place(int w, int h, int* x, int* y);
  TextLayout Shape(std::string_view text, int px, bool bold, float wrapWidth, float lineSpacing, std::string_view language);

  bool ready_ = false;
  std::unique_ptr<Faces> faces_;
  std::unordered_map<std::string, TextLayout> layouts_, olderLayouts_;
  std::unordered_map<uint64_t, GlyphInfo> glyphs_;
  std::vector<uint8_t> atlas_;
  uint64_t revision_ = 1;
  uint64_t shaped_ = 0;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
};

}  // namespace engine
