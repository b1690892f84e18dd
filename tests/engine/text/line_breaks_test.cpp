#include "engine/text/line_breaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The indices of the characters a line may begin at.
std::vector<size_t> Breaks(std::u32string_view text) {
  const std::vector<uint32_t> cps(text.begin(), text.end());
  const std::vector<bool> can = engine::LineBreakOpportunities(cps);
  std::vector<size_t> at;
  for (size_t i = 0; i < can.size(); ++i)
    if (can[i]) at.push_back(i);
  return at;
}

TEST(LineBreaks, WordsStayWholeAndJapaneseBreaksBetweenCharacters) {
  const struct {
    std::u32string_view text;
    std::vector<size_t> breaks;
  } cases[] = {
      {U"Paint the picture", {6, 10}},
      {U"two  spaces", {5}},                           // after the whole run of spaces
      {U"Mal-Spiel", {4}},                             // after a compound's hyphen
      {U"a -5", {2}},                                  // not after a leading minus
      {U"Pr\u00EAt ?", {}},                            // French: '?' stays with the word
      {U"\u00AB Oui \u00BB", {}},                      // nor does a line end with « or start with »
      {U"e\u0301te\u0301", {}},                        // combining marks belong to their letter
      {U"100\u00A0%", {}},                             // no break at a no-break space
      {U"\u65E5\u672C\u8A9E\u3067\u3059\u3002", {1, 2, 3, 4}},  // 日本語です。: not before 。
      {U"\u300C\u306F\u3044\u300D\u3068", {2, 4}},     // 「はい」と: not after 「, not before 」
      {U"\u3061\u3087\u3063\u3068", {3}},              // ちょっと: small kana do not begin lines
      {U"\u30E9\u30FC\u30E1\u30F3", {2, 3}},           // ラーメン: nor does the long vowel mark
      {U"\u65E5\u672C\u3001\u82F1\u8A9E", {1, 3, 4}},  // 日本、英語
      {U"Facet\u3067", {5}},                           // between a Latin word and kana
  };
  for (const auto& c : cases) {
    std::string shown;
    for (char32_t ch : c.text) shown += ch < 0x80 ? std::string(1, static_cast<char>(ch)) : "U+" + std::to_string(ch);
    EXPECT_EQ(Breaks(c.text), c.breaks) << shown;
  }
}

}  // namespace
