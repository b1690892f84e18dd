// The game scene as drawn by the desktop front end (hidden 540 x 960 window, simulated clock), at
// known moments of small levels: while a section is being chosen, while it is painted, after the
// player picks another colour, and in the finished view. Screen regions are compared with what
// the scene should show there, worked out from the layout and the picture: the chosen section's
// glow, the paper over the other section, the ring around the selected colour's button, the tint
// on the tiles of that colour and on no others; the finished painting whole, square, centred and
// clear of the view's controls.
#include <gtest/gtest.h>

#ifdef FACET_HAVE_DESKTOP

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/desktop/desktop_driver.h"
#include "engine/render/render.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/gallery/diamond_completed_painting.h"
#include "game/gallery/diamond_finished_view.h"
#include "game/hud/diamond_hud_builder.h"
#include "game/level/diamond_save_data.h"
#include "game/services/ground/diamond_effect_manager.h"
#include "tests/engine/platform/test_display.h"
#include "tests/support/screen_hue.h"
#include "tests/game/flow/game_scene_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Vec2;
using facet::DiamondGameState;
using facet::DiamondSection;
using facet::DiamondTile;
using facet::HudLook;

constexpr int kWidth = 540, kHeight = 960;
// The left section: a red half and a blue half; the right one green.
const Color kRed(0.9f, 0.1f, 0.1f, 1.0f);
const Color kBlue(0.1f, 0.2f, 0.9f, 1.0f);
const Color kGreen(0.1f, 0.8f, 0.2f, 1.0f);

/// A red, green and blue value in 0 ... 1 for messages.
std::string Text(const Color& c) {
  char out[64];
  std::snprintf(out, sizeof out, "(%.2f, %.2f, %.2f)", c.r, c.g, c.b);
  return out;
}

