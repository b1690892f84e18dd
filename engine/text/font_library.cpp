/*
 * Turns text into positioned glyphs and rasterises those glyphs into one atlas. Layout normalises
 * its arguments, looks them up among the kept layouts and calls Shape on a miss; Shape picks
 * faces, shapes runs with HarfBuzz and breaks lines, paragraph by paragraph. Layouts hold face and
 * glyph numbers, not atlas positions, so they outlive a clearing of the atlas. Glyph fills the
 * atlas separately, on demand, through Place. Until Init succeeds, Shape gives no lines and Glyph
 * an invalid entry.
 */
#include "engine/text/font_library.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/text/font_faces.h"
#include "engine/text/line_breaks.h"

namespace engine {

// Derived here so that the header can forward-declare it without pulling in FreeType and HarfBuzz.
struct FontLibrary::Faces : FontFaces {};

namespace {

// Laid-out texts kept in each of the two generations: when the newer one is full it becomes the
// older and the older is dropped, so texts in use stay (a frame uses far fewer).
constexpr size_t kKeptLayouts = 8192;

struct ShapedGlyph {
  uint16_t face;
  uint32_t glyph;
  uint32_t cluster;  // byte offset of the glyph's first character in the text
  float advance, dx, dy;
};

std::string LayoutKey(std::string_view text, int px, bool bold, float wrap, float spacing, std::string_view language) {
  std::string key;
  key.reserve(text.size() + language.size() + 16);
  // Bold takes the top bit, which px (at most 512) never reaches: 16 bold gives 0x80000010.
  const uint32_t fields[] = {static_cast<uint32_t>(px) | (bold ? 0x80000000u : 0u), std::bit_cast<uint32_t>(wrap),
                             std::bit_cast<uint32_t>(spacing)};
  key.append(reinterpret_cast<const char*>(fields), sizeof(fields));
  key.append(language);
  // The separator keeps language "de" with text "x" apart from language "d" with text "ex".
  key.push_back('\0');
  key.append(text);
  return key;
}

}  // namespace

FontLibrary::FontLibrary() = default;
// Defined here because unique_ptr needs the complete Faces to delete it.
FontLibrary::~FontLibrary() = default;

bool FontLibrary::Init(std::string* error) {
  auto faces = std::make_unique<Faces>();
  if (!faces->Init(error)) return false;
  // Stored only after success, so a failed Init leaves the library as it was.
  faces_ = std::move(faces);
  atlas_.assign(size_t(kAtlasSize) * kAtlasSize, 0);
  ready_ = true;
  return true;
}

std::string FontLibrary::FaceFile(uint16_t face) const {
  return faces_ && face < faces_->count() ? faces_->face(face).file : std::string();
}

std::string FontLibrary::FaceFamily(uint16_t face) const {
  return faces_ && face < faces_->count() ? faces_->face(face).family : std::string();
}

const TextLayout& FontLibrary::Layout(std::string_view text, float pixelSize, bool bold, float wrapWidth, float lineSpacing,
                                      std::string_view language) {
  const int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 512);
  // Written as a negation so that NaN also ends up as 0, meaning no wrapping.
  if (!(wrapWidth > 0.0f)) wrapWidth = 0.0f;
  if (!(lineSpacing > 0.0f)) lineSpacing = 1.0f;
  std::string key = LayoutKey(text, px, bold, wrapWidth, lineSpacing, language);
  if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
  if (layouts_.size() >= kKeptLayouts) {
    olderLayouts_ = std::move(layouts_);
    layouts_.clear();
  }
  // A hit in the older generation moves its node to the newer one, without copying the layout, and
  // so survives the next drop.
  if (auto old = olderLayouts_.extract(key)) return layouts_.insert(std::move(old)).position->second;
  ++shaped_;
  return layouts_.emplace(std::move(key), Shape(text, px, bold, wrapWidth, lineSpacing, language)).first->second;
}

