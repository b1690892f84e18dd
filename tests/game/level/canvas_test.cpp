/*
 * Builds small pictures into a canvas and checks what the painting rules make of them: layout,
 * symbols, counts, covers, restored progress and replay. Tests on the CanvasScene fixture call
 * Build, fill tiles through AddDiamond or LoadState, then compare the canvas and its sections with
 * the moments the recorder heard. Time passes only when a test steps the runtime, so peels,
 * twinkles and replays are checked after a known number of frames. Symbols and materials are
 * shared by all tiles rather than held by one canvas, which is why they are reset between uses.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_label.h"
#include "game/level/diamond_data.h"
#include "game/level/gem_sparkle.h"
#include "tests/game/level/canvas_fixture.h"

namespace facet::testing {
namespace {

using engine::Color;
using engine::Vec3;

// Gives colours that differ only in red, seven apart, so that each index stands for its own
// colour. The largest index used here is 29, which gives 10 + 29 * 7 = 213; past 35 the cast would
// wrap round a byte.
Color Shade(int i) { return Color::FromBytes(static_cast<uint8_t>(10 + i * 7), 40, 90); }

// --- diamond models --------------------------------------------------------------------------------

/// The model a palette picks for each of 16 shades, as an index into its models.
std::vector<long> ModelsPicked(const std::string& levelId) {
  // The models are two empty templates, because only the choice between them matters here. The
  // palette is built afresh on each call, so nothing can carry over from an earlier visit.
  CanvasPalette palette;
  palette.diamondModels = {engine::Template("Square", [](engine::GameObject&) {}),
                           engine::Template("Round", [](engine::GameObject&) {})};
  // The level id goes in as the picture's name, while the pixels stay the same for each id. Any
  // difference between two results therefore comes from the name.
  palette.Build(*PictureOf(4, 4, [](int x, int y) { return Shade(x + 4 * y); }, levelId));
  std::vector<long> picked;
  // DiamondFor returns a reference to an element of diamondModels, so subtracting the start of the
  // vector gives its index, 0 or 1 here. The vector must not be resized between the two.
  for (int i = 0; i < 16; ++i) picked.push_back(&palette.DiamondFor(Shade(i)) - palette.diamondModels.data());
  return picked;
}

TEST(DiamondModels, APaintingKeepsItsShapesOnEveryVisitWhateverTheRandomStream) {
  const std::vector<long> first = ModelsPicked("koi_pond");
  // These draws move the shared random stream on, so a choice that took its numbers from that
  // stream would very likely come out differently the second time.
  for (int i = 0; i < 37; ++i) engine::Rand().Range(0, 2);
  EXPECT_EQ(ModelsPicked("koi_pond"), first);
  // Both shapes are used, and another picture has its own mix.
  EXPECT_TRUE(std::count(first.begin(), first.end(), 0) > 0 && std::count(first.begin(), first.end(), 1) > 0);
  EXPECT_NE(ModelsPicked("sunflower"), first);
}

// --- symbols and materials -------------------------------------------------------------------------

TEST(TileSymbols, HandedOutInOrderAndReusedAfterTwentySix) {
  // The symbol table outlives a single test, so it is cleared first; otherwise colours met earlier
  // would shift the sequence.
  DiamondTile::InitSymbols();
  std::string got;
  // There are 26 symbols, ten digits and the letters A to P. The 27th and 28th colours therefore
  // start again with "1" and "2".
  for (int i = 0; i < 28; ++i) got += DiamondTile::GetCharFromColor(Shade(i));
  EXPECT_EQ(got, "1234567890ABCDEFGHIJKLMNOP12");
  // Asking again uses up nothing: the next new colour continues the cycle.
  EXPECT_EQ(DiamondTile::GetCharFromColor(Shade(0)), "1");
  // Shade(28) is the 29th distinct colour, and 29 - 26 = 3 gives the third symbol. Had the
  // repeated question for Shade(0) used one up, this would be "4".
  EXPECT_EQ(DiamondTile::GetCharFromColor(Shade(28)), "3");
  DiamondTile::InitSymbols();
  // Shade(5) held "6" before the reset, so getting "1" shows that the old assignments are
  // forgotten and the cycle restarts.
  EXPECT_EQ(DiamondTile::GetCharFromColor(Shade(5)), "1");
}

TEST_F(CanvasScene, SharedMaterialPerColourUntilCleared) {
  Build(PictureFromRows({{kRed, kRed, kBlue}}));
  DiamondTile* a = canvas->GetTile(0, 0);
  DiamondTile* b = canvas->GetTile(1, 0);
  DiamondTile* c = canvas->GetTile(2, 0);
  a->AddDiamond(DiamondFor(a), true);
  b->AddDiamond(DiamondFor(b), true);
  c->AddDiamond(DiamondFor(c), true);
  // Reads the material from the placed diamond itself, so the test sees what is drawn and not just
  // what the shared table would hand out.
  const auto material = [](DiamondTile* t) {
    return t->diamond->GetComponentInChildren<engine::MeshRenderer>()->material();
  };
  ASSERT_TRUE(material(a));
  EXPECT_EQ(material(a), material(b));
  EXPECT_NE(material(a), material(c));
  EXPECT_EQ(material(a)->color(), kRed);
  // The glow is a fifth of the colour in each channel, alpha included: (1, 0, 0, 1) becomes (0.2,
  // 0, 0, 0.2).
  EXPECT_EQ(material(a)->GetColor("_EmissionColor"), Color(0.2f, 0, 0, 0.2f));
  EXPECT_TRUE(material(a)->enableInstancing());
  // Three diamonds in two colours leave two materials, one per colour and not one per diamond.
  EXPECT_EQ(DiamondTile::MaterialCount(), 2u);

  DiamondTile::ClearMaterials();
  EXPECT_EQ(DiamondTile::MaterialCount(), 0u);
  // Diamonds placed earlier keep the material they hold when the table is cleared. A later request
  // for the same colour makes a new one, so diamonds from before and after a clear do not share.
  const engine::MaterialPtr fresh = DiamondTile::GetMaterialForColor(kRed, material(a));
  EXPECT_NE(fresh, material(a));
  EXPECT_EQ(fresh->color(), kRed);
}

// --- construction ----------------------------------------------------------------------------------

TEST(CanvasDivisor, Examples) {
  struct Case {
    int minimum, recommended, size, expected;
  };
  // Each expected value divides its size exactly, so sections of that size cover the picture with
  // nothing left over. For 13 the divisors are 1 and 13, and 1 is below the minimum of 4, so the
  // whole length is one section. A size below the minimum, such as 1, is returned as it is, and
  // zero settings still give 1.
  for (const Case& c : {Case{4, 8, 40, 8}, Case{4, 8, 30, 5}, Case{4, 8, 13, 13}, Case{20, 8, 13, 13},
                        Case{4, 8, 8, 8}, Case{4, 8, 1, 1}, Case{4, 8, 36, 4}, Case{0, 0, 6, 1}})
    EXPECT_EQ(DiamondTexture::GetNearestDivisor(c.minimum, c.recommended, c.size), c.expected)
        << c.minimum << " " << c.recommended << " " << c.size;
}

TEST_F(CanvasScene, FourByThreeLayoutPositionsAndSymbols) {
  // Every pixel its own colour; rows top first.
  const Color p[3][4] = {{Shade(0), Shade(1), Shade(2), Shade(3)},
                         {Shade(4), Shade(5), Shade(6), Shade(7)},
                         {Shade(8), Shade(9), Shade(10), Shade(11)}};
  // The table is indexed by row and then column, while GetTile takes column and then row, so
  // p[2][3] is the tile at (3, 2).
  Build(PictureFromRows({{p[0][0], p[0][1], p[0][2], p[0][3]},
                         {p[1][0], p[1][1], p[1][2], p[1][3]},
                         {p[2][0], p[2][1], p[2][2], p[2][3]}}));
  const float s = canvas->tileScale;
  ASSERT_EQ(canvas->tiles.size(), 12u);
  DiamondTile* topLeft = canvas->GetTile(0, 0);
  DiamondTile* bottomRight = canvas->GetTile(3, 2);
  EXPECT_EQ(topLeft->color, p[0][0]);
  EXPECT_EQ(bottomRight->color, p[2][3]);
  // A tile's id is its column plus its row from the top times the width: the last one is 3 + 2 * 4
  // = 11. Saved progress and replay both refer to tiles by this number.
  EXPECT_EQ(canvas->GetTileForID(0), topLeft);
  EXPECT_EQ(canvas->GetTileForID(11), bottomRight);
  EXPECT_EQ(canvas->replayDict.at(11), bottomRight);
  // The picture is centred on the origin and its left side lies towards positive x, its top
  // towards negative z. With four columns the outer centres are (4 - 1) / 2 = 1.5 tiles out, and
  // with three rows (3 - 1) / 2 = 1 tile.
  EXPECT_NEAR(topLeft->transform().position().x, 1.5f * s, 1e-5f);
  EXPECT_NEAR(topLeft->transform().position().z, -1.0f * s, 1e-5f);
  EXPECT_NEAR(topLeft->transform().position().y, canvas->tilesYPosition, 1e-6f);
  EXPECT_NEAR(bottomRight->transform().position().x, -1.5f * s, 1e-5f);
  EXPECT_NEAR(bottomRight->transform().position().z, 1.0f * s, 1e-5f);
  EXPECT_EQ(topLeft->coordinate, engine::Vec2(0, 0));
  // Tiles are made column by column from the picture's right, each from the bottom up, and that
  // order hands out the symbols: the bottom-right pixel gets "1", the one above it "2".
  EXPECT_EQ(bottomRight->symbol(), '1');
  EXPECT_EQ(canvas->GetTile(3, 1)->symbol(), '2');
  // The top-left tile is the twelfth and last one made. After the ten digits come A and B, so the
  // twelfth symbol is B.
  EXPECT_EQ(topLeft->symbol(), 'B');
  // Under the cover no tile has a label yet; the first ShowText makes it with the symbol.
  EXPECT_FALSE(topLeft->text);
  topLeft->ShowText();
  ASSERT_TRUE(topLeft->text);
  EXPECT_EQ(topLeft->text->text(), "B");
  EXPECT_TRUE(topLeft->text->visible());
  // The palette lists colours by first appearance from the bottom row, left to right.
  const std::vector<Color> expected = {p[2][0], p[2][1], p[2][2], p[2][3], p[1][0], p[1][1],
                                       p[1][2], p[1][3], p[0][0], p[0][1], p[0][2], p[0][3]};
  EXPECT_EQ(recorder.palette, expected);
  // Two rows of four colours lie below the top row, so its first colour has index 8. This order
  // differs from the one that hands out symbols, so a palette index cannot be used to work out a
  // symbol.
  EXPECT_EQ(canvas->palette.IndexOf(p[0][0]), 8);
  EXPECT_EQ(canvas->palette.IndexOf(kGreen), -1);
  // The canvas object spans the picture: 0.1 per pixel.
  EXPECT_NEAR(canvas->transform().localScale().x, 0.4f, 1e-6f);
  EXPECT_NEAR(canvas->transform().localScale().z, 0.3f, 1e-6f);
  // The box reaches the outer edges of the tiles and not just their centres: four columns give 4 *
  // s, where the centres alone would span 3 * s.
  const engine::Bounds box = canvas->GetDimensions(s);
  EXPECT_NEAR(box.Size().x, 4 * s, 1e-5f);
  EXPECT_NEAR(box.Size().z, 3 * s, 1e-5f);
}

TEST_F(CanvasScene, SectionsInColumnOrderWithIdsNamesAndTheirLayoutSignalled) {
  Build(PictureOf(24, 16, [](int x, int y) { return (x + y) % 2 ? kRed : kBlue; }, "grid"));
  ASSERT_EQ(canvas->sections.size(), 6u);
  EXPECT_EQ(canvas->totalSections, 6);
  // A section's id is the tile id of its top-left corner. Sections run down each column before
  // moving right, so the second one starts at row 8 of column 0 and has id 8 * 24 = 192.
  const std::vector<int> ids = {0, 8 * 24, 8, 8 + 8 * 24, 16, 16 + 8 * 24};
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(canvas->sections[i]->sectionID, ids[i]) << i;
  // The name joins the section's first column, its first row and its place in the list.
  EXPECT_EQ(canvas->sections[1]->gameObject().name, "0_8_1");
  EXPECT_EQ(canvas->sections[5]->gameObject().name, "16_8_5");
  DiamondSection* second = canvas->sections[1];
  ASSERT_EQ(second->tiles.size(), 64u);
  // Tiles inside a section also run down each column first. Index 1 is one row down, and index 8
  // is the top of the next column.
  EXPECT_EQ(second->tiles.front(), canvas->GetTile(0, 8));
  EXPECT_EQ(second->tiles[1], canvas->GetTile(0, 9));
  EXPECT_EQ(second->tiles[8], canvas->GetTile(1, 8));
  EXPECT_EQ(canvas->GetTile(3, 12)->Section(), second);
  // The cover spans the section; the section sits at the box centre (tile height) raised by the
  // tile height + 0.05 that the canvas passes.
  EXPECT_NEAR(second->transform_Cover->localScale().x, 8 * canvas->tileScale, 1e-5f);
  EXPECT_NEAR(second->transform().position().y, 2 * canvas->tilesYPosition + 0.05f, 1e-5f);

  // The layout goes to the listeners once, before the sections are cut.
  EXPECT_EQ(recorder.layouts, (std::vector<CanvasRecorder::Layout>{{"grid", 3, 2, 8, 8}}));
}

// The canvas talks to whoever plays on it through its listeners: a plain one hears the palette and
// the layout as the canvas is built, then each stroke's placement and each tile's count, in order;
// a listener owned by an inactive or destroyed object, or removed, hears nothing.
TEST_F(CanvasScene, MomentsReachAPlainListenerInOrder) {
  // Rows top first: the bottom row (red, red) comes first, so the palette is red, blue.
  Build(PictureFromRows({{kRed, kBlue}, {kRed, kRed}}), 2, 2, 1, 1);
  // Nothing else is heard while building: uncovered or started sections and counts come later,
  // from play.
  EXPECT_EQ(recorder.moments, (std::vector<std::string>{"palette", "layout"}));
  EXPECT_EQ(recorder.palette, (std::vector<Color>{kRed, kBlue}));
  EXPECT_EQ(recorder.layouts, (std::vector<CanvasRecorder::Layout>{{"pic", 1, 1, 2, 2}}));

  CanvasRecorder owned;
  engine::GameObject* owner = engine::GameObject::Create("Owner");
  // The second argument ties the listener to its owner's transform. This one joins after the
  // canvas was built, so it has missed the palette and the layout.
  canvas->AddListener(&owned, &owner->transform());
  DiamondSection* section = canvas->sections[0];
  DiamondTile* red = canvas->GetTile(0, 1);
  DiamondTile* blue = canvas->GetTile(1, 0);
  ASSERT_EQ(red->color, kRed);
  ASSERT_EQ(blue->color, kBlue);
  // Placing takes two calls: RecordPlacement announces the stroke, and AddDiamond then fills the
  // tile and announces the new count. AddDiamond alone sends no "placed".
  canvas->RecordPlacement(section, {red});
  red->AddDiamond(DiamondFor(red), false);
  EXPECT_EQ(recorder.moments, (std::vector<std::string>{"palette", "layout", "placed", "count"}));
  EXPECT_EQ(recorder.placed, std::vector<std::vector<DiamondTile*>>{{red}});
  EXPECT_EQ(owned.moments, (std::vector<std::string>{"placed", "count"}));

  owner->SetActive(false);
  blue->AddDiamond(DiamondFor(blue), false);
  // The count sent is what remains after the tile is filled: three reds less one leaves 2, and the
  // single blue leaves 0.
  EXPECT_EQ(recorder.counts, (std::vector<std::pair<Color, int>>{{kRed, 2}, {kBlue, 0}}));
  EXPECT_EQ(owned.counts.size(), 1u) << "an inactive owner's listener heard a count";

  // A listener whose owner wakes again is heard from the next moment on without being added anew,
  // and it does not get the blue count it missed.
  owner->SetActive(true);
  canvas->RemoveListener(&recorder);
  DiamondTile* last = canvas->GetTile(0, 0);
  // An autofilled diamond, marked by true, still lowers the count and is still announced to
  // listeners.
  last->AddDiamond(DiamondFor(last), true);
  EXPECT_EQ(recorder.counts.size(), 2u) << "a removed listener heard a count";
  EXPECT_EQ(owned.counts.back(), (std::pair<Color, int>{kRed, 1}));
  engine::GameObject::Destroy(owner);
  // Destruction takes hold by the end of the frame, so a step has to pass before the next tile is
  // filled.
  rt->Step();
  DiamondTile* fourth = canvas->GetTile(1, 1);
  fourth->AddDiamond(DiamondFor(fourth), true);
  EXPECT_EQ(owned.counts.size(), 2u) << "a destroyed owner's listener heard a count";
  // Completion comes from the canvas's own counts, so it reaches 1 however many listeners heard
  // them.
  EXPECT_FLOAT_EQ(canvas->GetCompletion(), 1.0f);
}

// While a section is painted, the tile that fills a section's last colour completes the section
// (after its own count, once the canvas no longer counts the section), and the last section
// completes the canvas right after; a colour finished inside a section completes nothing.
TEST_F(CanvasScene, TheLastTilesCompleteTheirSectionAndThenTheCanvas) {
  // Two 2 x 2 sections: the left one three red and a blue, the right one all blue.
  Build(PictureFromRows({{kRed, kRed, kBlue, kBlue}, {kRed, kBlue, kBlue, kBlue}}), 2, 2, 1, 1);
  ASSERT_EQ(canvas->sections.size(), 2u);
  // The canvas asks its listeners whether a painting is open, and it completes sections only while
  // one says yes. The recorder says no by default.
  recorder.paintingOpen = true;
  DiamondSection* left = canvas->GetTile(0, 0)->Section();
  DiamondSection* right = canvas->GetTile(3, 0)->Section();
  ASSERT_NE(left, right);
  // Fills the given cells, each a column and a row from the top, and returns a copy of the moments
  // they caused. The list is cleared first, so each result covers one group of tiles.
  const auto fill = [&](std::vector<std::pair<int, int>> cells) {
    recorder.moments.clear();
    for (auto [x, y] : cells) {
      DiamondTile* tile = canvas->GetTile(x, y);
      tile->AddDiamond(DiamondFor(tile), false);
    }
    return recorder.moments;
  };
  using Moments = std::vector<std::string>;
  // The left section's single blue is at (1, 1). Filling it ends that colour there, but one red is
  // still empty after these three tiles, so nothing completes.
  EXPECT_EQ(fill({{1, 1}, {0, 0}, {1, 0}}), (Moments{"count", "count", "count"})) << "the blue of the left finished";
  EXPECT_EQ(fill({{0, 1}}), (Moments{"count", "section done"}));
  EXPECT_EQ(recorder.completed, std::vector<DiamondSection*>{left});
  // A completed section leaves the canvas's list, so this list holds what is still to be painted,
  // not what was built.
  EXPECT_EQ(canvas->sections, std::vector<DiamondSection*>{right});
  EXPECT_EQ(canvas->GetSectionCompletedCount(), 1);
  EXPECT_EQ(fill({{2, 0}, {3, 0}, {2, 1}}), (Moments{"count", "count", "count"}));
  EXPECT_EQ(fill({{3, 1}}), (Moments{"count", "section done", "canvas done"}));
  EXPECT_EQ(recorder.completed, (std::vector<DiamondSection*>{left, right}));
  // The lengths 1 and 0 show that the section is already off the list when its listener is called.
  // A listener that reads the list then must not expect to find the section in it.
  EXPECT_EQ(recorder.sectionsLeftAtCompletion, (std::vector<size_t>{1, 0}));
  EXPECT_TRUE(canvas->IsCompleted());
}

// Tiles filled while no section is being painted (progress restored as a level opens) complete
// nothing: the sections stay among those left to paint.
TEST_F(CanvasScene, TilesFilledWhileNotPaintingCompleteNoSection) {
  // The recorder's paintingOpen stays false here, which is the difference from the test above.
  Build(PictureFromRows({{kRed, kBlue}, {kBlue, kRed}}), 1, 2, 1, 1);
  ASSERT_EQ(canvas->sections.size(), 2u);
  for (DiamondTile* tile : canvas->tiles) tile->AddDiamond(DiamondFor(tile), true);
  EXPECT_EQ(std::count(recorder.moments.begin(), recorder.moments.end(), "count"), 4);
  EXPECT_TRUE(recorder.completed.empty());
  EXPECT_EQ(std::count(recorder.moments.begin(), recorder.moments.end(), "canvas done"), 0);
  EXPECT_EQ(canvas->sections.size(), 2u);
  // Being completed follows from the sections left and not from the filled tiles, so a canvas with
  // no empty tile can still report that it is not done.
  EXPECT_FALSE(canvas->IsCompleted());
}

TEST_F(CanvasScene, AwkwardSizesFallBackToDivisorsOrOneSection) {
  Build(PictureOf(30, 13, [](int, int) { return kRed; }));
  // Build asks for 8 by 8, and the canvas overwrites both values with sizes that fit. A width of
  // 30 becomes 5, and a height of 13 stays whole, which gives 6 columns by 1 row.
  EXPECT_EQ(canvas->sectionWidth, 5);
  EXPECT_EQ(canvas->sectionHeight, 13);
  EXPECT_EQ(canvas->totalSections, 6);
}

// --- counts ----------------------------------------------------------------------------------------

TEST_F(CanvasScene, SectionCountsCompletionAndPalette) {
  // 4 x 3, one section: 7 red, 5 blue; the first tile added (top-left) is red.
  Build(PictureFromRows({{kRed, kRed, kRed, kBlue}, {kRed, kRed, kBlue, kBlue}, {kRed, kRed, kBlue, kBlue}}), 4, 3);
  ASSERT_EQ(canvas->sections.size(), 1u);
  DiamondSection* section = canvas->sections[0];
  // The maximum is the number of tiles of that colour at the start. GetColorCount is what is still
  // empty and falls as tiles are filled.
  EXPECT_EQ(section->GetMaxColorCount(kRed), 7);
  EXPECT_EQ(section->GetPalette(), (std::vector<Color>{kRed, kBlue}));
  EXPECT_EQ(section->GetColorCount(kGreen), 0);

  std::vector<DiamondTile*> reds, blues;
  // Sorts the section's tiles by colour, so that one colour can be finished while the other is
  // untouched.
  for (DiamondTile* t : section->tiles) (t->color == kRed ? reds : blues).push_back(t);
  reds[0]->AddDiamond(DiamondFor(reds[0]), true);
  reds[1]->AddDiamond(DiamondFor(reds[1]), true);
  EXPECT_EQ(section->GetColorCount(kRed), 5);
  EXPECT_FLOAT_EQ(section->GetCompletion(), 2.0f / 12.0f);
  EXPECT_EQ(canvas->GetColorCount(kRed), 5);
  EXPECT_FLOAT_EQ(canvas->GetCompletion(), 2.0f / 12.0f);
  for (size_t i = 2; i < reds.size(); ++i) reds[i]->AddDiamond(DiamondFor(reds[i]), true);
  // All seven reds are filled but five blues remain, and a section needs every colour at zero.
  EXPECT_FALSE(section->IsCompleted());
  for (DiamondTile* t : blues) t->AddDiamond(DiamondFor(t), true);
  EXPECT_TRUE(section->IsCompleted());
  EXPECT_FLOAT_EQ(canvas->GetCompletion(), 1.0f);

  engine::LogCapture log;
  // A colour the section does not have returns 0 and logs a warning; the count does not go below
  // zero.
  EXPECT_EQ(section->DecrementColorCount(kGreen), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "No color in section dictionary! 0 RGBA(0.000, 1.000, 0.000, 1.000)"));
}

TEST_F(CanvasScene, TransparentPixelsCountWithTheirOpaqueColour) {
  // Alpha is dropped before colours are compared, so even a fully transparent red pixel becomes a
  // red tile to be filled. Without this, pixels that look alike would become separate palette
  // entries with symbols of their own.
  Build(PictureFromRows({{kRed, Color(1, 0, 0, 0)}, {Color(0, 0, 1, 0.5f), kBlue}}));
  EXPECT_EQ(canvas->GetColorCount(kRed), 2);
  EXPECT_EQ(canvas->GetColorCount(kBlue), 2);
  EXPECT_EQ(canvas->palette.size(), 2u);
  EXPECT_EQ(canvas->GetTile(1, 0)->color, kRed);
  EXPECT_EQ(canvas->GetTile(1, 0)->symbol(), canvas->GetTile(0, 0)->symbol());
  EXPECT_EQ(recorder.palette.size(), 2u);
}

TEST_F(CanvasScene, CompletionOfTenByTen) {
  Build(PictureOf(10, 10, [](int x, int) { return x < 5 ? kRed : kWhite; }));
  EXPECT_FLOAT_EQ(canvas->GetCompletion(), 0.0f);
  DiamondTile* t = canvas->GetTile(4, 4);
  t->AddDiamond(DiamondFor(t), true);
  EXPECT_NEAR(canvas->GetCompletion(), 0.01f, 1e-6f);
}

// --- tiles -----------------------------------------------------------------------------------------

TEST_F(CanvasScene, TileHasLabelAndHitBoxOnlyWhileEmptyAndUncovered) {
  Build(PictureFromRows({{kRed, kRed}}));
  DiamondTile* empty = canvas->GetTile(0, 0);
  DiamondTile* filled = canvas->GetTile(1, 0);
  const auto shape = [](DiamondTile* t) { return t->gameObject().GetComponent<engine::Collider>(); };
  // A ray straight down onto the tile meets the tile first.
  const auto answers = [](DiamondTile* t) {
    const Vec3 p = t->transform().position();
    const auto hit = engine::Physics().Raycast(engine::Ray(p + Vec3(0, 1, 0), Vec3(0, -1, 0)));
    return hit && hit->collider->gameObject().GetComponent<DiamondTile>() == t;
  };
  // Under the cover a tile has no collider, which spares the physics one shape per pixel until the
  // section is opened.
  EXPECT_EQ(shape(empty), nullptr);
  // This tile is filled before the uncovering, so uncovering must skip it and give a collider to
  // the empty one alone.
  filled->AddDiamond(DiamondFor(filled), true);
  canvas->sections[0]->UncoverSection();
  ASSERT_NE(shape(empty), nullptr);
  EXPECT_TRUE(answers(empty));
  EXPECT_EQ(shape(filled), nullptr);
  EXPECT_FALSE(answers(filled));

  empty->ShowText();
  filled->ShowText();
  ASSERT_TRUE(empty->text);
  EXPECT_TRUE(empty->text->visible());
  EXPECT_FALSE(filled->text);
  empty->SetHighlight(true);
  filled->SetHighlight(true);
  ASSERT_TRUE(empty->highlight);
  EXPECT_TRUE(empty->highlight->activeSelf());
  EXPECT_FALSE(filled->highlight);
  // The marker is made the first time it is needed and then kept, so switching it off hides the
  // object instead of removing it.
  empty->SetHighlight(false);
  EXPECT_FALSE(empty->highlight->activeSelf());
  empty->SetHighlight(true);

  // Filling turns label, marker and shape off at once; they are gone after the frame.
  empty->AddDiamond(DiamondFor(empty), false);
  EXPECT_TRUE(empty->finalized());
  // The collider still exists until the frame ends, so it has to be disabled at once; otherwise a
  // second tap in the same frame could hit a filled tile.
  EXPECT_FALSE(shape(empty)->enabled());
  EXPECT_FALSE(answers(empty));
  EXPECT_FALSE(empty->text->visible());
  EXPECT_FALSE(empty->highlight->activeSelf());
  Steps(1);
  EXPECT_FALSE(empty->text);
  EXPECT_FALSE(empty->highlight);
  EXPECT_EQ(shape(empty), nullptr);
  EXPECT_EQ(empty->gameObject().components().size(), 2u);  // the transform and the tile
  // A filled tile stays finished: asking for its label again must not bring one back over the
  // diamond.
  empty->ShowText();
  EXPECT_FALSE(empty->text);
  // The diamond hangs under the tile at its centre.
  EXPECT_EQ(&filled->diamond->transform().parent()->gameObject(), &filled->gameObject());
  EXPECT_NEAR(glm::distance(filled->diamond->transform().position(), filled->transform().position()), 0.0f, 1e-5f);
}

TEST_F(CanvasScene, PlacedDiamondPlaysOneTintedBurstAutofillNone) {
  Build(PictureFromRows({{kRed, kBlue}}));
  const auto bursts = [] { return engine::FindObjectsOfType<engine::ParticleBurst>(); };
  DiamondTile* red = canvas->GetTile(0, 0);
  red->AddDiamond(DiamondFor(red), true);
  EXPECT_TRUE(bursts().empty());
  DiamondTile* blue = canvas->GetTile(1, 0);
  blue->AddDiamond(DiamondFor(blue), false);
  ASSERT_EQ(bursts().size(), 1u);
  // The burst takes the tile's colour, so it matches the diamond that was placed.
  EXPECT_EQ(bursts()[0]->startColor, kBlue);
  EXPECT_EQ(bursts()[0]->gameObject().name, "DiamondAddedBurst");
  EXPECT_TRUE(bursts()[0]->isPlaying());
}

// A gem the player places twinkles: one particle of the scene's one shared effect, over the gem's
// top within its cell, hidden while the gem lands, then open, then gone within a second. Autofilled
// gems do not twinkle; a stroke of a hundred gems adds a hundred particles to the same effect.
TEST_F(CanvasScene, PlacedGemTwinklesOnTheSharedEffectAndTheTwinkleGoes) {
  GemSparkle* sparkle = CanvasLook::AddGemSparkle();
  canvas->sparkle = sparkle;
  Build(PictureOf(16, 16, [](int x, int y) { return (x + y) % 2 ? kRed : kBlue; }));
  // Counts the effect objects by name, since the bursts played on placing are of the same
  // component type and would be counted too.
  const auto effects = [] {
    int n = 0;
    for (engine::ParticleBurst* b : engine::FindObjectsOfType<engine::ParticleBurst>())
      if (b->gameObject().name == "Gem Sparkles") ++n;
    return n;
  };
  DiamondTile* tile = canvas->GetTile(3, 5);
  engine::GameObject* gem = DiamondFor(tile);
  tile->AddDiamond(gem, false);
  ASSERT_EQ(sparkle->Showing(), 1u);
  // The reference is used before another diamond is added or a frame is stepped, because either
  // may change the particle list. Later checks ask for the front particle again.
  const engine::Particle& p = sparkle->burst->particles().front();
  const Vec3 at = sparkle->burst->WorldPosition(p), centre = tile->transform().position();
  const float half = CanvasLook::kTileScale * 0.5f;
  EXPECT_LT(std::abs(at.x - centre.x), half);
  EXPECT_LT(std::abs(at.z - centre.z), half);
  // The star has to sit above the diamond's highest point, or the diamond itself would hide it.
  EXPECT_GT(at.y, gem->GetComponentInChildren<engine::MeshRenderer>()->worldBounds().Max().y);
  EXPECT_EQ(p.size, 0.0f) << "the star waits for the gem to land";
  canvas->GetTile(4, 5)->AddDiamond(DiamondFor(canvas->GetTile(4, 5)), true);
  EXPECT_EQ(sparkle->Showing(), 1u) << "an autofilled gem twinkled";

  Steps(12);  // 0.4 s
  ASSERT_EQ(sparkle->Showing(), 1u);
  EXPECT_GT(sparkle->burst->particles().front().size, 0.5f * CanvasLook::kTileScale);
  EXPECT_GT(sparkle->burst->particles().front().color.a, 0.3f);
  Steps(18);  // 1 s in all
  EXPECT_EQ(sparkle->Showing(), 0u);

  for (int i = 0; i < 100; ++i) {
    // Fills 16 tiles to a row starting at row 6, clear of the two in row 5 that already hold
    // diamonds. The last one, i = 99, is column 3 of row 12.
    DiamondTile* t = canvas->GetTile(i % 16, 6 + i / 16);
    t->AddDiamond(DiamondFor(t), false);
  }
  EXPECT_EQ(sparkle->Showing(), 100u);
  EXPECT_EQ(effects(), 1);
  Steps(30);
  EXPECT_EQ(sparkle->Showing(), 0u);
}

// --- sections --------------------------------------------------------------------------------------

TEST_F(CanvasScene, TileHighlightFollowsColourAndNotifiesOnce) {
  Build(PictureFromRows({{kRed, kBlue}, {kBlue, kRed}}), 2, 2);
  DiamondSection* section = canvas->sections[0];
  section->SetHighlight(Color(1, 0, 0, 0.5f));
  // The handle identifies one running pulse, so comparing handles tells whether it was kept or
  // started again.
  const engine::TweenHandle pulse = effects->highlightTween();
  EXPECT_TRUE(pulse.IsActive());
  // Repeating the current highlight is ignored, so the pulse does not jump back to its beginning.
  section->SetHighlight(kRed);  // same colour once alpha is forced to 1
  EXPECT_EQ(effects->highlightTween(), pulse);
  for (DiamondTile* t : section->tiles)
    EXPECT_EQ(t->highlight && t->highlight->activeSelf(), t->color == kRed) << t->gameObject().name;
  section->SetHighlight(kBlue);
  EXPECT_FALSE(effects->highlightTween() == pulse);
  section->StopTileHighlight();
  EXPECT_EQ(section->currentHighlight, DiamondSection::nullColor);
  EXPECT_FALSE(effects->highlightTween().IsActive());
  // A tile may have no marker at all, as markers are made on demand, so its existence is checked
  // before its state.
  for (DiamondTile* t : section->tiles) EXPECT_FALSE(t->highlight && t->highlight->activeSelf());
}

TEST_F(CanvasScene, RadiusCentreAndCachedBox) {
  Build(PictureOf(5, 5, [](int, int) { return kRed; }), 5, 5);
  DiamondSection* section = canvas->sections[0];
  DiamondTile* centre = canvas->GetTile(2, 2);
  EXPECT_EQ(section->GetCenterTile(), centre);
  EXPECT_EQ(section->GetTilesInRadius(centre, 0.0f), std::vector<DiamondTile*>{centre});
  // A radius just over one tile takes in the centre and its four direct neighbours but not the
  // diagonal ones, which lie about 1.41 tiles away. The extra hundredth keeps rounding from
  // dropping a neighbour.
  const auto near = section->GetTilesInRadius(centre, canvas->tileScale * 1.01f);
  ASSERT_EQ(near.size(), 5u);
  EXPECT_EQ(near.front(), centre);
  centre->AddDiamond(DiamondFor(centre), true);
  // Filled tiles are left out of the result, even the one the search starts from, so callers must
  // cope with an empty list.
  EXPECT_TRUE(section->GetTilesInRadius(centre, 0.0f).empty());
  EXPECT_EQ(section->GetTilesInRadius(centre, canvas->tileScale * 1.01f).size(), 4u);
  const engine::Bounds first = section->GetDimensions(canvas->tileScale);
  // The box is worked out on the first call and kept, so the different scale passed here has no
  // effect. Five tiles of 0.1 give the width of 0.5 checked below.
  const engine::Bounds later = section->GetDimensions(5.0f);
  EXPECT_EQ(later.center, first.center);
  EXPECT_EQ(later.extents, first.extents);
  EXPECT_NEAR(first.Size().x, 0.5f, 1e-5f);
}

TEST_F(CanvasScene, TapPeelsCoveredSectionOnlyWhileTheChoiceIsOpen) {
  Build(PictureOf(16, 8, [](int x, int) { return x < 8 ? kRed : kBlue; }), 8, 8);
  FrameTopDown();
  DiamondSection* target = canvas->sections[1];  // the picture's right half
  const engine::Vec3 screen = camera->WorldToScreenPoint(target->transform().position());
  engine::Input& input = rt->input();
  // Press and release each get a frame of their own, so that the input sees a complete tap.
  const auto tap = [&] {
    input.InjectPointerDown(engine::Vec2(screen.x, screen.y));
    rt->Step();
    input.InjectPointerUp(engine::Vec2(screen.x, screen.y));
    rt->Step();
  };
  // The picture's right half lies on the right of the screen.
  EXPECT_GT(screen.x, input.screenSize().x * 0.5f);

  tap();
  EXPECT_TRUE(recorder.chosen.empty()) << "a section was chosen while the choice was closed";
  EXPECT_TRUE(target->IsCovered());

  recorder.choiceOpen = true;
  tap();
  EXPECT_EQ(recorder.chosen, std::vector<DiamondSection*>{target});
  // The labels appear as soon as the section is chosen, while the cover still lies on it, so they
  // are ready when the peel shows them.
  EXPECT_TRUE(target->tiles.front()->text->visible());
  EXPECT_TRUE(target->IsCovered());
  EXPECT_TRUE(recorder.started.empty());
  // Sixty frames make up the 2 s peel and two more leave a margin. The section counts as started
  // only once its cover is gone, not when it is tapped.
  Steps(62);  // 2 s at 30 frames per second
  EXPECT_FALSE(target->IsCovered());
  EXPECT_EQ(recorder.started, std::vector<DiamondSection*>{target});
  EXPECT_TRUE(canvas->sections[0]->IsCovered());

  // An uncovered section no longer answers: its collider went with the cover.
  tap();
  EXPECT_EQ(recorder.chosen.size(), 1u);
}

TEST_F(CanvasScene, PeelBendsTheCoverThenGivesBackTheSharedSheet) {
  Build(PictureOf(16, 8, [](int x, int) { return x < 8 ? kRed : kBlue; }), 8, 8);
  DiamondSection* peeled = canvas->sections[0];
  DiamondSection* resting = canvas->sections[1];
  // Covers at rest share one mesh and one material, so comparing the pointers shows whether a
  // cover has its own.
  const auto sheet = [](DiamondSection* s) { return s->transform_Cover->gameObject().GetComponent<engine::MeshRenderer>(); };
  ASSERT_EQ(sheet(peeled)->mesh(), sheet(resting)->mesh());
  peeled->Activate(true, true);
  Steps(24);  // 0.8 s into the 2 s peel
  engine::MeshRenderer* bending = sheet(peeled);
  // A bending cover needs its own mesh and material, because changing the shared ones would bend
  // the resting covers too.
  ASSERT_NE(bending->mesh(), sheet(resting)->mesh());
  EXPECT_NE(bending->material(), sheet(resting)->material());
  // Finds the highest point of the bent sheet in the mesh's own units, before the cover's scale is
  // applied.
  float highest = 0.0f;
  for (const Vec3& v : bending->mesh()->vertices()) highest = std::max(highest, v.y);
  EXPECT_GT(highest, 1.0f) << "the sheet lies flat";  // above its own thickness (the cover is 0.1 high)
  // With the 24 frames above this makes 64, a little over the 2 s the peel takes.
  Steps(40);
  EXPECT_FALSE(peeled->IsCovered());
  // Once peeled the cover keeps nothing of its own: a canvas peels up to a thousand of them.
  EXPECT_EQ(sheet(peeled)->mesh(), sheet(resting)->mesh());
  EXPECT_EQ(sheet(peeled)->material(), sheet(resting)->material());
  EXPECT_TRUE(resting->IsCovered());
}

// --- restoring progress ----------------------------------------------------------------------------

class CanvasRestore : public CanvasScene {
 protected:
  // The base set-up has to run first, as it creates the runtime and the canvas that Build works
  // on.
  void SetUp() override {
    CanvasScene::SetUp();
    // 24 x 16, sections 8 x 8: ids 0, 192, 8, 200, 16, 208.
    Build(PictureOf(24, 16, [](int x, int y) { return (x / 3 + y) % 3 == 0 ? kRed : kWhite; }, "restore"));
  }
};

TEST_F(CanvasRestore, CompletedSectionsAndSectionInProgress) {
  DiamondLevelState& state = State();
  // Section 200 is the lower one of the middle column: 8 + 8 * 24.
  state.sectionsCompleted = {0, 200};
  state.AddPixelToOrder({0, 1});                 // inside completed section 0
  // These are ids 56 and 57, the tiles at (8, 2) and (9, 2), which lie in the section that starts
  // at column 8.
  state.AddPixelToOrder({8 + 24 * 2, 9 + 24 * 2});  // section 8, in progress
  // Loading fills the completed sections whole, then the recorded pixels, and returns the section
  // to go on with.
  DiamondSection* inProgress = canvas->LoadState(state);
  EXPECT_EQ(canvas->GetSectionCompletedCount(), 2);
  EXPECT_FALSE(canvas->IsCompleted());
  ASSERT_NE(inProgress, nullptr);
  EXPECT_EQ(inProgress->sectionID, 8);
  EXPECT_FALSE(canvas->sections[0]->IsCovered() && canvas->sections[0]->sectionID == 0);
  for (DiamondSection* s : canvas->sections) EXPECT_NE(s->sectionID, 200);
  // Two completed sections of 64 tiles and two single tiles make 130 of 24 * 16 = 384. Pixels 0
  // and 1 lie in a completed section and must not be counted twice.
  EXPECT_FLOAT_EQ(canvas->GetCompletion(), (128.0f + 2.0f) / 384.0f);
  EXPECT_TRUE(canvas->GetTile(8, 2)->finalized());
  EXPECT_FALSE(canvas->GetTile(10, 2)->finalized());
}

TEST_F(CanvasRestore, EverySectionCompletedAndPixelsOnlyInCompletedSections) {
  DiamondLevelState& state = State();
  state.sectionsCompleted = {0, 192, 8, 200, 16, 208};
  state.AddPixelToOrder({0, 5, 24 * 15 + 23});
  // Each recorded pixel lies in a completed section, the last being 24 * 15 + 23 = 383 in section
  // 208. No section is in progress, so callers must handle null.
  EXPECT_EQ(canvas->LoadState(state), nullptr);
  EXPECT_TRUE(canvas->IsCompleted());
  EXPECT_EQ(canvas->GetSectionCompletedCount(), 6);
  EXPECT_FLOAT_EQ(canvas->GetCompletion(), 1.0f);
}

TEST_F(CanvasRestore, StateOfAnotherPictureIsAppliedWhereItFits) {
  DiamondLevelState& state = State();
  state.sectionsCompleted = {999, 8};
  // Valid ids run from 0 to 383. The list has one below the range, one just past its end, one far
  // beyond and the last valid one, so a bad id must be skipped without ending the loop.
  state.AddPixelToOrder({-3, 24 * 16, 1 << 30, 24 * 16 - 1});
  engine::LogCapture log;
  DiamondSection* last = canvas->LoadState(state);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No section found for id: 999"));
  EXPECT_TRUE(log.ContainsFragment("Skipping pixel -3"));
  EXPECT_TRUE(log.ContainsFragment("Skipping pixel 384"));
  // The unknown id 999 is not counted as completed; only section 8 is.
  EXPECT_EQ(canvas->GetSectionCompletedCount(), 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->sectionID, 208);
  EXPECT_TRUE(canvas->GetTile(23, 15)->finalized());
}

TEST_F(CanvasScene, ReplayShrinksAndRegrowsEveryDiamondAndMovesTheTool) {
  Build(PictureFromRows({{kRed, kBlue}, {kBlue, kRed}}), 2, 2, 1, 1);
  DiamondLevelState& state = State();
  state.AddPixelToOrder({0, 1});
  state.AddPixelToOrder({2});
  state.AddPixelToOrder({3});
  state.sectionsCompleted = {0};
  // The replay animates diamonds that are already there, so the state is loaded first to fill all
  // four tiles.
  canvas->LoadState(state);
  bool done = false;
  engine::Transform* tool = &engine::GameObject::Create("Tool")->transform();
  // The callback writes to a local variable, so the replay has to end while this test is still
  // running.
  canvas->DoReplay(state.pixelOrder, tool, [&done] { done = true; });
  Steps(30 * 2);  // past the 1.75 s of shrinking
  for (DiamondTile* t : canvas->tiles) EXPECT_NEAR(t->diamond->transform().localScale().x, 0.0f, 1e-4f);
  // Waits at most 360 frames, or 12 s, so that a replay that never ends fails the check below
  // instead of hanging the test.
  for (int i = 0; i < 30 * 12 && !done; ++i) rt->Step();
  ASSERT_TRUE(done);
  // A few more frames let the last diamonds finish growing before their sizes are compared.
  Steps(10);
  for (DiamondTile* t : canvas->tiles) EXPECT_NEAR(t->diamond->transform().localScale().x, t->diamondScale.x, 1e-4f);
  // The tool ends on the tile of the last stroke, id 3, since the replay follows the recorded
  // order.
  EXPECT_NEAR(glm::distance(tool->position(), canvas->GetTileForID(3)->transform().position()), 0.0f, 1e-4f);
}

// --- bad pictures and the background -------------------------------------------------------------

TEST_F(CanvasScene, OnePixelPicture) {
  Build(PictureFromRows({{kGreen}}));
  EXPECT_EQ(canvas->tiles.size(), 1u);
  EXPECT_EQ(canvas->totalSections, 1);
  EXPECT_EQ(canvas->sections[0]->tiles.size(), 1u);
  // The only valid id is 0. Ids and coordinates outside the picture give null, so callers can
  // probe past the edge without a range check.
  EXPECT_EQ(canvas->GetTileForID(1), nullptr);
  EXPECT_EQ(canvas->GetTile(-1, 0), nullptr);
}

TEST_F(CanvasScene, MoreThanTwentySixColoursShareSymbols) {
  Build(PictureOf(30, 1, [](int x, int) { return Shade(x); }));
  std::set<char> symbols;
  for (DiamondTile* t : canvas->tiles) symbols.insert(t->symbol());
  // Thirty colours share 26 symbols, so the last four repeat the first four. A symbol alone does
  // not tell the colour, and the palette must keep all thirty apart.
  EXPECT_EQ(symbols.size(), 26u);
  EXPECT_EQ(canvas->palette.size(), 30u);
  EXPECT_EQ(recorder.palette.size(), 30u);
}

TEST_F(CanvasScene, LargestPictureBuildsAndRestoresWhole) {
  // Blocks of 16 by 16 pixels take their shade from the sum of their column and row, modulo 20.
  // With 8 by 8 sections the picture is cut into 32 * 32 = 1024.
  Build(PictureOf(256, 256, [](int x, int y) { return Shade((x / 16 + y / 16) % 20); }, "big"));
  EXPECT_EQ(canvas->tiles.size(), 65536u);
  EXPECT_EQ(canvas->totalSections, 32 * 32);
  DiamondLevelState& state = State();
  std::vector<int> all(65536);
  for (int i = 0; i < 65536; ++i) all[i] = i;
  state.AddPixelToOrder(all);
  // No section is recorded as completed here, so even with each pixel filled there is still one to
  // return, and the sections stay in the list for the loop below.
  EXPECT_NE(canvas->LoadState(state), nullptr);
  EXPECT_FLOAT_EQ(canvas->GetCompletion(), 1.0f);
  // Stops at the first section that fails instead of reporting up to a thousand of them.
  for (DiamondSection* s : canvas->sections) ASSERT_TRUE(s->IsCompleted());
}

TEST_F(CanvasScene, BackgroundFollowsGreyscaleAndTexturePreferences) {
  // Sets the preference before building, so that the canvas starts in colour whatever the default
  // is. The fixture installs an in-memory store, so nothing is written to disk.
  DiamondData::SetUseGreyscale(false);
  auto picture = PictureFromRows({{kRed, kBlue}});
  Build(picture);
  auto* renderer = canvas->gameObject().GetComponent<engine::MeshRenderer>();
  ASSERT_EQ(renderer->materials().size(), 1u);
  EXPECT_EQ(renderer->material(), canvas->material_Color);
  // The colour material shows the very picture that was passed in and not a copy of it.
  EXPECT_EQ(canvas->material_Color->mainTexture(), picture);
  canvas->SetGreyscale(true);
  EXPECT_EQ(renderer->material(), canvas->material_Greyscale);
  canvas->ToggleBackgroundTexture(false);
  // Without the texture the renderer gets a whole list of materials in place of the single one, so
  // the lists are compared element by element.
  const auto list = renderer->materials();
  EXPECT_EQ(std::vector<engine::MaterialPtr>(list.begin(), list.end()), canvas->materials_NoTexture);
}

}  // namespace
}  // namespace facet::testing
