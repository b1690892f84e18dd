// The finished painting's mosaic: where each pixel's diamond lands, in which order, with which
// model and material, one per frame, and what a second build, the skip and the end of the
// component do.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/image/picture.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/preference_store.h"
#include "game/content/canvas_look.h"
#include "game/gallery/diamond_completed_painting.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_tile.h"

namespace facet::testing {
namespace {

using engine::Color;
using engine::Vec3;

/// A picture of w x h pixels, rows given from the bottom: pixel (c, r) = colours[r * w + c].
engine::PicturePtr Picture(int w, int h, const std::vector<Color>& colours) {
  auto p = std::make_shared<engine::Picture>(w, h);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) p->SetPixel(c, r, colours[static_cast<size_t>(r * w + c)]);
  return p;
}

class CompletedPaintingTest : public ::testing::Test {
 protected:
  CompletedPaintingTest() {
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    rt = std::make_unique<engine::Runtime>();
    hud = engine::GameObject::Create("HUD")->AddComponent<DiamondUI>();
    hud->prefab_Diamonds = CanvasLook::DiamondTemplates();
    painting = engine::GameObject::Create("Mosaic")->AddComponent<DiamondCompletedPainting>();
  }
  ~CompletedPaintingTest() override {
    rt.reset();
    DiamondTile::ClearMaterials();
  }

  std::vector<engine::Transform*> Diamonds() const { return painting->transform().children(); }
  static engine::MeshRenderer* Renderer(engine::Transform* t) {
    return t->gameObject().GetComponentInChildren<engine::MeshRenderer>();
  }
  static void ExpectAt(engine::Transform* t, Vec3 p) {
    EXPECT_NEAR(t->localPosition().x, p.x, 1e-5f);
    EXPECT_NEAR(t->localPosition().y, p.y, 1e-5f);
    EXPECT_NEAR(t->localPosition().z, p.z, 1e-5f);
  }