/// Channel-wise median of the pixels at `points`.
Color MedianAt(const engine::Picture& shot, const std::vector<Vec2>& points) {
  std::vector<float> r, g, b;
  for (Vec2 p : points) {
    const Color c = shot.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    r.push_back(c.r);
    g.push_back(c.g);
    b.push_back(c.b);
  }
  const auto median = [](std::vector<float>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  return Color(median(r), median(g), median(b), 1.0f);
}

/// How far a colour leans to red, to blue and to green over its other two channels.
float Redness(const Color& c) { return c.r - std::max(c.g, c.b); }
float Blueness(const Color& c) { return c.b - std::max(c.r, c.g); }
float Greenness(const Color& c) { return c.g - std::max(c.r, c.b); }
/// Yellow over white: red high, blue pulled down.
float Yellowness(const Color& c) { return c.r - c.b; }
/// Paper: bright and nearly colourless.
bool IsPaper(const Color& c) {
  return std::min({c.r, c.g, c.b}) > 0.72f && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 0.16f;
}

class GameSceneShots : public facet::testing::GameSceneTest {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    rt.reset();
    engine::DesktopOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.hidden = true;
    o.realClock = false;
    o.audio = false;
    engine::RuntimeOptions ro;
    ro.driver = engine::CreateDesktopDriver(o);
    rt = std::make_unique<engine::Runtime>(std::move(ro));
    std::string error;
    ASSERT_TRUE(rt->Open(&error)) << error;
    driver = engine::AsDesktopDriver(&rt->driver());
    shots = fs::temp_directory_path() / "facet_game_shots";
    fs::create_directories(shots);
  }

  /// The frame drawn by the next step, also written beside the test's temporary files for a look.
  engine::Picture Shot(const std::string& name) {
    rt->Step();
    engine::Picture frame = driver->CaptureFrame();
    frame.SavePng(shots / (name + ".png"));
    return frame;
  }

  /// Screen position (pixels, y up) of tile (x, y) of a section, counted from its top-left tile.
  Vec2 TileAt(const DiamondSection* s, int x, int y) const {
    for (const DiamondTile* t : s->tiles)
      if (t->x() - s->tiles.front()->x() == x && t->y() - s->tiles.front()->y() == y) return Screen(t->transform().position());
    ADD_FAILURE() << "no tile " << x << ", " << y;
    return Vec2(0.0f);
  }
  /// The distance between two neighbouring tiles on the screen.
  float Pitch(const DiamondSection* s) const { return glm::distance(TileAt(s, 0, 3), TileAt(s, 7, 3)) / 7.0f; }

  /// What lies over a tile, from eight points around its middle (the middle holds its symbol).
  Color TileColour(const engine::Picture& shot, const DiamondSection* s, int x, int y) const {
    const Vec2 c = TileAt(s, x, y);
    const float d = 0.3f * Pitch(s);
    return MedianAt(shot, {c + Vec2(-d, -d), c + Vec2(d, -d), c + Vec2(-d, d), c + Vec2(d, d), c + Vec2(-d, 0), c + Vec2(d, 0),
                           c + Vec2(0, -d), c + Vec2(0, d)});
  }

  /// How much more yellow a section's edge is than its inside: the edge of the cover glows while
  /// the section waits to be chosen. Points a little inside the cover's four edges, next to the
  /// outer tiles of its middle row and column, against points over the inner tiles near its
  /// corners (clear of the tap hint in its middle).
  float EdgeGlow(const engine::Picture& shot, const DiamondSection* s) const {
    const float out = 0.4f * Pitch(s);
    const Color edge = MedianAt(shot, {TileAt(s, 0, 3) - Vec2(out, 0), TileAt(s, 7, 4) + Vec2(out, 0),
                                       TileAt(s, 3, 0) + Vec2(0, out), TileAt(s, 4, 7) - Vec2(0, out)});
    const Color middle = MedianAt(shot, {TileAt(s, 1, 1), TileAt(s, 6, 1), TileAt(s, 1, 6), TileAt(s, 6, 6)});
    return Yellowness(edge) - Yellowness(middle);
  }

  /// Of 24 points on the circle where a colour button's selection ring lies, those in the ring's
  /// ink. The HUD is laid out in reference units from the bottom-left corner of the window.
  int RingPoints(const engine::Picture& shot, int button) const {
    const float scale = static_cast<float>(kWidth) / HudLook::kReferenceWidth;
    const Vec2 centre = HudLook::SwatchCentre(button) * scale;
    // The ring spans the button's width; its band lies between 0.45 and 0.5 of it.
    const float radius = 0.467f * HudLook::kColorButtonWidth * scale;
    int inked = 0;
    for (int i = 0; i < 24; ++i) {
      const float a = static_cast<float>(i) * 6.2831853f / 24.0f;
      const Color c = shot.GetPixel(static_cast<int>(centre.x + radius * std::cos(a)), static_cast<int>(centre.y + radius * std::sin(a)));
      if (std::abs(c.r - HudLook::kInk.r) < 0.12f && std::abs(c.g - HudLook::kInk.g) < 0.12f && std::abs(c.b - HudLook::kInk.b) < 0.12f)
        ++inked;
    }
    return inked;
  }

  /// Steps until the pulsing alpha of `material` reaches `alpha` (the pulse's bright end).
  bool StepToPulse(const engine::MaterialPtr& material, float alpha) {
    return StepUntil([&] { return material && material->color().a >= alpha; }, 4.0f);
  }

  /// Checks the tiles of the section being painted: those of `lit` (columns from `litFrom` to
  /// `litTo`) carry its tint, the others none.
  void ExpectTint(const engine::Picture& shot, const DiamondSection* s, float (*lean)(const Color&), int litFrom, int litTo,
                  const char* what) {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const Color c = TileColour(shot, s, x, y);
        const bool lit = x >= litFrom && x <= litTo;
        if (lit) {
          EXPECT_GT(lean(c), 0.12f) << what << ": tile " << x << ", " << y << " shows " << Text(c);
        } else {
          EXPECT_LT(std::max({Redness(c), Blueness(c), Greenness(c)}), 0.05f)
              << what << ": tile " << x << ", " << y << " is tinted " << Text(c);
        }
        EXPECT_FALSE(IsPaper(c)) << what << ": tile " << x << ", " << y << " is still under paper";
      }
  }

  /// The sampled inner tiles of a covered section all show paper (its edge may glow).
  void ExpectCovered(const engine::Picture& shot, const DiamondSection* s, const char* what) {
    for (int y = 1; y < 7; y += 2)
      for (int x = 1; x < 7; x += 2) {
        const Color c = TileColour(shot, s, x, y);
        EXPECT_TRUE(IsPaper(c)) << what << ": tile " << x << ", " << y << " of a covered section shows " << Text(c);
      }
  }

  engine::DesktopDriver* driver = nullptr;
  fs::path shots;
};

