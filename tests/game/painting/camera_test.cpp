/*
 * Checks the painting camera at two levels. The first group calls its position calculation and
 * zoom directly on a bare runtime, and judges a returned position by moving a second camera there
 * and projecting the area's edges back to pixels. The second group frames sections in the whole
 * game scene, where choosing a section resets the zoom and starts a timed move. Once that move
 * ends, the zoom level places the main camera between a framing bind and a close-up bind.
 */
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/services/ground/debug_controls.h"
#include "tests/game/flow/game_scene_fixture.h"

namespace facet::testing {
namespace {

// Each test gets a fresh runtime holding only the camera under test and the camera it measures
// with, so no level or section influences the numbers.
class CameraFit : public ::testing::Test {
 protected:
  CameraFit() {
    // The preferences live in memory and are installed before the runtime and its objects exist,
    // so saved settings cannot reach a test.
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    rt = std::make_unique<engine::Runtime>();
    cam = engine::GameObject::Create("Game Camera")->AddComponent<DiamondCamera>();
    raycast = engine::GameObject::Create("Raycast")->AddComponent<engine::Camera>();
    raycast->fieldOfView = 40.0f;
    raycast->SetEnabled(false);
    cam->camera_Raycast = raycast;
    // Looking straight down, screen-up towards -z.
    const glm::mat3 m(engine::Vec3(-1, 0, 0), engine::Vec3(0, 0, -1), engine::Vec3(0, -1, 0));
    raycast->transform().SetRotation(glm::quat_cast(m));
  }
  // Leaves the raycast camera at pos with its rotation unchanged. Pixel y grows upwards: the top
  // edge of the screen is its height, the bottom edge 0.
  engine::Vec3 ScreenFrom(const engine::Vec3& pos, const engine::Vec3& world) {
    raycast->transform().SetPosition(pos);
    return raycast->WorldToScreenPoint(world);
  }
  std::unique_ptr<engine::Runtime> rt;
  DiamondCamera* cam = nullptr;
  engine::Camera* raycast = nullptr;
};

TEST_F(CameraFit, WideAreaFillsTheScreenWidth) {
  // The area is 6 wide and 1 tall. Screen-right is -x in this view, so the left edge is the point
  // with the larger x: l is (4, 0, 2) and r is (-2, 0, 2).
  const engine::Vec3 c(1, 0, 2), l = c + engine::Vec3(3, 0, 0), r = c - engine::Vec3(3, 0, 0);
  const engine::Vec3 top = c - engine::Vec3(0, 0, 0.5f), bottom = c + engine::Vec3(0, 0, 0.5f);
  const engine::Vec3 p = cam->GetPositionFor(l, r, c, top, bottom);
  EXPECT_EQ(p, cam->GetPositionFor(l, r, c));  // on a portrait screen the width decides
  EXPECT_NEAR(p.x, c.x, 1e-4f);
  EXPECT_NEAR(p.z, c.z, 1e-4f);
  EXPECT_GT(p.y, c.y);
  const float w = rt->input().screenSize().x;
  EXPECT_NEAR(ScreenFrom(p, l).x, 0.0f, 0.5f);
  EXPECT_NEAR(ScreenFrom(p, r).x, w, 0.5f);
}

TEST_F(CameraFit, TallAreaFillsTheScreenHeight) {
  const engine::Vec3 c(0, 0, 0), l = engine::Vec3(0.5f, 0, 0), r = engine::Vec3(-0.5f, 0, 0);
  const engine::Vec3 top(0, 0, -4), bottom(0, 0, 4);
  const engine::Vec3 p = cam->GetPositionFor(l, r, c, top, bottom);
  // The area is 1 wide and 8 tall, so a fit by width alone would stand too close; top and bottom
  // have to push the camera further back.
  EXPECT_GT(glm::distance(p, c), glm::distance(cam->GetPositionFor(l, r, c), c));
  const float h = rt->input().screenSize().y;
  EXPECT_NEAR(ScreenFrom(p, top).y, h, 0.5f);
  EXPECT_NEAR(ScreenFrom(p, bottom).y, 0.0f, 0.5f);
}

// An area without extent needs no distance, so the answer is the centre itself.
TEST_F(CameraFit, CoincidingBindsPlaceTheCameraOnTheCentre) {
  const engine::Vec3 c(2, 1, 3);
  EXPECT_NEAR(glm::distance(cam->GetPositionFor(c, c, c), c), 0.0f, 1e-5f);
}

TEST_F(CameraFit, ZoomStaysWithinZeroAndOne) {
  // Each amount is multiplied by zoomPower before clamping: 0.1 gives 0.3, 50 stops at 1, -0.1
  // then gives 0.7, and -50 stops at 0.
  cam->zoomPower = 3.0f;
  cam->HandleZoom(0.1f, engine::Vec3(0.0f));
  EXPECT_NEAR(cam->currentZoomLevel, 0.3f, 1e-6f);
  cam->HandleZoom(50.0f, engine::Vec3(0.0f));
  EXPECT_EQ(cam->currentZoomLevel, 1.0f);
  cam->HandleZoom(-0.1f, engine::Vec3(0.0f));
  EXPECT_NEAR(cam->currentZoomLevel, 0.7f, 1e-6f);
  cam->HandleZoom(-50.0f, engine::Vec3(0.0f));
  EXPECT_EQ(cam->currentZoomLevel, 0.0f);
}

// Framing involves the canvas, the tool and the game manager together, hence the full scene.
class GameCamera : public GameSceneTest {};

TEST_F(GameCamera, SectionFramingMovesTheToolAndTheZoomBlendsTowardsTheCloseUp) {
  AddLevel(PictureOf(16, 8, [](int x, int) { return x < 8 ? kRed : kBlue; }, "two"));
  Start();
  engine::Transform* main = &engine::Camera::main()->transform();
  // Pinching while the whole canvas is framed changes nothing visible.
  const engine::Vec3 whole = main->position();
  camera->HandleZoom(1.0f, engine::Vec3(0.0f));
  rt->Step();
  EXPECT_EQ(main->position(), whole);

  DiamondSection* s = canvas->sections[1];
  // Cleared first, so that finding it true below proves that framing set it.
  tool->firstInput = false;
  game->SetCurrentSection(s);
  EXPECT_EQ(camera->currentZoomLevel, 0.0f);
  EXPECT_TRUE(camera->isMoving);
  EXPECT_TRUE(tool->firstInput);
  // Slightly longer than the camera's 1.5 s move.
  StepSeconds(1.6f);
  EXPECT_FALSE(camera->isMoving);
  EXPECT_NEAR(glm::distance(main->position(), camera->bind_MainCamera->position()), 0.0f, 1e-4f);
  // Tutorial not shown yet: the tool goes to the section's centre at its own height.
  const engine::Bounds box = s->GetDimensions(s->tileScale);
  EXPECT_NEAR(tool->transform().position().x, box.center.x, 1e-4f);
  EXPECT_NEAR(tool->transform().position().z, box.center.z, 1e-4f);

  // The request clamps to level 1, and a single step is enough to reach the close-up because no
  // move is running.
  camera->HandleZoom(10.0f, engine::Vec3(0.0f));
  rt->Step();
  EXPECT_NEAR(glm::distance(main->position(), camera->bind_AlternateCamera->position()), 0.0f, 1e-4f);
  // The development keys step the zoom (in runs with the debug controls).
  rt->Get<DebugControls>().enabled = true;
  rt->input().InjectKey(engine::Key::Y, true);
  rt->Step();
  EXPECT_NEAR(camera->currentZoomLevel, 1.0f - 0.1f * camera->zoomPower, 1e-5f);
}

TEST_F(GameCamera, AfterTheTutorialTheToolGoesBelowTheSectionByOneTile) {
  // Set before the section is framed, as the flag decides where framing puts the tool.
  DiamondData::SetHasShownTutorial(true);
  AddLevel(PictureOf(16, 8, [](int x, int) { return x < 8 ? kRed : kBlue; }, "two"));
  Start();
  DiamondSection* s = canvas->sections[0];
  game->SetCurrentSection(s);
  StepSeconds(1.6f);
  engine::Vec3 l, r, c, t, b;
  s->GetCameraBinds(l, r, c, t, b);
  const engine::Vec3 p = (l + r) * 0.5f;
  EXPECT_NEAR(glm::distance(tool->transform().position(), engine::Vec3(p.x, p.y, p.z + s->tileScale)), 0.0f, 1e-4f);
}

TEST_F(GameCamera, ZoomBlendWaitsForAFramingMoveToArrive) {
  AddLevel(PictureOf(16, 8, [](int x, int) { return x < 8 ? kRed : kBlue; }, "two"));
  Start();
  engine::Transform* main = &engine::Camera::main()->transform();
  game->SetCurrentSection(canvas->sections[0]);
  StepSeconds(1.6f);
  // A second framing begins with the zoom wanted at the close-up: while the move runs the camera
  // follows the move, not the blend.
  game->SetCurrentSection(canvas->sections[1]);
  // Has to follow SetCurrentSection, which puts the zoom level back to 0 and would discard an
  // earlier request.
  camera->HandleZoom(10.0f, engine::Vec3(0.0f));
  const engine::Vec3 start = main->position();
  StepSeconds(0.5f);
  // The checks below only mean something mid-move, 0.5 s in; the later 1.1 s brings the total to
  // 1.6 s, past its end.
  ASSERT_TRUE(camera->isMoving);
  const engine::Vec3 target = camera->bind_MainCamera->position();
  const float travelled = glm::distance(start, main->position());
  EXPECT_GT(travelled, 0.0f);
  EXPECT_LT(travelled, glm::distance(start, target));
  EXPECT_GT(glm::distance(main->position(), camera->bind_AlternateCamera->position()), 1e-3f);
  // Arrived: now the blend takes the camera to the close-up at once.
  StepSeconds(1.1f);
  EXPECT_FALSE(camera->isMoving);
  EXPECT_NEAR(glm::distance(main->position(), camera->bind_AlternateCamera->position()), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace facet::testing
