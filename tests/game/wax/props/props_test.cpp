// The frame, the ink and the figure's props: fitting with the quarter turn for pictures that are
// not wider than tall, snapping and the curve of an insertion; the marbled ink's determinism and
// its strokes' bounds; the pose number and the rag doll's stop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_renderer.h"
#include "game/wax/props/ink.h"
#include "game/wax/props/picture_frame.h"
#include "game/wax/props/poses.h"
#include "game/wax/props/rag_doll.h"

namespace facet::testing {
namespace {

using engine::Vec2;
using engine::Vec3;

/// The frame body's turn about its forward axis, in degrees 0..360.
float Turn(const engine::Transform& body) {
  const Vec3 right = body.localRotation() * Vec3(1.0f, 0.0f, 0.0f);
  float degrees = glm::degrees(std::atan2(right.y, right.x));
  if (degrees < -0.5f) degrees += 360.0f;
  return degrees;
}

class FrameTest : public ::testing::Test {
 protected:
  FrameTest() {
    rt = std::make_unique<engine::Runtime>();
    engine::GameObject* o = engine::GameObject::Create("Frame");
    o->transform().SetPosition(Vec3(1.0f, 2.0f, 3.0f));
    body = &engine::GameObject::Create("Body", &o->transform())->transform();
    target = &engine::GameObject::Create("Target")->transform();
    target->SetRotation(engine::QuatFromEulerDegrees(Vec3(0.0f, 0.0f, 10.0f)));
    frame = o->AddComponent<PictureFrame>();
    frame->targetTransform = target;
    frame->frame = body;
    frame->margin = 0.5f;
    frame->frameSize = Vec2(4.0f, 3.0f);
    frame->duration = 1.0f;
    frame->Awake();  // the fields were set after the component woke
  }
  engine::Transform* Picture(Vec3 scale) {
    engine::Transform* p = &engine::GameObject::Create("Picture")->transform();
    p->SetLocalScale(scale);
    return p;
  }