TextLayout FontLibrary::Shape(std::string_view source, int px, bool bold, float wrapWidth, float lineSpacing,
                              std::string_view language) {
  TextLayout out;
  out.lineHeight = 1.2f * static_cast<float>(px) * lineSpacing;
  out.ascent = 0.95f * static_cast<float>(px);
  if (!ready_) return out;
  Faces& faces = *faces_;
  const uint16_t primary = faces.Primary(bold);
  {
    const FT_Face f = faces.face(primary).ft;
    // Scales the ascender from font units and adds a tenth of the size: 1900 of 2048 units at 16
    // px gives 1.6 + 14.84 = 16.44.
    out.ascent = 0.1f * px + static_cast<float>(f->ascender) * (static_cast<float>(px) / static_cast<float>(f->units_per_EM));
  }
  std::string text;
  text.reserve(source.size());
  // Dropping '\r' makes "\r\n" a plain line break; all byte offsets below refer to this stripped
  // copy.
  for (char c : source)
    if (c != '\r') text.push_back(c);
  const std::string lang(language);
  const hb_language_t hbLanguage = lang.empty() ? HB_LANGUAGE_INVALID : hb_language_from_string(lang.c_str(), -1);
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  hb_buffer_t* buffer = hb_buffer_create();

  size_t paragraphStart = 0;
  // The <= lets empty text yield one empty line, and "a\n" yield two lines.
  while (paragraphStart <= text.size()) {
    size_t paragraphEnd = text.find('\n', paragraphStart);
    if (paragraphEnd == std::string::npos) paragraphEnd = text.size();
    const auto offset = static_cast<unsigned>(paragraphStart);
    const auto length = static_cast<int>(paragraphEnd - paragraphStart);

    // The paragraph's characters (HarfBuzz decodes the UTF-8; malformed bytes become U+FFFD),
    // with the byte offset of each.
    hb_buffer_clear_contents(buffer);
    // Passing the whole text with a range lets HarfBuzz see the surrounding characters and makes
    // clusters byte offsets into the whole text.
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), offset, length);
    unsigned count = 0;
    const hb_glyph_info_t* chars = hb_buffer_get_glyph_infos(buffer, &count);
    // Copied out because the same buffer is refilled for shaping below.
    std::vector<uint32_t> cps(count), bytes(count);
    for (unsigned i = 0; i < count; ++i) {
      cps[i] = chars[i].codepoint;
      bytes[i] = chars[i].cluster;
    }

    // Each character's face: marks, spaces and punctuation stay in the face of the character
    // before them; letters take the primary face when it has them.
    std::vector<uint16_t> faceOf(count, primary);
    for (unsigned i = 0; i < count; ++i) {
      const hb_script_t script = hb_unicode_script(unicode, cps[i]);
      const bool follows = i > 0 && (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED);
      faceOf[i] = faces.FaceFor(cps[i], bold, lang, follows ? faceOf[i - 1] : primary);
    }

    // Shaping, one run of a face at a time.
    std::vector<ShapedGlyph> glyphs;
    for (unsigned runStart = 0; runStart < count;) {
      unsigned runEnd = runStart + 1;
      while (runEnd < count && faceOf[runEnd] == faceOf[runStart]) ++runEnd;
      const uint16_t face = faceOf[runStart];
      const unsigned byteStart = bytes[runStart];
      const unsigned byteEnd = runEnd < count ? bytes[runEnd] : static_cast<unsigned>(paragraphEnd);
      hb_font_t* font = faces.AtSize(face, px);
      if (!font) {
        runStart = runEnd;  // the face cannot take this size: its characters are left out
        continue;
      }
      hb_buffer_clear_contents(buffer);
      hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), byteStart, static_cast<int>(byteEnd - byteStart));
      hb_buffer_guess_segment_properties(buffer);
      // Set after the guess, which would pick right-to-left for Hebrew or Arabic; the breaking
      // below expects clusters in ascending byte order.
      hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
      if (hbLanguage != HB_LANGUAGE_INVALID) hb_buffer_set_language(buffer, hbLanguage);
      hb_shape(font, buffer, nullptr, 0);
      unsigned n = 0;
      const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
      const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
      // After shaping, codepoint holds a glyph index, and positions come in 64ths of a pixel: an
      // x_advance of 640 is 10 pixels.
      for (unsigned k = 0; k < n; ++k)
        glyphs.push_back({face, info[k].codepoint, info[k].cluster, pos[k].x_advance / 64.0f, pos[k].x_offset / 64.0f,
                          pos[k].y_offset / 64.0f});
      runStart = runEnd;
    }

    // Where lines may start and which glyphs are spaces, by the byte offset of their cluster.
    const std::vector<bool> breaks = LineBreakOpportunities(cps);
    // Flags sit at each character's first byte. A ligature carries only its first character's
    // offset, so a break inside it is not seen.
    std::vector<char> breakAt(text.size() + 1, 0), spaceAt(text.size() + 1, 0);
    for (unsigned i = 0; i < count; ++i) {
      breakAt[bytes[i]] = breaks[i] ? 1 : 0;
      spaceAt[bytes[i]] = IsBreakingSpace(cps[i]) ? 1 : 0;
    }
    // Glyphs sharing a cluster, such as a base and its marks, must stay on one line.
    const auto clusterStart = [&](size_t k) { return k == 0 || glyphs[k].cluster != glyphs[k - 1].cluster; };
    const auto emit = [&](size_t from, size_t to) {
      TextLine line;
      // The pen counts trailing spaces but width does not: advances 8, 8 and a space of 4 give
      // width 16.
      float pen = 0, width = 0;
      for (size_t k = from; k < to; ++k) {
        const ShapedGlyph& g = glyphs[k];
        line.glyphs.push_back({g.face, g.glyph, pen + g.dx, g.dy});
        pen += g.advance;
        if (!spaceAt[g.cluster]) width = pen;
      }
      line.width = width;
      out.lines.push_back(std::move(line));
    };

    // Greedy breaking: a line takes glyphs while they fit; then it ends at the last place a line
    // may start, or, when a single word is wider than the box, before the cluster that overflows.
    size_t lineStart = 0, lastBreak = 0;
    float pen = 0;
    for (size_t k = 0; k < glyphs.size();) {
      const ShapedGlyph& g = glyphs[k];
      if (k > lineStart && clusterStart(k) && breakAt[g.cluster]) lastBreak = k;
      // Spaces never overflow. With "ab cd" at 10 pixels a glyph and a wrap of 35, c would reach
      // 40, so the line ends at the break before c, with width 20.
      if (wrapWidth > 0 && !spaceAt[g.cluster] && k > lineStart && pen + g.advance > wrapWidth + 0.01f) {
        size_t end = lastBreak > lineStart ? lastBreak : k;
        while (end > lineStart && !clusterStart(end)) --end;
        // The line's first cluster alone is too wide: it is taken whole, since an empty line here
        // would loop for ever.
        if (end == lineStart) {
          end = k + 1;
          while (end < glyphs.size() && !clusterStart(end)) ++end;
        }
        emit(lineStart, end);
        // Scanning resumes at the new line's start, so glyphs already passed after the break are
        // measured again.
        lineStart = lastBreak = k = end;
        pen = 0;
        continue;
      }
      pen += g.advance;
      ++k;
    }
    emit(lineStart, glyphs.size());
    paragraphStart = paragraphEnd + 1;
  }
  hb_buffer_destroy(buffer);

  float w = 0;
  for (const TextLine& l : out.lines) w = std::max(w, l.width);
  out.size = Vec2(w, out.lineHeight * static_cast<float>(out.lines.size()));
  return out;
}

