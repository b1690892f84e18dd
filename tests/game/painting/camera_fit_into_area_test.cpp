// Fitting points into a part of the screen: hand-worked cases on a straight camera, and tilted
// cameras checked by projecting through an engine camera placed at the answer.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/painting/camera_fit.h"

namespace facet {
namespace {

std::vector<engine::Vec3> Square(float half) {
  return {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
}

TEST(FitPointsInArea, StraightCameraHandWorkedCases) {
  struct Case {
    const char* what;
    engine::Vec2 screen;
    engine::Rect area;
    engine::Vec3 want;
  };
  // Field of view 90 degrees: at distance d the screen shows d either side of its centre across
  // its height (and d times width / height across its width).
  const Case cases[] = {
      {"whole square screen", {100, 100}, {0, 0, 100, 100}, {0, 0, -1}},
      {"left half: twice as far, shifted so that the square fills that half", {100, 100}, {0, 0, 50, 100}, {1, 0, -2}},
      {"wide screen: the height decides", {200, 100}, {0, 0, 200, 100}, {0, 0, -1}},
      {"upper quarter of a tall screen", {100, 200}, {0, 150, 100, 50}, {0, -3, -4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CameraLens lens;
    lens.fieldOfView = 90.0f;
    lens.screen = c.screen;
    lens.nearClip = 0.01f;
    const engine::Vec3 p = FitPointsInArea(Square(1.0f), lens, c.area);
    EXPECT_NEAR(p.x, c.want.x, 1e-4f);
    EXPECT_NEAR(p.y, c.want.y, 1e-4f);
    EXPECT_NEAR(p.z, c.want.z, 1e-4f);
  }
}

TEST(FitPointsInArea, TiltedCameraSeesEveryPointInsideTheAreaAndFillsItOnOneAxis) {
  struct Case {
    engine::Vec2 screen;
    engine::Rect area;
  };
  const Case cases[] = {
      {{540, 960}, {20, 300, 500, 480}},    // a phone's board between its bars
      {{1280, 720}, {300, 40, 680, 560}},   // between side bars
      {{2560, 1080}, {0, 0, 2560, 1080}},   // the whole of a very wide screen
      {{768, 1024}, {30, 400, 700, 500}},
  };
  // A board of 3 x 2 lying flat (y up), seen from above and in front, tilted 60 degrees down.
  std::vector<engine::Vec3> board;
  for (float x : {-1.5f, 1.5f})
    for (float z : {-1.0f, 1.0f})
      for (float y : {0.0f, 0.1f}) board.push_back({x, y, z});
  const engine::Quat tilt = glm::angleAxis(glm::radians(60.0f), engine::Vec3(1, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
    engine::Runtime rt;
    rt.input().SetScreenSize(c.screen);
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    camera->fieldOfView = 40.0f;
    CameraLens lens{tilt, camera->fieldOfView, c.screen, camera->nearClipPlane};
    camera->transform().SetPositionAndRotation(FitPointsInArea(board, lens, c.area), tilt);
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const engine::Vec3& p : board) {
      const engine::Vec3 s = camera->WorldToScreenPoint(p);
      EXPECT_GT(s.z, camera->nearClipPlane);
      left = std::min(left, s.x);
      right = std::max(right, s.x);
      bottom = std::min(bottom, s.y);
      top = std::max(top, s.y);
    }
    constexpr float kPixel = 0.5f;
    EXPECT_GE(left, c.area.x - kPixel);
    EXPECT_LE(right, c.area.x + c.area.width + kPixel);
    EXPECT_GE(bottom, c.area.y - kPixel);
    EXPECT_LE(top, c.area.y + c.area.height + kPixel);
    // As large as it fits: one axis touches both edges, the other is centred.
    const bool fillsAcross = left - c.area.x < kPixel && c.area.x + c.area.width - right < kPixel;
    const bool fillsUp = bottom - c.area.y < kPixel && c.area.y + c.area.height - top < kPixel;
    EXPECT_TRUE(fillsAcross || fillsUp) << left << " " << right << " " << bottom << " " << top;
    if (!fillsAcross) EXPECT_NEAR(left - c.area.x, c.area.x + c.area.width - right, 1.0f);
  }
}

TEST(FitPointsInArea, NoAreaOrNoPointsAnswerTheCentre) {
  CameraLens lens;
  lens.screen = {100, 100};
  const std::vector<engine::Vec3> points{{1, 2, 3}, {3, 2, 1}};
  const engine::Vec3 p = FitPointsInArea(points, lens, {10, 10, 0, 50});
  EXPECT_NEAR(glm::distance(p, engine::Vec3(2, 2, 2)), 0.0f, 1e-5f);
  EXPECT_EQ(FitPointsInArea({}, lens, {0, 0, 100, 100}), engine::Vec3(0.0f));
}

}  // namespace
}  // namespace facet
