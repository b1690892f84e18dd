#include "engine/text/font_library.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text/font_measurer.h"
#include "engine/ui/graphic.h"

namespace {

using engine::FontLibrary;
using engine::TextLayout;

class FontLibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(fonts_.Init(&error)) << error;
  }
  float Width(const char* text, float px = 40) { return fonts_.Measure(text, px, false, 0).x; }
  // The number of glyphs on each line.
  std::vector<size_t> LineGlyphs(const TextLayout& layout) {
    std::vector<size_t> counts;
    for (const auto& line : layout.lines) counts.push_back(line.glyphs.size());
    return counts;
  }
  FontLibrary fonts_;
};

TEST_F(FontLibraryTest, ShapingKernsPairsAndJoinsMarksToTheirLetter) {
  // DejaVu Sans kerns A and V together: the pair is narrower than the two letters apart.
  EXPECT_LT(Width("AV"), Width("A") + Width("V") - 1.0f);
  EXPECT_NEAR(Width("HH"), 2 * Width("H"), 0.01f) << "no kerning where the face has none";
  // e + U+0301 (combining acute) is one cluster, as wide as the precomposed é: one glyph, or a
  // mark that takes no room of its own.
  const TextLayout& decomposed = fonts_.Layout("e\xCC\x81", 40, false, 0);
  ASSERT_EQ(decomposed.lines.size(), 1u);
  EXPECT_LE(decomposed.lines[0].glyphs.size(), 2u);
  EXPECT_NEAR(decomposed.size.x, Width("\xC3\xA9"), 0.5f);
  // Wrapping by characters in a box narrower than two letters never parts a mark from its letter.
  const TextLayout& narrow = fonts_.Layout("e\xCC\x81" "e\xCC\x81" "e\xCC\x81", 40, false, 1.5f * Width("e"));
  ASSERT_EQ(narrow.lines.size(), 3u);
  for (const auto& line : narrow.lines) EXPECT_NEAR(line.width, Width("\xC3\xA9"), 0.5f);
}

TEST_F(FontLibraryTest, CharactersTheLatinFaceLacksComeFromACjkFace) {
  const TextLayout& mixed = fonts_.Layout("A\xE6\x97\xA5\xE6\x9C\xAC", 32, false, 0);  // "A日本"
  ASSERT_EQ(mixed.lines.size(), 1u);
  ASSERT_EQ(mixed.lines[0].glyphs.size(), 3u);
  const auto& g = mixed.lines[0].glyphs;
  EXPECT_NE(fonts_.FaceFamily(g[0].face).find("DejaVu Sans"), std::string::npos) << fonts_.FaceFamily(g[0].face);
  for (int i : {1, 2}) {
    EXPECT_NE(fonts_.FaceFamily(g[i].face).find("CJK"), std::string::npos) << fonts_.FaceFamily(g[i].face);
    EXPECT_NE(g[i].glyph, 0u) << "a real glyph, not the missing-glyph box";
    EXPECT_TRUE(fonts_.Glyph(g[i].face, g[i].glyph, 32).valid);
  }
  // Ideographs are about one em wide each.
  EXPECT_NEAR(g[2].x - g[1].x, 32.0f, 2.0f);
  // In a Japanese text the Japanese forms are asked for.
  const TextLayout& japanese = fonts_.Layout("\xE6\x97\xA5\xE6\x9C\xAC", 32, true, 0, 1.0f, "ja");
  EXPECT_NE(fonts_.FaceFamily(japanese.lines[0].glyphs[0].face).find("CJK JP"), std::string::npos)
      << fonts_.FaceFamily(japanese.lines[0].glyphs[0].face);
}