  std::unique_ptr<engine::Runtime> rt;
  DiamondUI* hud = nullptr;
  DiamondCompletedPainting* painting = nullptr;
};

const Color kRed(1, 0, 0, 1);
const Color kBlue(0, 0, 1, 1);
const Color kGreen(0, 1, 0, 1);

TEST_F(CompletedPaintingTest, OnePixelGivesOneDiamondAtTheOrigin) {
  painting->PopulateTiles(Picture(1, 1, {kGreen}));
  ASSERT_EQ(Diamonds().size(), 1u);
  ExpectAt(Diamonds()[0], Vec3(0.0f));
  EXPECT_EQ(Renderer(Diamonds()[0])->material()->color(), kGreen);
  rt->Step();
  EXPECT_FALSE(painting->IsGrowing());
  EXPECT_EQ(painting->PlacedCount(), 1u);
  EXPECT_EQ(Diamonds().size(), 1u);
}

TEST_F(CompletedPaintingTest, TwoByOnePlacesTheRightHandPixelFirstOnePerFrame) {
  painting->PopulateTiles(Picture(2, 1, {kRed, kBlue}));  // left red, right blue
  ASSERT_EQ(Diamonds().size(), 1u);
  ExpectAt(Diamonds()[0], Vec3(-0.5f, 0.0f, 0.0f));
  EXPECT_EQ(Renderer(Diamonds()[0])->material()->color(), kBlue);
  EXPECT_TRUE(painting->IsGrowing());
  rt->Step();
  ASSERT_EQ(Diamonds().size(), 2u);
  ExpectAt(Diamonds()[1], Vec3(0.5f, 0.0f, 0.0f));
  EXPECT_EQ(Renderer(Diamonds()[1])->material()->color(), kRed);
}

TEST_F(CompletedPaintingTest, EveryPixelLandsInColumnOrderFromTheRightEdgeTurnedHalfATurn) {
  // 3 x 2, every pixel its own colour: pixel (c, r) must land at ((w-1)/2 - c, 0, (h-1)/2 - r),
  // columns from the right edge, each column from the bottom row up.
  std::vector<Color> colours;
  for (int i = 0; i < 6; ++i) colours.push_back(Color(0.1f * i, 0.5f, 1.0f - 0.1f * i, 1.0f));
  painting->PopulateTiles(Picture(3, 2, colours));
  for (int i = 0; i < 6; ++i) rt->Step();
  ASSERT_EQ(Diamonds().size(), 6u);
  struct Expected {
    int c, r;
  };
  const Expected order[] = {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const Expected e = order[i];
    ExpectAt(Diamonds()[i], Vec3(1.0f - e.c, 0.0f, 0.5f - e.r));
    EXPECT_EQ(Renderer(Diamonds()[i])->material()->color(), colours[static_cast<size_t>(e.r * 3 + e.c)]);
  }
}

TEST_F(CompletedPaintingTest, TransparentPixelGetsAnOpaqueDiamondOfTheCanvasMaterial) {
  const Color clear(0.2f, 0.4f, 0.6f, 0.0f);
  painting->PopulateTiles(Picture(1, 1, {clear}));
  ASSERT_EQ(Diamonds().size(), 1u);
  const engine::MaterialPtr& m = Renderer(Diamonds()[0])->material();
  EXPECT_EQ(m->color(), Color(0.2f, 0.4f, 0.6f, 1.0f));
  // The canvas's material of the opaque colour, with its glow.
  EXPECT_EQ(m, DiamondTile::GetMaterialForColor(Color(0.2f, 0.4f, 0.6f, 1.0f), nullptr));
  EXPECT_EQ(m->GetColor("_EmissionColor"), Color(0.2f, 0.4f, 0.6f, 1.0f) * 0.2f);
  EXPECT_TRUE(m->enableInstancing());
}

TEST_F(CompletedPaintingTest, PixelsOfOneColourShareModelAndMaterial) {
  // Red, blue / blue, red: two colours in four diamonds, so two materials and one model each.
  painting->PopulateTiles(Picture(2, 2, {kRed, kBlue, kBlue, kRed}));
  for (int i = 0; i < 4; ++i) rt->Step();
  ASSERT_EQ(Diamonds().size(), 4u);
  engine::MeshRenderer* first[2] = {nullptr, nullptr};
  for (engine::Transform* d : Diamonds()) {
    engine::MeshRenderer* r = Renderer(d);
    const int k = r->material()->color() == kRed ? 0 : 1;
    if (!first[k]) {
      first[k] = r;
      continue;
    }
    EXPECT_EQ(r->material(), first[k]->material());
    EXPECT_EQ(r->mesh(), first[k]->mesh());
    EXPECT_EQ(d->gameObject().name, first[k]->gameObject().name);
  }
  EXPECT_EQ(DiamondTile::MaterialCount(), 2u);
  // The same model the HUD hands the canvas for that colour.
  EXPECT_EQ(first[0]->gameObject().name, hud->GetDiamondForColor(kRed).name());
}

TEST_F(CompletedPaintingTest, SecondCallBuildsAlongsideTheFirst) {
  painting->PopulateTiles(Picture(2, 1, {kRed, kBlue}));
  painting->PopulateTiles(Picture(2, 1, {kRed, kBlue}));
  EXPECT_EQ(Diamonds().size(), 2u);  // each routine placed its first diamond
  EXPECT_EQ(painting->TotalCount(), 4u);
  rt->Step();
  ASSERT_EQ(Diamonds().size(), 4u);
  rt->Step();
  EXPECT_FALSE(painting->IsGrowing());
  // Both grids stand on the same places.
  ExpectAt(Diamonds()[0], Vec3(-0.5f, 0, 0));
  ExpectAt(Diamonds()[1], Vec3(-0.5f, 0, 0));
  ExpectAt(Diamonds()[2], Vec3(0.5f, 0, 0));
  ExpectAt(Diamonds()[3], Vec3(0.5f, 0, 0));
}

TEST_F(CompletedPaintingTest, SkipPlacesTheRestAtOnceInTheSameOrder) {
  std::vector<Color> colours(40 * 40, kRed);
  colours[0] = kBlue;  // bottom-left pixel: the first diamond of the last column
  painting->PopulateTiles(Picture(40, 40, colours));
  for (int i = 0; i < 9; ++i) rt->Step();
  EXPECT_EQ(painting->PlacedCount(), 10u);
  painting->FinishGrowth();
  rt->Step();
  EXPECT_EQ(painting->PlacedCount(), 1600u);
  EXPECT_EQ(Diamonds().size(), 1600u);
  EXPECT_FALSE(painting->IsGrowing());
  engine::Transform* blue = Diamonds()[1560];
  EXPECT_EQ(Renderer(blue)->material()->color(), kBlue);
  ExpectAt(blue, Vec3(19.5f, 0.0f, 19.5f));
  // A later build grows one per frame again.
  painting->PopulateTiles(Picture(2, 1, {kRed, kBlue}));
  EXPECT_EQ(painting->PlacedCount(), 1601u);
  rt->Step();
  EXPECT_EQ(painting->PlacedCount(), 1602u);
}

TEST_F(CompletedPaintingTest, GrowthStopsWithTheComponentAndTheDiamondsGoWithItsObject) {
  painting->PopulateTiles(Picture(4, 4, std::vector<Color>(16, kRed)));
  rt->Step();
  painting->SetEnabled(false);
  EXPECT_FALSE(painting->IsGrowing());
  const size_t placed = painting->PlacedCount();
  for (int i = 0; i < 5; ++i) rt->Step();
  EXPECT_EQ(painting->PlacedCount(), placed);
  std::vector<engine::Ref<engine::GameObject>> diamonds;
  for (engine::Transform* d : Diamonds()) diamonds.emplace_back(&d->gameObject());
  engine::GameObject::Destroy(&painting->gameObject());
  rt->Step();
  for (const auto& d : diamonds) EXPECT_FALSE(d.Get());
}

TEST_F(CompletedPaintingTest, ModelsSizedForAnotherSpacingAreScaledToTheMosaicsCells) {
  painting->templateSpacing = CanvasLook::kTileScale;
  painting->PopulateTiles(Picture(1, 1, {kRed}));
  ASSERT_EQ(Diamonds().size(), 1u);
  // On the canvas a diamond spans kDiamondSize of a tile; here it spans as much of a mosaic cell.
  EXPECT_NEAR(Diamonds()[0]->localScale().x, CanvasLook::kDiamondSize * DiamondCompletedPainting::TILE_SCALE, 1e-5f);
}

TEST_F(CompletedPaintingTest, WithoutTheHudNothingIsPlaced) {
  engine::GameObject::Destroy(&hud->gameObject());
  rt->Step();
  engine::LogCapture log;
  painting->PopulateTiles(Picture(2, 2, std::vector<Color>(4, kRed)));
  rt->Step();
  EXPECT_TRUE(Diamonds().empty());
  EXPECT_FALSE(painting->IsGrowing());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The finished painting needs the HUD's diamond models; it stops"));
}

}  // namespace
}  // namespace facet::testing
