/*
 * Checks that a camera's conversions between world, viewport and screen space undo each other,
 * agree with its matrices and give rays that hit what lies under a pixel. The fixture's runtime
 * has a 540 x 960 screen, and MakeCamera places a camera in it. Several tests run over a shared
 * table of poses, and each pass destroys its objects and steps the runtime before the next. The
 * rest cover the choice of main camera and the effect of screen size and rect.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public testing::Test {
 protected:
  CameraTest() : rt(Options()) {}
  // Static because it runs in the constructor's initialiser list, before the fixture's members
  // exist.
  static RuntimeOptions Options() {
    RuntimeOptions o;
    o.screenWidth = 540;
    o.screenHeight = 960;
    return o;
  }
  Camera* MakeCamera(const Vec3& position, const Vec3& euler, bool ortho = false) {
    GameObject* o = GameObject::Create("cam");
    o->transform().SetPosition(position);
    o->transform().SetEulerAngles(euler);
    Camera* c = o->AddComponent<Camera>();
    c->orthographic = ortho;
    c->fieldOfView = 50;
    return c;
  }

  Runtime rt;
};

struct Pose {
  const char* name;
  Vec3 position, euler;
  bool ortho;
  ViewportRect rect;
};
const Pose kPoses[] = {
    {"identity", {0, 0, 0}, {0, 0, 0}, false, {}},
    {"looking down at a slant", {3, 12, -4}, {70, 20, 0}, false, {}},
    {"rolled, in a sub rectangle", {-2, 1, 5}, {10, 200, 30}, false, {0.25f, 0.1f, 0.5f, 0.6f}},
    {"orthographic", {1, 5, 0}, {90, 0, 0}, true, {}},
};

TEST_F(CameraTest, WorldScreenWorldRoundTripsAtSeveralDepths) {
  for (const Pose& p : kPoses) {
    SCOPED_TRACE(p.name);
    Camera* cam = MakeCamera(p.position, p.euler, p.ortho);
    cam->rect = p.rect;
    // The points include the screen's corners, which lie outside the third pose's rectangle (x
    // 135..405, y 96..672). The conversions must extrapolate there instead of clamping: screen x 0
    // becomes viewport x (0 - 135) / 270 = -0.5.
    for (float depth : {0.5f, 10.0f, 250.0f})
      for (Vec2 s : {Vec2(0, 0), Vec2(540, 960), Vec2(123, 700), Vec2(300, 20)}) {
        const Vec3 world = cam->ScreenToWorldPoint(Vec3(s, depth));
        // Depth is the distance along the camera's forward axis.
        EXPECT_NEAR(glm::dot(world - cam->transform().position(), cam->transform().forward()), depth, depth * 1e-4f);
        // The tolerance grows with depth, to half a pixel at depth 250, because float error in the
        // world position grows too.
        ExpectNear(cam->WorldToScreenPoint(world), Vec3(s, depth), 2e-3f * std::max(1.0f, depth));
        const Vec3 vp = cam->WorldToViewportPoint(world);
        ExpectNear(cam->ViewportToWorldPoint(vp), world, 1e-3f * std::max(1.0f, depth));
      }
    GameObject::Destroy(&cam->gameObject());
    rt.Step();
  }
}

TEST_F(CameraTest, MatricesAgreeWithTheConversions) {
  for (const Pose& p : kPoses) {
    SCOPED_TRACE(p.name);
    Camera* cam = MakeCamera(p.position, p.euler, p.ortho);
    cam->rect = p.rect;
    const Mat4 clip = cam->ProjectionMatrix() * cam->ViewMatrix();
    for (Vec3 v : {Vec3(0.2f, 0.7f, 5.0f), Vec3(0.9f, 0.1f, 40.0f), Vec3(0.5f, 0.5f, 1.0f)}) {
      const Vec4 c = clip * Vec4(cam->ViewportToWorldPoint(v), 1.0f);
      // Dividing by w gives -1..1, which is rescaled to the viewport's 0..1: an x of 0.2 comes
      // from -0.6. The viewport is relative to the camera's rect, so the matrices carry no rect
      // offset.
      EXPECT_NEAR(c.x / c.w * 0.5f + 0.5f, v.x, 1e-4f);
      EXPECT_NEAR(c.y / c.w * 0.5f + 0.5f, v.y, 1e-4f);
      EXPECT_GT(c.z / c.w, -1.0f);
      EXPECT_LT(c.z / c.w, 1.0f);
    }
    // The near and far planes map onto the ends of OpenGL's depth range.
    const Vec4 n = clip * Vec4(cam->ViewportToWorldPoint(Vec3(0.5f, 0.5f, cam->nearClipPlane)), 1.0f);
    const Vec4 f = clip * Vec4(cam->ViewportToWorldPoint(Vec3(0.5f, 0.5f, cam->farClipPlane)), 1.0f);
    EXPECT_NEAR(n.z / n.w, -1.0f, 1e-3f);
    EXPECT_NEAR(f.z / f.w, 1.0f, 1e-3f);
    GameObject::Destroy(&cam->gameObject());
    rt.Step();
  }
}

TEST_F(CameraTest, ScreenCentreLiesOnTheForwardAxisAndOriginIsBottomLeft) {
  Camera* cam = MakeCamera(Vec3(1, 2, 3), Vec3(15, 40, 0));
  const Transform& t = cam->transform();
  ExpectNear(cam->ScreenToWorldPoint(Vec3(270, 480, 7)), t.position() + t.forward() * 7.0f, 1e-4f);
  const Ray centre = cam->ScreenPointToRay(Vec2(270, 480));
  ExpectNear(centre.direction, t.forward(), 1e-5f);
  // The ray starts on the near plane, not at the camera's position.
  ExpectNear(centre.origin, t.position() + t.forward() * cam->nearClipPlane, 1e-4f);

  // A point to the camera's left and below it is in the bottom-left quarter of the screen.
  const Vec3 leftBelow = t.position() + t.forward() * 10.0f - t.right() * 2.0f - t.up() * 2.0f;
  const Vec3 s = cam->WorldToScreenPoint(leftBelow);
  EXPECT_LT(s.x, 270.0f);
  EXPECT_LT(s.y, 480.0f);
  EXPECT_NEAR(s.z, 10.0f, 1e-4f);
  // Behind the camera: negative depth.
  EXPECT_LT(cam->WorldToScreenPoint(t.position() - t.forward()).z, 0.0f);
  // Wider field of view: the same point moves towards the centre.
  cam->fieldOfView = 90;
  // The point started left of the centre at x 270, so moving inwards means a larger x.
  EXPECT_GT(cam->WorldToScreenPoint(leftBelow).x, s.x);
}

TEST_F(CameraTest, RayThroughAScreenPointHitsTheBoxDrawnThere) {
  for (const Pose& p : kPoses) {
    SCOPED_TRACE(p.name);
    Camera* cam = MakeCamera(p.position, p.euler, p.ortho);
    cam->rect = p.rect;
    GameObject* target = GameObject::Create("target");
    GameObject* other = GameObject::Create("other");
    // The offset is taken from the rect's corner, so both boxes fall inside the view. In the third
    // pose the target is at (175, 196) and the other box at (295, 496).
    const Vec2 screen(cam->rect.x * 540 + 40, cam->rect.y * 960 + 100);
    target->transform().SetPosition(cam->ScreenToWorldPoint(Vec3(screen, 20)));
    other->transform().SetPosition(cam->ScreenToWorldPoint(Vec3(screen + Vec2(120, 300), 20)));
    target->AddComponent<BoxCollider>(Vec3(0.5f));
    other->AddComponent<BoxCollider>(Vec3(0.5f));
    // No step runs between placing the colliders and casting, so the query has to see them at
    // once.
    const auto hit = Physics().Raycast(cam->ScreenPointToRay(screen));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->gameObject(), target);
    // The hit is on the box's surface, nearer or farther than its centre, but every point along
    // the ray projects to the same pixel.
    EXPECT_NEAR(cam->WorldToScreenPoint(hit->point).x, screen.x, 0.5f);
    GameObject::Destroy(&cam->gameObject());
    GameObject::Destroy(target);
    GameObject::Destroy(other);
    // Without this step, the destroyed camera and boxes could still be there to disturb the next
    // pose.
    rt.Step();
  }
}

TEST_F(CameraTest, MainIsTheFlaggedOneElseTheFirstEnabled) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = MakeCamera(Vec3(0), Vec3(0));
  Camera* b = MakeCamera(Vec3(0), Vec3(0));
  // A higher depth does not cost the first camera its place as main; it only sorts it after the
  // other in allCameras.
  a->depth = 5;
  EXPECT_EQ(Camera::main(), a);
  b->isMain = true;
  EXPECT_EQ(Camera::main(), b);
  // Disabling the component and deactivating its object both take the flagged camera out of the
  // running, while its isMain flag stays set.
  b->SetEnabled(false);
  EXPECT_EQ(Camera::main(), a);
  b->SetEnabled(true);
  b->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), a);
  b->gameObject().SetActive(true);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a}));  // by depth
  GameObject::Destroy(&b->gameObject());
  rt.Step();
  EXPECT_EQ(Camera::main(), a);
}

TEST_F(CameraTest, ScreenSizeAndRectComeFromTheInput) {
  Camera* cam = MakeCamera(Vec3(0), Vec3(0));
  EXPECT_NEAR(cam->aspect(), 540.0f / 960.0f, 1e-6f);
  cam->rect = {0.5f, 0.0f, 0.5f, 0.5f};
  EXPECT_EQ(cam->pixelRect(), Vec4(270, 0, 270, 480));
  // The rect covers x 270..540 and y 0..480, so its centre is (405, 240). That pixel lies on the
  // forward axis, +z for an unrotated camera.
  ExpectNear(cam->ScreenToWorldPoint(Vec3(405, 240, 3)), Vec3(0, 0, 3), 1e-5f);
  // The camera follows a new screen size without being touched. The rect is now 500 x 250 pixels
  // starting at x 500, which gives aspect 2 and centre (750, 125).
  rt.input().SetScreenSize(Vec2(1000, 500));
  EXPECT_NEAR(cam->aspect(), 2.0f, 1e-6f);
  ExpectNear(cam->ScreenToWorldPoint(Vec3(750, 125, 3)), Vec3(0, 0, 3), 1e-5f);
}

}  // namespace
}  // namespace engine
