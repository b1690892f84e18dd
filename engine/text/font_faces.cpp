/*
 * Finds, opens and caches the font faces that texts are drawn with. Init must succeed first, since
 * it starts FreeType and fontconfig and picks the regular and bold faces. FaceFor then chooses a
 * face per character, going through Match (the fontconfig query) and Open (the FreeType load) only
 * when neither the preferred face nor the cache has an answer. AtSize turns a face number into a
 * HarfBuzz font at one pixel size. A face's number is its place in faces_, which only grows until
 * the destructor, so cached numbers keep their meaning.
 */
#include "engine/text/font_faces.h"

#include <fontconfig/fontconfig.h>
#include <hb-ft.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// The families texts are set in, in order of preference; fontconfig adds its own sans-serif
// substitutes after them.
constexpr const char* kFamilies[] = {"DejaVu Sans", "Noto Sans", "sans-serif"};

// Whole ranges are taken, so ideographic punctuation such as U+3002 counts too; Hangul syllables
// (from U+AC00) do not.
bool IsHanOrKana(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// The language a fallback is asked for: the text's own, except that ideographs and kana in a text
// of another language take the Japanese forms (the game's only language written with them).
std::string FallbackLanguage(std::string_view language, uint32_t c) {
  // Prefixes let tags with a region through: "zh-TW" keeps its own forms, while U+6F22 in an "en"
  // text asks for "ja".
  const bool cjkLanguage = language.starts_with("ja") || language.starts_with("zh") || language.starts_with("ko");
  if (IsHanOrKana(c) && !cjkLanguage) return "ja";
  return std::string(language);
}

}  // namespace

FontFaces::~FontFaces() {
  for (auto& f : faces_) {
    // The HarfBuzz fonts hold references to the FreeType face, so they go before it, and the faces
    // go before the library.
    for (auto& [px, sized] : f->sizes) hb_font_destroy(sized.hb);
    if (f->ft) FT_Done_Face(f->ft);  // with its sizes
  }
  if (library_) FT_Done_FreeType(library_);
  if (config_) FcConfigDestroy(static_cast<FcConfig*>(config_));
}

bool FontFaces::Init(std::string* error) {
  if (FT_Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    if (error) *error = "FreeType could not start";
    return false;
  }
  config_ = FcInitLoadConfigAndFonts();
  if (!config_) {
    if (error) *error = "fontconfig could not read its configuration";
    return false;
  }
  const int regular = Match(false, "", 0);
  if (regular < 0) {
    if (error) *error = "no sans-serif font was found (package fonts-dejavu-core)";
    return false;
  }
  regular_ = static_cast<uint16_t>(regular);
  const int bold = Match(true, "", 0);
  bold_ = bold < 0 ? regular_ : static_cast<uint16_t>(bold);
  // The query for bold may return the nearest lighter face, so the weight of what was opened is
  // tested too.
  if (bold < 0 || !faces_[bold_]->bold) log::Warning("No bold sans-serif font was found; bold texts use " + faces_[bold_]->family);
  return true;
}

int FontFaces::Match(bool bold, std::string_view language, uint32_t codepoint) {
  auto* config = static_cast<FcConfig*>(config_);
  FcPattern* pattern = FcPatternCreate();
  for (const char* family : kFamilies) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // Faces drawn at any size only: colour bitmap faces come in fixed sizes.
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcPatternAddBool(pattern, FC_COLOR, FcFalse);
  const std::string lang(language);
  if (!lang.empty()) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
  FcCharSet* wanted = nullptr;
  if (codepoint != 0) {
    wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, codepoint);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  }
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  int found = -1;
  if (match) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    FcCharSet* has = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR;
    FcBool scalable = FcFalse;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetBool(match, FC_SCALABLE, 0, &scalable);
    // FcFontMatch returns the nearest font, not one that meets every wish, so coverage and
    // scalability are tested on the result.
    const bool covers = codepoint == 0 || (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                                           FcCharSetHasChar(has, codepoint));
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && scalable && covers) {
      if (FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch) family = nullptr;
      found = Open(reinterpret_cast<const char*>(file), index, family ? reinterpret_cast<const char*>(family) : "",
                   weight >= FC_WEIGHT_DEMIBOLD);
    }
    FcPatternDestroy(match);
  }
  if (wanted) FcCharSetDestroy(wanted);
  FcPatternDestroy(pattern);
  return found;
}