TEST_F(GameSceneShots, TheChosenSectionGlowsThePaintedColourIsRingedAndTintsItsTilesOnly) {
  AddLevel(facet::testing::PictureOf(16, 8, [](int x, int) { return x >= 8 ? kGreen : (x < 4 ? kRed : kBlue); }, "shots"));
  facet::DiamondData::SetHasShownTutorial(true);
  Start();
  ASSERT_EQ(game->GetGameState(), DiamondGameState::Select_Section);
  DiamondSection* left = canvas->sections[0];
  DiamondSection* right = canvas->sections[1];
  ASSERT_EQ(left->tiles.front()->x(), 0);
  ASSERT_EQ(right->tiles.front()->x(), 8);

  // Choosing: the first section's edge glows at the bright end of its pulse, the other's not;
  // both lie under paper and no colour of the picture shows.
  StepSeconds(2.0f);
  ASSERT_TRUE(StepToPulse(left->highlight->material(), 0.42f));
  const engine::Picture choosing = Shot("choosing");
  EXPECT_GT(EdgeGlow(choosing, left), 0.1f);
  EXPECT_LT(EdgeGlow(choosing, right), 0.04f);
  ExpectCovered(choosing, left, "choosing");
  ExpectCovered(choosing, right, "choosing");

  // The left section is tapped, peels and is painted. The first colour button (red, the colour
  // of its first tile) is selected: its ring is drawn, the blue one's not; the red tiles carry a
  // red tint, the blue ones none; the right section is still under paper.
  Press(Screen(left->transform().position()));
  Release();
  ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Paint_Section; }, 4.0f));
  StepSeconds(1.5f);
  const engine::MaterialPtr tint = facet::DiamondEffectManager::Instance()->GetHighlightMaterial();
  ASSERT_TRUE(StepToPulse(tint, 0.65f));
  const engine::Picture red = Shot("painting_red");
  EXPECT_GE(RingPoints(red, 0), 20);
  EXPECT_EQ(RingPoints(red, 1), 0);
  ExpectTint(red, left, Redness, 0, 3, "red selected");
  ExpectCovered(red, right, "red selected");

  // The player picks blue: the ring moves to its button and the tint to the blue tiles.
  const float scale = static_cast<float>(kWidth) / HudLook::kReferenceWidth;
  Press(HudLook::SwatchCentre(1) * scale);
  Release();
  StepSeconds(0.5f);
  ASSERT_TRUE(StepToPulse(tint, 0.65f));
  const engine::Picture blue = Shot("painting_blue");
  EXPECT_EQ(RingPoints(blue, 0), 0);
  EXPECT_GE(RingPoints(blue, 1), 20);
  ExpectTint(blue, left, Blueness, 4, 7, "blue selected");
  ExpectCovered(blue, right, "blue selected");
  if (HasFailure()) ADD_FAILURE() << "frames kept in " << shots;
}

