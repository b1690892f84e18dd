/*
 * Turns UTF-8 text into positioned lines and glyph requests into coverage pixels, both through
 * FreeType faces that Init must open first. Layout decodes the text and places code points by
 * cached advances without touching the atlas. Glyph rasterises on first request, packs the bitmap
 * into the atlas and bumps the revision so that a holder of a copy can tell it is out of date.
 * Both paths share one FreeType face per style, so each sets the pixel size before it loads a
 * character.
 */
#include "engine/platform/desktop/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/desktop/font_files.h"

namespace engine {

struct FontLibrary::Face {
  // Owned by hand: this struct has no destructor, so FontLibrary's destructor releases the handle.
  FT_Face face = nullptr;
  int currentSize = 0;
  // Advance widths in pixels by Key; they do not depend on the atlas and survive its clearing.
  std::unordered_map<uint64_t, float> advances;
  void SetSize(int px) {
    if (px == currentSize) return;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    currentSize = px;
  }
};

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // invalid lead.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits; each continuation byte adds six. E2 82 AC gives 0x2,
    // then 0x82, then 0x20AC.
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so decoding resumes at the very next one: E2 41 42 yields
      // U+FFFD, 'A', 'B'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

namespace {
// Bit 0 is the style, bits 1 to 15 the size, and the code point starts at bit 16: 'A' (65) at 20
// px bold gives 65 * 65536 + 40 + 1 = 4259881.
uint64_t Key(uint32_t cp, int px, bool bold) { return (uint64_t(cp) << 16) | (uint64_t(px & 0x7FFF) << 1) | (bold ? 1 : 0); }
}  // namespace

bool FontLibrary::Init(std::string* error) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    if (error) *error = "FreeType could not start";
    return false;
  }
  // Stored before the fonts are opened, so the destructor also releases FreeType when Init fails
  // later on.
  library_ = lib;
  auto open = [&](const char* file, std::unique_ptr<Face>& out) {
    const auto path = FindFontFile(file);
    if (path.empty()) return false;
    auto f = std::make_unique<Face>();
    if (FT_New_Face(lib, path.c_str(), 0, &f->face) != 0) return false;
    out = std::move(f);
    return true;
  };
  if (!open("DejaVuSans.ttf", regular_)) {
    if (error) *error = "the font DejaVuSans.ttf was not found (package fonts-dejavu-core)";
    return false;
  }
  if (!open("DejaVuSans-Bold.ttf", bold_)) log::Warning("The font DejaVuSans-Bold.ttf was not found; bold texts use the regular face");
  atlas_.assign(size_t(kAtlasSize) * kAtlasSize, 0);
  ready_ = true;
  return true;
}

// Defined here, where Face is complete, because the header only declares it and unique_ptr needs
// the full type to delete one.
FontLibrary::FontLibrary() = default;

