// The colour bar as a player sees it: the facet binary in its window on a virtual display, playing
// by itself in a section that resumes mid-painting, photographed; the swatches of the bar must show
// the colours of that section and no others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image/picture.h"
#include "engine/storage/preference_store.h"
#include "game/content/catalogue_loader.h"
#include "game/hud/diamond_hud_builder.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "tests/support/e2e_run.h"
#ifdef FACET_HAVE_DESKTOP
#include "engine/platform/test_display.h"
#endif

namespace {

namespace fs = std::filesystem;
using engine::Color;
using facet::DiamondData;
using facet::DiamondLevelState;
using facet::DiamondSaveData;
using facet::HudLook;

/// Rendered interface colours stay within this of what was asked for (per channel, 0 ... 1). It
/// is below the step between the palest picture colour and the white disc under a swatch.
constexpr float kTolerance = 0.035f;

bool Near(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance && std::abs(a.b - b.b) <= kTolerance;
}

std::string Text(const Color& c) {
  char out[48];
  std::snprintf(out, sizeof out, "(%d, %d, %d)", static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                static_cast<int>(c.b * 255 + 0.5f));
  return out;
}

using facet::e2e::Quoted;
using facet::e2e::ReadText;

/// The colour of a swatch in the shot: the median, channel by channel, of points on its coloured
/// disc left of, right of and below the symbol in its middle.
Color SwatchColor(const engine::Picture& shot, engine::Vec2 centre, float scale) {
  const float off = 0.3f * HudLook::kSwatchColorSize * scale;
  const engine::Vec2 points[] = {centre + engine::Vec2(-off, 0), centre + engine::Vec2(off, 0), centre + engine::Vec2(0, -off)};
  std::vector<Color> seen;
  for (engine::Vec2 p : points) seen.push_back(shot.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)));
  const auto median = [&](float Color::*channel) {
    std::vector<float> v;
    for (const Color& c : seen) v.push_back(c.*channel);
    std::sort(v.begin(), v.end());
    return v[1];
  };
  return Color(median(&Color::r), median(&Color::g), median(&Color::b), 1.0f);
}

class ColorBarShot : public facet::e2e::FolderTest {
 protected:
  ColorBarShot() : FolderTest("facet_colorbar") {}
};

TEST_F(ColorBarShot, ShowsTheColoursOfTheSectionBeingPaintedAndNoOthers) {
#ifndef FACET_HAVE_DESKTOP
  GTEST_SKIP() << "this build has no desktop front end";
#else
  REQUIRE_DISPLAY();
  // The fish's first section (the water and a bubble) has two colours, both in view in the bar
  // at once, and the picture more that must not be in the bar.
  static const facet::CatalogueLoadResult catalogue = facet::LoadCatalogueNamed(facet::kQuickCatalogue);
  const int index = catalogue.definitions.GetIndexForLevel("fish") - 1;
  ASSERT_GE(index, 0);
  const engine::Picture& picture = *catalogue.definitions.diamondLevels[static_cast<size_t>(index)].texture;

  const fs::path dir = dir_;

  // One diamond on the picture's first tile: the first section opens by itself and painting
  // goes on there.
  {
    auto store = engine::PreferenceStore::Open(dir / "preferences.sqlite3");
    ASSERT_NE(store, nullptr);
    DiamondSaveData save;
    save.GetStateFor("fish").AddPixelToOrder({0});
    store->SetString(DiamondData::kLevelSaveKey, save.ToSaveString());
    store->SetInt(DiamondData::kTutorialKey, 1);
    ASSERT_TRUE(store->Flush());
  }

  // Real time at 30 frames a second: the section is open and the bar in place after about three
  // seconds; painting its 64 tiles takes far longer than the rest.
  std::shared_ptr<engine::Picture> image = facet::e2e::WindowShot(
      "--ads never --size 540x960 --scene 2 --level " + std::to_string(index) + " --autoplay --data-dir " +
          Quoted(dir.string()),
      dir, 150);
  ASSERT_NE(image, nullptr);

  // The shot was taken while the section was being painted.
  const std::string log = ReadText(dir / "facet.log");
  ASSERT_NE(log.find("Screenshot written to"), std::string::npos) << log;
  const std::string painting = "Begin state: Paint_Section";
  const size_t lastState = log.rfind("Begin state: ");
  ASSERT_NE(lastState, std::string::npos) << log;
  ASSERT_EQ(log.substr(lastState, painting.size()), painting) << log;
  ASSERT_EQ(log.find("Section completed"), std::string::npos) << log;

  // The colours of the first section, from the picture and the layout the game stored.
  auto store = engine::PreferenceStore::Open(dir / "preferences.sqlite3");
  ASSERT_NE(store, nullptr);
  std::optional<DiamondSaveData> save = DiamondSaveData::FromSaveString(store->GetString(DiamondData::kLevelSaveKey));
  ASSERT_TRUE(save.has_value());
  const DiamondLevelState& state = save->GetStateFor("fish");
  ASSERT_GT(state.sectionWidth, 0);
  ASSERT_GT(state.sectionHeight, 0);
  std::vector<Color> section, others;
  const auto add = [](std::vector<Color>& list, Color c) {
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
  };
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      Color c = picture.GetPixel(x, picture.Height() - 1 - y);  // tile (x, y) counts y from the top
      c.a = 1.0f;
      add(x < state.sectionWidth && y < state.sectionHeight ? section : others, c);
    }
  std::erase_if(others, [&](const Color& c) { return std::find(section.begin(), section.end(), c) != section.end(); });
  ASSERT_GE(section.size(), 2u);
  ASSERT_LE(section.size(), 4u) << "more colours than the bar shows at once";
  ASSERT_FALSE(others.empty());

  // The bar's swatches, left to right, in the window (the HUD is laid out in reference units).
  ASSERT_EQ(image->Width() * HudLook::kReferenceHeight, image->Height() * HudLook::kReferenceWidth);
  const float scale = image->Width() / HudLook::kReferenceWidth;
  std::vector<Color> swatches;
  std::string seen;
  for (size_t i = 0; i <= section.size(); ++i) {
    swatches.push_back(SwatchColor(*image, HudLook::SwatchCentre(static_cast<int>(i)) * scale, scale));
    seen += " " + Text(swatches.back());
  }

  // Each colour of the section has its swatch, no swatch shows another colour of the picture, and
  // past the last one lies the bar itself.
  std::vector<bool> used(section.size(), false);
  for (size_t i = 0; i < section.size(); ++i) {
    size_t match = section.size();
    for (size_t j = 0; j < section.size(); ++j)
      if (!used[j] && Near(swatches[i], section[j])) match = j;
    for (const Color& other : others) EXPECT_FALSE(Near(swatches[i], other)) << "swatch " << i << " shows " << Text(other);
    ASSERT_LT(match, section.size()) << "swatch " << i << " is no colour of the section; the bar shows" << seen;
    used[match] = true;
  }
  EXPECT_TRUE(Near(swatches.back(), HudLook::kCardFace)) << "a swatch past the section's colours; the bar shows" << seen;
#endif
}

}  // namespace