// Packs glyphs left to right on shelves, one pixel apart: a width of 10 at x 1 puts the next at
// 12. A new shelf starts above the tallest glyph of the last.
bool FontLibrary::Place(int w, int h, int* x, int* y) {
  if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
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
  // Fullness is the current shelf's bottom edge, so a fraction of 0 clears unconditionally.
  // References returned by Glyph die with the clearing.
  if (shelfY_ < fraction * kAtlasSize) return;
  glyphs_.clear();
  std::fill(atlas_.begin(), atlas_.end(), 0);
  shelfX_ = shelfY_ = 1;
  shelfH_ = 0;
  ++revision_;
}

const GlyphInfo& FontLibrary::Glyph(uint16_t face, uint32_t glyph, int px) {
  static const GlyphInfo none;
  if (!ready_ || face >= faces_->count()) return none;
  px = std::clamp(px, 1, 512);
  // Face, glyph and size occupy separate bits: 16, 24 and 16 of them.
  const uint64_t key = (uint64_t(face) << 48) | (uint64_t(glyph & 0xFFFFFFu) << 16) | uint64_t(px);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  const FT_Face f = faces_->face(face).ft;
  GlyphInfo g;
  // AtSize has to run first, as FT_Load_Glyph renders at the face's active size.
  if (faces_->AtSize(face, px) && FT_Load_Glyph(f, glyph, FT_LOAD_DEFAULT | FT_LOAD_RENDER) == 0 && f->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
    const FT_GlyphSlot slot = f->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.bearingX = static_cast<float>(slot->bitmap_left);
    g.bearingY = static_cast<float>(slot->bitmap_top);
    int x = 0, y = 0;
    // Blank glyphs such as spaces take no atlas room yet still become valid entries.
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
      // With y 1 and height 10, source row 0 lands in atlas row 10 and row 9 in row 1.
      uint8_t* dst = atlas_.data() + static_cast<size_t>(y + g.height - 1 - r) * kAtlasSize + x;
      std::copy(src, src + g.width, dst);
    }
    g.valid = true;
    ++revision_;
  }
  // Inserted last, because TrimIfFull may have emptied the map; failed loads are kept too, as
  // invalid, and not retried.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