TEST_F(FontLibraryTest, WrappingKeepsWordsWholeAndBreaksJapaneseBetweenCharacters) {
  // Latin: a box wide enough for "everything" but not for both words breaks at the space.
  const float everything = Width("everything");
  EXPECT_EQ(LineGlyphs(fonts_.Layout("Paint everything", 40, false, everything + 2)), (std::vector<size_t>{6, 10}))
      << "'Paint ' keeps its space at the end of the first line";
  EXPECT_NEAR(fonts_.Layout("Paint everything", 40, false, everything + 2).lines[0].width, Width("Paint"), 0.5f)
      << "the trailing space takes no width";
  // A word wider than the box breaks by characters rather than running out of it.
  for (const auto& line : fonts_.Layout("everything", 40, false, everything / 2).lines)
    EXPECT_LE(line.width, everything / 2 + 0.01f);
  // Japanese: "日本語のテキスト" (8 characters of one em) in a box of 3 em: lines of 3, 3, 2.
  EXPECT_EQ(LineGlyphs(fonts_.Layout("日本語のテキスト", 30, false, 3 * 30 + 1, 1.0f, "ja")), (std::vector<size_t>{3, 3, 2}));
  // "これは本。" in a box of 4 em: the stop may not begin a line, so "本" goes down with it.
  EXPECT_EQ(LineGlyphs(fonts_.Layout("これは本。", 30, false, 4 * 30 + 1, 1.0f, "ja")), (std::vector<size_t>{3, 2}));
  // '\n' always breaks; an empty paragraph is a line of its own.
  EXPECT_EQ(LineGlyphs(fonts_.Layout("ab\n\ncd", 20, false, 0)), (std::vector<size_t>{2, 0, 2}));
}

TEST_F(FontLibraryTest, OverflowsComparesTheLaidOutLinesWithTheBox) {
  const TextLayout one = fonts_.Layout("Paint everything", 40, false, 0);
  ASSERT_EQ(one.lines.size(), 1u);
  const float w = one.size.x;
  EXPECT_FALSE(one.Overflows({w, 40}));
  EXPECT_TRUE(one.Overflows({w - 2, 40})) << "too narrow";
  EXPECT_TRUE(one.Overflows({w, 38})) << "lower than the font size";
  const TextLayout two = fonts_.Layout("Paint everything", 40, false, Width("everything") + 2);
  ASSERT_EQ(two.lines.size(), 2u);
  EXPECT_FALSE(two.Overflows({Width("everything") + 2, 1.2f * 40 + 40}));
  EXPECT_TRUE(two.Overflows({Width("everything") + 2, 1.2f * 40}));
}

TEST_F(FontLibraryTest, EachTextIsShapedOnceUntilItsWordsSizeOrBoxChange) {
  const uint64_t before = fonts_.shapedCount();
  fonts_.Layout("Level 12", 30, false, 0);
  fonts_.Layout("Level 12", 30, false, 0);
  fonts_.Measure("Level 12", 30, false, 0);
  EXPECT_EQ(fonts_.shapedCount(), before + 1);
  fonts_.Layout("Level 12", 30.2f, false, 0);  // the same whole pixel size
  EXPECT_EQ(fonts_.shapedCount(), before + 1);
  fonts_.Layout("Level 13", 30, false, 0);
  fonts_.Layout("Level 12", 31, false, 0);
  fonts_.Layout("Level 12", 30, true, 0);
  fonts_.Layout("Level 12", 30, false, 100);
  fonts_.Layout("Level 12", 30, false, 0, 1.0f, "de");
  EXPECT_EQ(fonts_.shapedCount(), before + 6);
}

}  // namespace

namespace {

TEST(FontMeasurer, HeadlessInterfaceTextsCanBeMeasuredWithTheSystemsFonts) {
  FontLibrary fonts;
  std::string error;
  ASSERT_TRUE(fonts.Init(&error)) << error;
  engine::MeasureTextsWith(&fonts);
  // Three ideographs of one em each; the estimate gives 1.1 em each.
  EXPECT_NEAR(engine::MeasureText("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 30, false, 0).x, 90, 3);
  engine::MeasureTextsWith(nullptr);
  EXPECT_NEAR(engine::MeasureText("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 30, false, 0).x, 99, 1e-3f);
}

}  // namespace