TEST_F(GameSceneShots, TheFinishedPaintingIsDrawnWholeClearOfTheViewsButtonsAndShareCard) {
  // A finished 16 x 16 picture of four quarters, opened in the finished view as the gallery's View
  // does, its mosaic grown whole. The quarters' hues lie far from the view's own colours (its pink
  // and green buttons).
  const Color colours[4] = {Color(0.6f, 0.9f, 0.1f, 1.0f), Color(0.1f, 0.75f, 0.8f, 1.0f), kBlue,
                            Color(0.55f, 0.15f, 0.9f, 1.0f)};  // lime, cyan, blue, violet
  AddLevel(facet::testing::PictureOf(16, 16, [&](int x, int y) { return colours[(y < 8 ? 0 : 2) + (x < 8 ? 0 : 1)]; },
                                     "finished"));
  {
    facet::DiamondSaveData save;
    facet::DiamondLevelState& state = save.GetStateFor("finished");
    state.SetLevelDimensions(2, 2, 8, 8);
    for (int id : {0, 8, 8 * 16, 8 + 8 * 16}) state.SetSectionCompleted(id);
    for (int p = 0; p < 16 * 16; ++p) state.AddPixelToOrder({p});
    state.SetCompleted(true);
    engine::Prefs().SetString(facet::DiamondData::kLevelSaveKey, save.ToSaveString());
  }
  facet::DiamondData::SetHasShownTutorial(true);
  facet::DiamondFinishedView::RequestView("finished");
  Start();
  facet::DiamondFinishedView* view = facet::DiamondFinishedView::Instance();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(StepUntil([&] { return view->IsOpen() && view->Mosaic(); }, 3.0f));
  view->Mosaic()->FinishGrowth();
  StepSeconds(1.5f);
  const engine::Picture shot = Shot("finished_view");

  // The mosaic's pixels: saturated ones within 15 degrees of a quarter's hue (the gems' light
  // changes their brightness, not their hue).
  std::vector<float> xs, ys;
  int quarters[4] = {0, 0, 0, 0};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Color c = shot.GetPixel(x, y);
      for (int q = 0; q < 4; ++q) {
        if (facet::e2e::SameHue(c, colours[q], 15.0f)) {
          ++quarters[q];
          xs.push_back(static_cast<float>(x));
          ys.push_back(static_cast<float>(y));
          break;
        }
      }
    }
  for (int q = 0; q < 4; ++q) EXPECT_GT(quarters[q], 2000) << "quarter " << q << " " << Text(colours[q]) << " is missing";
  ASSERT_GT(xs.size(), 100u);
  // Its extent, leaving out a few stray pixels of the same hues (glints, the backdrop's sparkles).
  const auto at = [](std::vector<float> v, float share) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(share * static_cast<float>(v.size() - 1))];
  };
  const engine::Rect drawn = engine::Rect::MinMax(Vec2(at(xs, 0.005f), at(ys, 0.005f)), Vec2(at(xs, 0.995f), at(ys, 0.995f)));
  // Whole and large: square as the picture is, across most of the window's width, centred, and
  // cut by no edge of the window.
  EXPECT_GT(drawn.width, kWidth * 0.6f) << drawn.width;
  EXPECT_NEAR(drawn.height, drawn.width, 0.08f * drawn.width);
  EXPECT_NEAR(drawn.x + drawn.width * 0.5f, kWidth * 0.5f, kWidth * 0.05f);
  EXPECT_GT(drawn.x, 2.0f);
  EXPECT_LT(drawn.x + drawn.width, kWidth - 2.0f);
  EXPECT_GT(drawn.y, 2.0f);
  EXPECT_LT(drawn.y + drawn.height, kHeight - 2.0f);
  // Clear of the controls the view shows over it once the mosaic is whole.
  const auto rectOf = [](engine::Transform* t) { return t->gameObject().GetComponent<engine::RectTransform>()->screenRect(); };
  const std::pair<const char*, engine::Transform*> controls[] = {
      {"Done", &view->button_Done->transform()},
      {"share card", view->button_SharePicture->transform().parent()},
  };
  for (const auto& [name, t] : controls) {
    ASSERT_TRUE(t->gameObject().activeInHierarchy()) << name;
    const engine::Rect r = rectOf(t).Intersect(drawn);
    EXPECT_LE(r.width * r.height, 1.0f) << name << " covers the painting";
  }
  if (HasFailure()) ADD_FAILURE() << "frames kept in " << shots;
}

}  // namespace

#endif  // FACET_HAVE_DESKTOP