int FontFaces::Open(const std::string& file, int index, const std::string& family, bool bold) {
  // One file can hold several faces, so the index is part of the key. A face met again through
  // another query gets its first number back.
  const std::string key = file + '#' + std::to_string(index);
  if (auto it = byFile_.find(key); it != byFile_.end()) return it->second;
  if (faces_.size() >= 0xFFFF) return -1;
  auto f = std::make_unique<FontFace>();
  if (FT_New_Face(library_, file.c_str(), index, &f->ft) != 0) {
    log::Warning("The font " + file + " could not be opened");
    return -1;
  }
  if (FT_Set_Pixel_Sizes(f->ft, 0, 16) != 0) {
    FT_Done_Face(f->ft);
    return -1;
  }
  f->file = file;
  f->index = index;
  f->family = family;
  f->bold = bold;
  faces_.push_back(std::move(f));
  const auto id = static_cast<uint16_t>(faces_.size() - 1);
  byFile_.emplace(key, id);
  return id;
}

uint16_t FontFaces::FaceFor(uint32_t c, bool bold, std::string_view language, uint16_t preferred) {
  // Index 0 is the missing glyph, so anything else means the preferred face has the character.
  if (FT_Get_Char_Index(faces_[preferred]->ft, c) != 0) return preferred;
  const std::string lang = FallbackLanguage(language, c);
  const std::string weight = bold ? "/b" : "/r";
  // U+3042 in a regular English text gives the key "ja/r/12354"; the face for the language as a
  // whole sits under "ja/r" in the same map.
  const std::string key = lang + weight + '/' + std::to_string(c);
  if (auto it = fallback_.find(key); it != fallback_.end()) return it->second;
  // The face fontconfig gave first for this language and weight serves every character it has,
  // so that a text keeps to one face (and Japanese to the Japanese one of a collection); a
  // character it lacks is matched on its own.
  int found = -1;
  const std::string languageKey = lang + weight;
  if (auto it = fallback_.find(languageKey); it != fallback_.end() && FT_Get_Char_Index(faces_[it->second]->ft, c) != 0)
    found = it->second;
  if (found < 0) {
    found = Match(bold, lang, c);
    if (found >= 0) fallback_.try_emplace(languageKey, static_cast<uint16_t>(found));
  }
  // With no face found the preferred one is stored as well, so the search is not repeated for that
  // character.
  const uint16_t face = found < 0 ? preferred : static_cast<uint16_t>(found);
  // Bounds the map's growth; emptying it costs only new matches.
  if (fallback_.size() > 100000) fallback_.clear();
  fallback_.emplace(key, face);
  return face;
}

hb_font_t* FontFaces::AtSize(uint16_t i, int px) {
  FontFace& f = *faces_[i];
  auto it = f.sizes.find(px);
  if (it == f.sizes.end()) {
    FontFace::Sized sized;
    if (FT_New_Size(f.ft, &sized.size) != 0) return nullptr;
    // FT_Set_Pixel_Sizes changes the active size, so the new one is activated first; otherwise a
    // size already cached would be overwritten.
    FT_Activate_Size(sized.size);
    FT_Set_Pixel_Sizes(f.ft, 0, static_cast<FT_UInt>(px));
    sized.hb = hb_ft_font_create_referenced(f.ft);
    // Hinted advances, as the glyphs are rasterised hinted.
    hb_ft_font_set_load_flags(sized.hb, FT_LOAD_DEFAULT);
    it = f.sizes.emplace(px, sized).first;
    f.activeSize = px;
  }
  // The HarfBuzz fonts of a face share one FT_Face and load glyphs at its active size, so the size
  // asked for is activated before returning. The result is good for use until AtSize is called for
  // the same face with another px.
  if (f.activeSize != px) {
    FT_Activate_Size(it->second.size);
    f.activeSize = px;
  }
  return it->second.hb;
}

}  // namespace engine