FontLibrary::~FontLibrary() {
  // Faces go before the library, since FT_Done_FreeType also destroys any face still open and
  // would leave these handles dangling.
  if (regular_ && regular_->face) FT_Done_Face(regular_->face);
  if (bold_ && bold_->face) FT_Done_Face(bold_->face);
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

FontLibrary::Face* FontLibrary::FaceFor(bool bold) { return bold && bold_ ? bold_.get() : regular_.get(); }

float FontLibrary::Advance(uint32_t cp, int px, bool bold) {
  Face* f = FaceFor(bold);
  const uint64_t key = Key(cp, px, bold);
  auto it = f->advances.find(key);
  if (it != f->advances.end()) return it->second;
  f->SetSize(px);
  float adv = 0;
  // FreeType gives advances in 1/64 pixel, so 640 means 10 pixels. A character that fails to load
  // is cached with advance 0.
  if (FT_Load_Char(f->face, cp, FT_LOAD_DEFAULT) == 0) adv = f->face->glyph->advance.x / 64.0f;
  if (f->advances.size() > 200000) f->advances.clear();
  f->advances.emplace(key, adv);
  return adv;
}

TextLayout FontLibrary::Layout(std::string_view text, float pixelSize, bool bold, float wrapWidth, float lineSpacing) {
  TextLayout out;
  const int px = std::max(1, static_cast<int>(std::lround(pixelSize)));
  out.lineHeight = 1.2f * px * (lineSpacing > 0 ? lineSpacing : 1.0f);
  // The ascender is in font units and is scaled by pixels per em. Line spacing does not enter
  // here, so it changes the distance between lines but not the first baseline.
  out.ascent = ready_ ? 0.1f * px + FaceFor(bold)->face->ascender * (float(px) / FaceFor(bold)->face->units_per_EM) : 0.95f * px;
  if (!ready_) return out;
  const std::vector<uint32_t> cps = DecodeUtf8(text);

  TextLine line;
  float pen = 0;
  auto finish = [&]() {
    // Trailing spaces do not count towards the width.
    float w = 0;
    for (const PlacedGlyph& g : line.glyphs)
      if (g.codepoint != ' ') w = std::max(w, g.x + Advance(g.codepoint, px, bold));
    line.width = w;
    out.lines.push_back(std::move(line));
    line = TextLine{};
    pen = 0;
  };
  // Index in line.glyphs where the current word starts (0: no space on this line yet).
  size_t wordStart = 0;
  for (uint32_t cp : cps) {
    if (cp == '\n') {
      finish();
      wordStart = 0;
      continue;
    }
    if (cp == '\r') continue;
    const float adv = Advance(cp, px, bold);
    if (cp == ' ') {
      line.glyphs.push_back({cp, pen});
      pen += adv;
      wordStart = line.glyphs.size();
      continue;
    }
    // The 0.01 absorbs float rounding when a text is wrapped at its own measured width. The test
    // for an empty line lets a character wider than the limit still be placed, instead of breaking
    // forever.
    if (wrapWidth > 0 && pen + adv > wrapWidth + 0.01f && !line.glyphs.empty()) {
      if (wordStart > 0) {
        // Move the current word to a new line.
        std::vector<PlacedGlyph> word(line.glyphs.begin() + static_cast<long>(wordStart), line.glyphs.end());
        line.glyphs.resize(wordStart);
        while (!line.glyphs.empty() && line.glyphs.back().codepoint == ' ') line.glyphs.pop_back();
        finish();
        // Example with 10 px advances and a width of 45: in "ab cd" the d would end at 50, so c
        // moves from x 30 to 0, the first line keeps width 20, and d follows at 10.
        const float shift = word.empty() ? 0 : word.front().x;
        for (PlacedGlyph& g : word) {
          g.x -= shift;
          line.glyphs.push_back(g);
        }
        pen = word.empty() ? 0 : word.back().x + Advance(word.back().codepoint, px, bold);
      } else {
        // A word longer than the width breaks by characters.
        finish();
      }
      wordStart = 0;
    }
    line.glyphs.push_back({cp, pen});
    pen += adv;
  }
  // Closes the last line even when it is empty, so an empty text still measures one line high.
  finish();
  float w = 0;
  for (const TextLine& l : out.lines) w = std::max(w, l.width);
  out.size = Vec2(w, out.lineHeight * static_cast<float>(out.lines.size()));
  return out;
}

bool FontLibrary::Place(int w, int h, int* x, int* y) {
  if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
  // Shelf packing: glyphs go left to right with a one-pixel gap, and a row without room starts a
  // new shelf above the tallest glyph so far. At x 2000 a glyph 60 wide would need 2061 of 2048,
  // so it wraps.
  if (shelfX_ + w + 1 > kAtlasSize) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > kAtlasSize) return false;
  *x = shelfX_;
  *y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

void FontLibrary::TrimIfFull(float fraction) {
  // Fullness is judged by where the current shelf starts: at 0.9 the limit is 1843.2 rows. A
  // fraction of 0 always clears, as the shelf never starts below 1.
  if (shelfY_ < fraction * kAtlasSize) return;
  // Destroys the entries that references returned by Glyph point to, so none may be kept across a
  // clear.
  glyphs_.clear();
  std::fill(atlas_.begin(), atlas_.end(), 0);
  shelfX_ = shelfY_ = 1;
  shelfH_ = 0;
  ++revision_;
}

const GlyphInfo& FontLibrary::Glyph(uint32_t cp, int px, bool bold) {
  static const GlyphInfo none;
  if (!ready_) return none;
  px = std::clamp(px, 1, 512);
  const uint64_t key = Key(cp, px, bold);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Face* f = FaceFor(bold);
  f->SetSize(px);
  GlyphInfo g;
  if (FT_Load_Char(f->face, cp, FT_LOAD_RENDER) == 0) {
    const FT_GlyphSlot slot = f->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.advance = slot->advance.x / 64.0f;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.bearingX = static_cast<float>(slot->bitmap_left);
    g.bearingY = static_cast<float>(slot->bitmap_top);
    int x = 0, y = 0;
    if (g.width > 0 && g.height > 0 && !Place(g.width, g.height, &x, &y)) {
      // Full: start again (glyphs of this frame are re-rasterised as they are asked for).
      TrimIfFull(0.0f);
      if (!Place(g.width, g.height, &x, &y)) return none;
    }
    g.atlasX = x;
    g.atlasY = y;
    // FreeType rows run down; the atlas rows run up from the bottom.
    for (int r = 0; r < g.height; ++r) {
      const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
      // The bitmap's top row lands highest: with height 10 at y 5, row 0 goes to atlas row 14 and
      // row 9 to row 5.
      uint8_t* dst = atlas_.data() + static_cast<size_t>(y + g.height - 1 - r) * kAtlasSize + x;
      std::copy(src, src + g.width, dst);
    }
    g.valid = true;
    ++revision_;
  }
  // A failed load is stored too, with valid false, so it is not tried again until the atlas is
  // cleared.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
