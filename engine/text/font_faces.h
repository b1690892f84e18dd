#pragma once
// The faces texts are set in, found with fontconfig and opened with FreeType, each with its
// HarfBuzz font for shaping. Internal to the text layer: nothing outside engine/text includes it.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include <hb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct FontFace {
  // The face at one pixel size: FreeType's size object and the HarfBuzz font shaping with it
  // (each keeps its own glyph advances, so switching sizes costs nothing).
  struct Sized {
    FT_Size size = nullptr;
    hb_font_t* hb = nullptr;
  };
  FT_Face ft = nullptr;
  std::unordered_map<int, Sized> sizes;
  int activeSize = 0;
  std::string file, family;
  int index = 0;  ///< face index in a collection file
  bool bold = false;
};

class FontFaces {
 public:
  FontFaces() = default;
  ~FontFaces();
  FontFaces(const FontFaces&) = delete;
  FontFaces& operator=(const FontFaces&) = delete;

  /// Starts FreeType and fontconfig and opens the regular and bold sans-serif faces.
  bool Init(std::string* error);

  uint16_t Primary(bool bold) const { return bold ? bold_ : regular_; }
  /// The face that draws `codepoint`: `preferred` when it has the character, else the fallback
  /// face of the language and weight when it has it, else the best face fontconfig finds for the
  /// character; `preferred` when no face has it. Each answer is kept.
  uint16_t FaceFor(uint32_t codepoint, bool bold, std::string_view language, uint16_t preferred);
  FontFace& face(uint16_t i) { return *faces_[i]; }
  const FontFace& face(uint16_t i) const { return *faces_[i]; }
  size_t count() const { return faces_.size(); }
  /// Makes `px` pixels the face's size for FreeType; returns the HarfBuzz font of that size.
  hb_font_t* AtSize(uint16_t i, int px);

 private:
  // The face for fontconfig's best match of the family list, weight and language, holding
  // `codepoint` when it is not 0; -1 when there is none.
  int Match(bool bold, std::string_view language, uint32_t codepoint);
  int Open(const std::string& file, int index, const std::string& family, bool bold);

  FT_Library library_ = nullptr;
  void* config_ = nullptr;  // FcConfig
  std::vector<std::unique_ptr<FontFace>> faces_;
  std::unordered_map<std::string, uint16_t> byFile_;
  std::unordered_map<std::string, uint16_t> fallback_;  // language, weight, character -> face
  uint16_t regular_ = 0, bold_ = 0;
};

}  // namespace engine