  std::unique_ptr<engine::Runtime> rt;
  PictureFrame* frame = nullptr;
  engine::Transform* body = nullptr;
  engine::Transform* target = nullptr;
};

TEST_F(FrameTest, PicturesNotWiderThanTallTurnTheFrameAQuarterEachTime) {
  struct Case {
    Vec2 size;
    float turnAfter;
  } sequence[] = {
      {{3.0f, 4.0f}, 90.0f},   // portrait: a quarter turn
      {{2.0f, 5.0f}, 180.0f},  // a second portrait: another
      {{5.0f, 4.0f}, 180.0f},  // landscape: none
      {{4.0f, 4.0f}, 270.0f},  // square counts as not wider than tall
  };
  for (const Case& c : sequence) {
    frame->SnapPicture(c.size, Picture(Vec3(1.0f)));
    EXPECT_NEAR(Turn(*body), c.turnAfter, 0.01f) << c.size.x << "x" << c.size.y;
  }
}

TEST_F(FrameTest, SnapPutsThePictureAtTheTargetScaledToTheFrameWidthLessTheMargin) {
  engine::Transform* picture = Picture(Vec3(0.8f, 0.6f, 1.0f));
  frame->SnapPicture(Vec2(8.0f, 6.0f), picture);
  // 4 x (1 - 0.5) / 8 = 0.25.
  EXPECT_NEAR(target->localScale().x, 0.25f, 1e-6f);
  EXPECT_EQ(target->position(), Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(picture->position(), Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_NEAR(glm::dot(picture->rotation(), target->rotation()), 1.0f, 1e-5f);
  EXPECT_NEAR(picture->localScale().x, 0.2f, 1e-6f);
  EXPECT_NEAR(picture->localScale().y, 0.15f, 1e-6f);
  // A second fit sizes the target afresh instead of shrinking it again.
  frame->SnapPicture(Vec2(8.0f, 6.0f), Picture(Vec3(1.0f)));
  EXPECT_NEAR(target->localScale().x, 0.25f, 1e-6f);
}

TEST_F(FrameTest, FittingScalesByThePicturesLargerSideAndThePictureTakesTheTargetsWidthScale) {
  // A target that rests wider than it is tall (2, 1, 1): each fit multiplies that rest scale by
  // 4 x (1 - 0.5) / the larger side; a snapped picture is scaled by the target's x, an inserted
  // one glides to that scale.
  target->SetLocalScale(Vec3(2.0f, 1.0f, 1.0f));
  frame->Awake();  // takes the target's rest scale
  frame->animationCurve = engine::FloatCurve::Linear(0.0f, 1.0f);
  struct Case {
    Vec2 size;
    float k;  ///< 2 / the larger side
  } cases[] = {{{8.0f, 6.0f}, 0.25f}, {{3.0f, 4.0f}, 0.5f}, {{5.0f, 5.0f}, 0.4f}, {{1.0f, 0.5f}, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.x) + "x" + std::to_string(c.size.y));
    engine::Transform* snapped = Picture(Vec3(0.8f, 0.6f, 1.0f));
    frame->SnapPicture(c.size, snapped);
    EXPECT_LT(glm::distance(target->localScale(), Vec3(2.0f * c.k, c.k, c.k)), 1e-5f);
    EXPECT_LT(glm::distance(snapped->localScale(), Vec3(0.8f, 0.6f, 1.0f) * (2.0f * c.k)), 1e-5f);

    engine::Transform* inserted = Picture(Vec3(0.5f, 0.5f, 1.0f));
    frame->InsertPicture(c.size, inserted);
    float elapsed = 0.0f;
    for (int i = 0; i < 10; ++i) {
      rt->Step();
      elapsed += rt->time().deltaTime;
    }
    const float blend = elapsed / 1.0f;  // linear curve over the 1 s glide
    EXPECT_NEAR(inserted->localScale().x, 0.5f + (0.5f * 2.0f * c.k - 0.5f) * blend, 1e-4f);
    EXPECT_NEAR(inserted->localScale().z, 1.0f + (2.0f * c.k - 1.0f) * blend, 1e-4f);
    for (int i = 0; i < 30; ++i) rt->Step();
  }
}

TEST_F(FrameTest, InsertGlidesAlongTheCurveAndStopsWithoutAFinalSnap) {
  engine::LogCapture log;
  frame->animationCurve = engine::FloatCurve::Linear(0.0f, 1.0f);
  engine::Transform* picture = Picture(Vec3(1.0f));
  picture->SetPosition(Vec3(1.0f, -8.0f, 3.0f));
  frame->InsertPicture(Vec2(1.0f, 0.5f), picture);  // target scale 4 x 0.5 / 1 = 2
  EXPECT_TRUE(log.Contains("Coroutine started"));
  // Frame by frame the picture follows the curve: c = elapsed / duration.
  float elapsed = 0.0f;
  for (int i = 0; i < 15; ++i) {
    EXPECT_NEAR(picture->position().y, -8.0f + 10.0f * elapsed, 1e-4f) << i;
    EXPECT_NEAR(picture->localScale().x, 1.0f + elapsed, 1e-4f) << i;
    rt->Step();
    elapsed += rt->time().deltaTime;
  }
  for (int i = 0; i < 40; ++i) rt->Step();
  // It ends at the last blended pose, short of the target.
  EXPECT_LT(picture->position().y, 2.0f);
  EXPECT_GT(picture->position().y, 1.0f);
  EXPECT_LT(picture->localScale().x, 2.0f);
  // A destroyed picture ends the glide quietly.
  engine::Transform* gone = Picture(Vec3(1.0f));
  frame->InsertPicture(Vec2(1.0f, 0.5f), gone);
  engine::GameObject::Destroy(&gone->gameObject());
  for (int i = 0; i < 5; ++i) rt->Step();
}

TEST(InkTest, SeededStreamsGiveTheSameSheetTwiceAndAnotherSeedADifferentOne) {
  engine::Random a(7), b(7), c(8);
  const engine::PicturePtr first = PaintMarbledInk(64, 48, a);
  const engine::PicturePtr second = PaintMarbledInk(64, 48, b);
  const engine::PicturePtr other = PaintMarbledInk(64, 48, c);
  ASSERT_EQ(first->Width(), 64);
  ASSERT_EQ(first->Height(), 48);
  EXPECT_EQ(first->GetPixels(), second->GetPixels());
  EXPECT_NE(first->GetPixels(), other->GetPixels());
  // Marbled: neither white all over nor one colour.
  int white = 0;
  for (const engine::Color& p : first->GetPixels()) white += p == engine::Color::White();
  EXPECT_GT(white, 0);
  EXPECT_LT(white, 64 * 48);
  // Degenerate sizes give an empty sheet rather than a fault.
  EXPECT_TRUE(PaintMarbledInk(0, 10, a)->Empty());
}

TEST(InkTest, EdgeDropsAreLargeAndOneInTenOtherPixelsGetsASmallOne) {
  // On a 200 x 200 sheet the 39,601 pixels off the first row and column each get a drop with a
  // chance of 0.1: at a fixed seed their share lies within 0.1 +- 0.0045 (three standard
  // deviations of the binomial share). The first row and column carry 50 to 1024 units each.
  engine::Random random(5);
  InkSheet sheet(200, 200);
  DropInk(sheet, random);
  int inner = 0, dropped = 0;
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) {
      const float amount = sheet.amounts[sheet.Index(x, y)];
      if (x == 0 || y == 0) {
        ASSERT_GE(amount, 20.0f) << x << "," << y;  // an edge drop, perhaps overlaid by a scattered one
        ASSERT_LE(amount, 1024.0f);
        continue;
      }
      ++inner;
      if (amount == 0.0f) {
        ASSERT_EQ(sheet.pixels[sheet.Index(x, y)], engine::Color::White());
        continue;
      }
      ++dropped;
      ASSERT_GE(amount, 20.0f) << x << "," << y;
      ASSERT_LT(amount, 50.0f) << x << "," << y;
    }
  }
  EXPECT_NEAR(static_cast<double>(dropped) / inner, 0.1, 0.0045) << dropped << " of " << inner;
  // Edge drops that no scattered drop replaced lie above 50.
  int large = 0;
  for (int y = 0; y < sheet.height; ++y) large += sheet.amounts[sheet.Index(0, y)] >= 50.0f;
  EXPECT_GE(large, 170) << "about nine in ten of the first column keep their large drop";
}

TEST(InkTest, APalettesColoursAreTheOnlyInksOnTheSheet) {
  // Red and blue drops on white: every pixel is a mix a·white + b·red + c·blue (a + b + c = 1),
  // so its green is the white share and red + blue - green = 1.
  engine::Random random(11);
  const engine::PicturePtr sheet =
      PaintMarbledInk(96, 96, random, {engine::Color(1, 0, 0, 1), engine::Color(0, 0, 1, 1)});
  int inked = 0;
  for (const engine::Color& p : sheet->GetPixels()) {
    ASSERT_NEAR(p.r + p.b - p.g, 1.0f, 0.02f) << p.r << " " << p.g << " " << p.b;
    inked += p.g < 0.5f;
  }
  EXPECT_GT(inked, 96 * 96 / 4) << "the inks cover much of the sheet";
}

TEST(InkTest, StrokesStayInsideStopBeforeTheirEndAndRunDry) {
  struct Case {
    Vec2 from, to;
    float startInk;
    int visited;
  } cases[] = {
      {{0, 0}, {10, 0}, 1000.0f, 10},    // stops at its end, which it does not paint
      {{5, 5}, {30, 5}, 1000.0f, 5},     // leaves the 10 x 10 sheet at x = 10
      {{2, 2}, {2, -40}, 1000.0f, 3},    // downwards out of the sheet
      {{0, 0}, {9, 9}, 1000.0f, 9},      // the diagonal, each pixel once
      {{0, 3}, {9, 3}, 4.0f, 2},         // 2 carried units: two pixels
      {{0, 3}, {9, 3}, 0.5f, 1},         // a drop below 1 carries nothing
      {{-1, 3}, {9, 3}, 1000.0f, 0},     // starting outside paints nothing
  };
  for (const Case& c : cases) {
    InkSheet sheet(10, 10);
    const engine::Color ink(0.2f, 0.4f, 0.6f, 1.0f);
    const int start = sheet.Index(std::max(0, static_cast<int>(c.from.x)), static_cast<int>(c.from.y));
    sheet.amounts[start] = c.startInk;
    sheet.pixels[start] = ink;
    EXPECT_EQ(InkBrushStroke(sheet, c.from, c.to), c.visited) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    EXPECT_EQ(sheet.pixels.size(), 100u);
  }
  // The carried colour is laid down along the way, fading as the ink runs out.
  InkSheet sheet(10, 1);
  sheet.amounts[0] = 8.0f;
  sheet.pixels[0] = engine::Color::Black();
  InkBrushStroke(sheet, Vec2(0, 0), Vec2(9, 0));
  EXPECT_EQ(sheet.pixels[0], engine::Color::Black());
  EXPECT_LT(sheet.pixels[1].r, sheet.pixels[2].r);
  EXPECT_FLOAT_EQ(sheet.amounts[0], 4.0f);  // half the drop stays
}

TEST(InkTest, AStrokePicksUpEachDropsColourByItsShareOfTheInkAndLaysItDownFading) {
  // A black drop of 8 at x = 0 and a red one of 4 at x = 3 on a white row, stroked from 0 to 9.
  // Carried ink s, strength f, carried colour C, worked out pixel by pixel:
  //   x 0: s = 4, C black, laid black; s 3, f 1 - 1/3
  //   x 1: white under 2/3 of black; s 2, f 1/6
  //   x 2: white under 1/6 of black; s 1, f -5/6
  //   x 3: s = 1 + 2 = 3, C = red + (black - red) 3/7 = (4/7, 0, 0), f 1: laid C; s 2, f 1/2
  //   x 4: white half way to C; s 1, f -1/2
  //   x 5: white (f below 0); s 0: dry, the stroke ends.
  InkSheet sheet(10, 1);
  sheet.amounts[0] = 8.0f;
  sheet.pixels[0] = engine::Color::Black();
  sheet.amounts[3] = 4.0f;
  sheet.pixels[3] = engine::Color(1, 0, 0, 1);
  EXPECT_EQ(InkBrushStroke(sheet, Vec2(0, 0), Vec2(9, 0)), 6);
  const float third = 1.0f / 3.0f, red = 4.0f / 7.0f;
  const engine::Color want[] = {{0, 0, 0, 1},
                                {third, third, third, 1},
                                {5.0f / 6.0f, 5.0f / 6.0f, 5.0f / 6.0f, 1},
                                {red, 0, 0, 1},
                                {(1.0f + red) / 2.0f, 0.5f, 0.5f, 1},
                                {1, 1, 1, 1}};
  for (int x = 0; x < 10; ++x) {
    const engine::Color w = x < 6 ? want[x] : engine::Color::White();
    const engine::Color& got = sheet.pixels[static_cast<size_t>(x)];
    EXPECT_NEAR(got.r, w.r, 1e-5f) << x;
    EXPECT_NEAR(got.g, w.g, 1e-5f) << x;
    EXPECT_NEAR(got.b, w.b, 1e-5f) << x;
  }
  EXPECT_FLOAT_EQ(sheet.amounts[0], 4.0f);
  EXPECT_FLOAT_EQ(sheet.amounts[3], 2.0f);
}

TEST(InkTest, TheComponentShowsItsSheetOnTheFirstRendererUnderIt) {
  engine::Runtime rt;
  engine::GameObject* o = engine::GameObject::Create("Ink");
  auto material = engine::Material::Create(engine::ShaderKind::Unlit, "shared");
  engine::GameObject* sheet = engine::GameObject::Create("Sheet", &o->transform());
  sheet->AddComponent<engine::MeshRenderer>(engine::Mesh::CreateQuad(), material);
  engine::GameObject::Create("Card", &o->transform())->AddComponent<engine::MeshRenderer>(engine::Mesh::CreateQuad(), material);
  Ink* ink = o->AddComponent<Ink>();
  ink->width = 32;
  ink->height = 16;
  rt.Step();
  ASSERT_TRUE(ink->texture());
  EXPECT_EQ(ink->texture()->Width(), 32);
  EXPECT_EQ(sheet->GetComponent<engine::MeshRenderer>()->material()->mainTexture(), ink->texture());
  EXPECT_EQ(material->mainTexture(), nullptr);  // the shared material is left alone
}

TEST(FigureTest, PosesKeepANumberUpToTwelveAndPickOneToElevenOtherwise) {
  struct Case {
    int given;
    int lo, hi;
  } cases[] = {{0, 1, 11}, {-3, 1, 11}, {13, 1, 11}, {12, 12, 12}, {1, 1, 1}, {7, 7, 7}};
  std::set<int> picked;  // every number a pick can give comes up over the seeds
  for (const Case& c : cases) {
    const uint64_t seeds = c.lo == c.hi ? 20 : 60;
    for (uint64_t seed = 1; seed <= seeds; ++seed) {
      engine::RuntimeOptions options;
      options.seed = seed;
      engine::Runtime rt(std::move(options));
      auto controller = std::make_shared<engine::AnimatorController>();
      controller->AddInt("pose", 0);
      engine::GameObject* o = engine::GameObject::Create("Figure");
      auto* animator = o->AddComponent<engine::Animator>(controller);
      o->AddComponent<poses>()->pose = c.given;
      rt.Step();
      const int pose = animator->GetInteger("pose");
      EXPECT_GE(pose, c.lo) << c.given;
      EXPECT_LE(pose, c.hi) << c.given;
      EXPECT_EQ(o->GetComponent<poses>()->pose, pose);
      if (c.lo != c.hi) picked.insert(pose);
    }
  }
  EXPECT_EQ(picked, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(FigureTest, RagDollStopsTheAnimationAfterOneToFourSecondsAndGoesLimp) {
  engine::Runtime rt;
  engine::GameObject* o = engine::GameObject::Create("Figure");
  auto* animator = o->AddComponent<engine::Animator>(std::make_shared<engine::AnimatorController>());
  auto* doll = o->AddComponent<RagDoll>();
  rt.Step();
  const float delay = doll->delay();
  EXPECT_GE(delay, 1.0f);
  EXPECT_LE(delay, 4.0f);
  float time = rt.time().deltaTime;
  while (time + rt.time().deltaTime < delay - 1e-3f) {
    rt.Step();
    time += rt.time().deltaTime;
    ASSERT_TRUE(animator->enabled()) << time;
  }
  for (int i = 0; i < 3; ++i) rt.Step();
  EXPECT_FALSE(animator->enabled());
  EXPECT_TRUE(doll->stopped());
  ASSERT_TRUE(doll->body());
  EXPECT_EQ(doll->body()->pointCount(), 0u) << "no limbs were given";
}

}  // namespace
}  // namespace facet::testing
