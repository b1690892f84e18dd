#include "engine/text/line_breaks.h"

#include <algorithm>
#include <iterator>

namespace engine {
namespace {

// Characters set one by one: ideographs, kana, hangul syllables and the CJK symbols and
// full-width forms.
bool IsIdeographic(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0x3040 && c <= 0x30FF) ||
         (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// No line starts with these: closing brackets and quotes, stops and commas, small kana, the
// prolonged sound and iteration marks, and the Latin closing punctuation.
bool NeverStartsALine(uint32_t c) {
  static constexpr uint32_t kClosing[] = {
      '!', ')', ',', '.', ':', ';', '?', ']', '}', 0x00BB, 0x2019, 0x201D, 0x2026, 0x203A,
      0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019, 0x301B,
      0x301C, 0x301E, 0x301F, 0x303B, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085,
      0x3087, 0x308E, 0x3095, 0x3096, 0x309D, 0x309E, 0x30A0, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
      0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FB, 0x30FC, 0x30FD, 0x30FE, 0xFF01,
      0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF60, 0xFF61, 0xFF63, 0xFF64};
  return std::binary_search(std::begin(kClosing), std::end(kClosing), c) || (c >= 0x31F0 && c <= 0x31FF);
}

// No line ends with these: opening brackets and quotes.
bool NeverEndsALine(uint32_t c) {
  static constexpr uint32_t kOpening[] = {'(', '[', '{', 0x00AB, 0x2018, 0x201C, 0x2039, 0x3008, 0x300A, 0x300C,
                                          0x300E, 0x3010, 0x3014, 0x3016, 0x3018, 0x301A, 0x301D, 0xFF08, 0xFF3B,
                                          0xFF5B, 0xFF5F, 0xFF62};
  return std::binary_search(std::begin(kOpening), std::end(kOpening), c);
}

// Marks that belong to the character before them (combining diacritics, variation selectors,
// the zero-width joiner).
bool JoinsThePrevious(uint32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
         c == 0x200D || (c >= 0x3099 && c <= 0x309A) || (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace

bool IsBreakingSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A && c != 0x2007); }

std::vector<bool> LineBreakOpportunities(const std::vector<uint32_t>& cps) {
  std::vector<bool> can(cps.size(), false);
  for (size_t i = 1; i < cps.size(); ++i) {
    const uint32_t prev = cps[i - 1], c = cps[i];
    if (IsBreakingSpace(c) || JoinsThePrevious(c) || NeverStartsALine(c) || NeverEndsALine(prev) || c == 0x200D ||
        prev == 0x200D || c == 0x2060 || prev == 0x2060)
      continue;
    if (IsBreakingSpace(prev)) {
      // After a run of spaces, unless an opening bracket or quote stands before them.
      size_t before = i - 1;
      while (before > 0 && IsBreakingSpace(cps[before])) --before;
      can[i] = !NeverEndsALine(cps[before]);
    } else if (prev == 0x200B) {
      can[i] = true;  // zero-width space
    } else if (IsIdeographic(c) || IsIdeographic(prev)) {
      can[i] = true;  // between characters of scripts set without spaces
    } else if ((prev == '-' || prev == 0x2010) && i >= 2 && !IsBreakingSpace(cps[i - 2])) {
      can[i] = true;  // after the hyphen of a compound word
    }
  }
  return can;
}

}  // namespace engine
