// The nail reshaper: the blend through two or three target shapes, the push multipliers, the
// hand-over to auto-completion with its single Finished, and the pull-back after a fast push,
// driven through a camera, a mesh collider and injected pointer input.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/wax/props/shapes_morpher.h"

namespace facet::testing {
namespace {

using engine::Vec2;
using engine::Vec3;

/// A flat square grid in the XZ plane (side 2, centred on the origin, facing +y), lifted by `y`
/// and stretched along x by `stretch`.
engine::MeshPtr Grid(int n, float y, float stretch = 1.0f) {
  auto mesh = std::make_shared<engine::Mesh>("grid");
  std::vector<Vec3> v;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      v.emplace_back((-1.0f + 2.0f * i / (n - 1)) * stretch, y, -1.0f + 2.0f * j / (n - 1));
  std::vector<uint32_t> idx;
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      const uint32_t a = static_cast<uint32_t>(j * n + i), b = a + static_cast<uint32_t>(n);
      idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  mesh->SetVertices(std::move(v));
  mesh->SetIndices(std::move(idx));
  return mesh;
}

class MorpherTest : public ::testing::Test {
 protected:
  MorpherTest() {
    rt = std::make_unique<engine::Runtime>();
    ShapesMorpher::Spawned.RemoveAllListeners();
    ShapesMorpher::ProgressChanged.RemoveAllListeners();
    ShapesMorpher::Finished.RemoveAllListeners();
    // A camera straight above the origin looking down, so that screen points map onto the grid.
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    camera = cam->AddComponent<engine::Camera>();
    camera->isMain = true;
    camera->orthographic = true;
    camera->orthographicSize = 2.0f;
    cam->transform().SetPosition(Vec3(0.0f, 5.0f, 0.0f));
    cam->transform().LookAt(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f));
  }
  ~MorpherTest() override {
    ShapesMorpher::Spawned.RemoveAllListeners();
    ShapesMorpher::ProgressChanged.RemoveAllListeners();
    ShapesMorpher::Finished.RemoveAllListeners();
  }

  /// A morpher over `shapes` (its mesh starts as the first), with a collider; started.
  ShapesMorpher* Make(std::vector<engine::MeshPtr> shapes) {
    engine::GameObject* o = engine::GameObject::Create("Nail");
    o->AddComponent<engine::MeshRenderer>(shapes.front()->Clone());
    o->AddComponent<engine::MeshCollider>()->SetMesh(*shapes.front());
    point = engine::GameObject::Create("Point");
    auto* m = o->AddComponent<ShapesMorpher>();
    m->_interpolatedMeshes = std::move(shapes);
    m->_toolRaycastPoint = &point->transform();
    m->_falloffRadius = 10.0f;  // every vertex feels every push fully
    m->_falloffCurve = engine::FloatCurve::Constant(1.0f);
    m->_horizontalStrength = m->_verticalStrength = 0.01f;
    m->_horizontalFlow = m->_verticalFlow = 0.00002f;
    rt->Step();
    return m;
  }
  void SetAll(ShapesMorpher* m, Vec3 progress) {
    for (auto& [k, p] : m->_pointsNormalizedPos) p = progress;
  }
  Vec2 Screen(Vec3 world) const {
    const Vec3 s = camera->WorldToScreenPoint(world);
    return Vec2(s.x, s.y);
  }

  std::unique_ptr<engine::Runtime> rt;
  engine::Camera* camera = nullptr;
  engine::GameObject* point = nullptr;
};

TEST_F(MorpherTest, EachCoordinateBlendsByItsOwnProgressThroughTwoOrThreeShapes) {
  struct Case {
    int shapes;
    Vec3 progress;
    Vec3 expected;  // the blended position of vertex 0, whose shapes lie at y = 0, 1, (2)
  } cases[] = {
      // Two shapes blend directly, per coordinate.
      {2, {0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, -1.0f}},
      {2, {0.5f, 0.25f, 1.0f}, {-1.5f, 0.25f, -1.0f}},
      // Three: the first half of the progress runs to the middle shape, the second half beyond.
      {3, {0.5f, 0.5f, 0.5f}, {-2.0f, 1.0f, -1.0f}},
      {3, {0.25f, 0.75f, 1.0f}, {-1.5f, 1.5f, -1.0f}},
      {3, {1.0f, 1.0f, 1.0f}, {-3.0f, 2.0f, -1.0f}},
  };
  for (const Case& c : cases) {
    std::vector<engine::MeshPtr> shapes = {Grid(3, 0.0f, 1.0f), Grid(3, 1.0f, 2.0f)};
    if (c.shapes == 3) shapes.push_back(Grid(3, 2.0f, 3.0f));
    ShapesMorpher* m = Make(shapes);
    ASSERT_TRUE(m->ready());
    SetAll(m, c.progress);
    m->MovePoints(Vec3(0.0f), 0.0f, 0.0f, 0.0f, ShapesMorpher::MoveMode::Push);  // rebuilds, moves nothing
    const Vec3 got = m->morphedMesh()->vertices()[0];
    EXPECT_NEAR(got.x, c.expected.x, 1e-5f) << c.shapes << " shapes";
    EXPECT_NEAR(got.y, c.expected.y, 1e-5f) << c.shapes << " shapes";
    EXPECT_NEAR(got.z, c.expected.z, 1e-5f) << c.shapes << " shapes";
    engine::GameObject::Destroy(&m->gameObject());
    rt->Step();
  }
}

TEST_F(MorpherTest, VerticesThatMoveLeastGetTheLargestPushAndEvenShapesDoNotBreakIt) {
  // Stretching along x moves the middle column not at all and the outer columns most.
  ShapesMorpher* m = Make({Grid(3, 0.0f, 1.0f), Grid(3, 0.0f, 2.0f)});
  EXPECT_FLOAT_EQ(m->_distanceToStrength[1], 5.0f);  // middle column
  EXPECT_FLOAT_EQ(m->_distanceToStrength[0], 1.0f);
  EXPECT_FLOAT_EQ(m->_distanceToStrength[2], 1.0f);
  // Every vertex moving alike leaves no spread to divide by: all get the largest push.
  ShapesMorpher* even = Make({Grid(3, 0.0f), Grid(3, 1.0f)});
  for (const auto& [k, s] : even->_distanceToStrength) EXPECT_FLOAT_EQ(s, 5.0f) << k;
  // A target of another vertex count is refused.
  engine::LogCapture log;
  ShapesMorpher* wrong = Make({Grid(3, 0.0f), Grid(4, 1.0f)});
  EXPECT_FALSE(wrong->ready());
  EXPECT_TRUE(log.ContainsFragment("does not have the mesh's 9 vertices"));
}

TEST_F(MorpherTest, NinetyPercentHandsOverToAutoCompletionWhichIgnoresTouchesAndFinishesOnce) {
  ShapesMorpher* m = Make({Grid(5, 0.0f), Grid(5, 1.0f), Grid(5, 2.0f)});
  int finished = 0;
  std::vector<float> progress;
  ShapesMorpher::Finished.AddListener([&](ShapesMorpher& who) {
    EXPECT_EQ(&who, m);
    ++finished;
  });
  ShapesMorpher::ProgressChanged.AddListener([&](float p) { progress.push_back(p); });

  SetAll(m, Vec3(0.899f));
  rt->Step();
  EXPECT_FALSE(m->_isAutocompleting);
  SetAll(m, Vec3(0.9001f));
  rt->Step();
  EXPECT_TRUE(m->_isAutocompleting);

  // A touch and a drag now change nothing but the growth by the frame time.
  engine::Input& input = rt->input();
  const Vec3 pointBefore = point->transform().position();
  input.InjectPointerDown(Screen(Vec3(0.5f, 0.0f, 0.5f)));
  for (int i = 0; i < 90; ++i) {
    input.InjectPointerMove(Screen(Vec3(0.5f - 0.01f * i, 0.0f, 0.5f)));
    rt->Step();
  }
  EXPECT_EQ(point->transform().position(), pointBefore);
  EXPECT_FALSE(m->_manipulating);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(m->_finished);
  EXPECT_FLOAT_EQ(m->CalculatePercantage(), 1.0f);
  ASSERT_EQ(progress.size(), 92u);  // one per frame
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  // Every vertex ends at the last shape.
  for (const Vec3& v : m->morphedMesh()->vertices()) EXPECT_NEAR(v.y, 2.0f, 1e-5f);
}

TEST_F(MorpherTest, AFastPushStartsAPullBackThatFadesOverTwoSeconds) {
  struct Case {
    float move;  // world units the touch travels in one frame
    bool pullBack;
  } cases[] = {{0.05f, false}, {0.09f, false}, {0.12f, true}, {0.3f, true}};
  for (const Case& c : cases) {
    ShapesMorpher* m = Make({Grid(5, 0.0f), Grid(5, 1.0f)});
    SetAll(m, Vec3(0.5f));
    engine::Input& input = rt->input();
    input.InjectPointerDown(Screen(Vec3(0.0f, 0.0f, 0.0f)));
    rt->Step();
    EXPECT_TRUE(m->_manipulating);
    input.InjectPointerMove(Screen(Vec3(c.move, 0.0f, 0.0f)));
    rt->Step();
    EXPECT_NEAR(m->_currentManipulateForce, c.move * 3.0f, 1e-3f) << c.move;
    input.InjectPointerUp(Screen(Vec3(c.move, 0.0f, 0.0f)));
    rt->Step();
    EXPECT_EQ(m->_currentManipulateForce, 0.0f);
    if (!c.pullBack) {
      EXPECT_LE(m->_retractionTimer, 0.0f) << c.move;
      const float before = m->CalculatePercantage();
      for (int i = 0; i < 10; ++i) rt->Step();
      EXPECT_FLOAT_EQ(m->CalculatePercantage(), before) << c.move;
    } else {
      // The pull-back lowers the progress by less each frame, and stops after 2 s.
      EXPECT_GT(m->_retractionTimer, 1.8f) << c.move;
      std::vector<float> drops;
      float last = m->CalculatePercantage();
      for (int i = 0; i < 62; ++i) {
        rt->Step();
        drops.push_back(last - m->CalculatePercantage());
        last = m->CalculatePercantage();
      }
      EXPECT_GT(drops.front(), 0.0f) << c.move;
      for (size_t i = 1; i < 55; ++i) EXPECT_LE(drops[i], drops[i - 1] + 1e-6f) << c.move << " frame " << i;
      EXPECT_LE(m->_retractionTimer, 0.0f);
      for (int i = 0; i < 10; ++i) rt->Step();
      EXPECT_FLOAT_EQ(m->CalculatePercantage(), last) << c.move;
    }
    engine::GameObject::Destroy(&m->gameObject());
    rt->Step();
  }
}

TEST_F(MorpherTest, PushesNearTheTouchRaiseProgressAndANewTouchDoesNotJumpFromTheLastOne) {
  ShapesMorpher* m = Make({Grid(5, 0.0f), Grid(5, 1.0f)});
  m->_falloffRadius = 1.0f;
  m->_falloffCurve = engine::FloatCurve::Linear(1.0f, 0.0f);
  engine::Input& input = rt->input();
  input.InjectPointerDown(Screen(Vec3(-0.8f, 0.0f, -0.8f)));
  rt->Step();
  input.InjectPointerMove(Screen(Vec3(-0.75f, 0.0f, -0.8f)));
  rt->Step();
  // The corner near the touch moved; the far corner did not.
  EXPECT_GT(m->_pointsNormalizedPos[0].x, 0.0f);
  EXPECT_EQ(m->_pointsNormalizedPos[24], Vec3(0.0f));
  EXPECT_NEAR(point->transform().position().x, -0.75f, 1e-3f);
  input.InjectPointerUp(Screen(Vec3(-0.75f, 0.0f, -0.8f)));
  rt->Step();
  // A new touch far away starts without a push.
  const float before = m->CalculatePercantage();
  input.InjectPointerDown(Screen(Vec3(0.8f, 0.0f, 0.8f)));
  rt->Step();
  EXPECT_FLOAT_EQ(m->CalculatePercantage(), before);
  EXPECT_LE(m->_retractionTimer, 0.0f);
}

TEST_F(MorpherTest, AutoCompletionStartsWhenTheProgressEqualsItsMark) {
  // A mark whose share is exact in binary: the progress meets it exactly, not just above.
  for (float progress : {0.7499f, 0.75f}) {
    ShapesMorpher* m = Make({Grid(3, 0.0f), Grid(3, 1.0f)});
    m->_autocompletePercentage = 0.75f;
    SetAll(m, Vec3(progress));
    ASSERT_EQ(m->CalculatePercantage(), progress);
    rt->Step();
    EXPECT_EQ(m->_isAutocompleting, progress == 0.75f) << progress;
    engine::GameObject::Destroy(&m->gameObject());
    rt->Step();
  }
}

TEST_F(MorpherTest, HorizontalAndVerticalInfluencesApplyToTheirOwnAxesInThePushAndThePullBack) {
  // Every vertex moves alike between the shapes (push multiplier 5) and feels the touch fully.
  ShapesMorpher* m = Make({Grid(5, 0.0f), Grid(5, 1.0f)});
  m->_horizontalStrength = 0.02f;
  m->_verticalStrength = 0.005f;
  m->_horizontalFlow = 0.0001f;
  m->_verticalFlow = 0.00003f;
  engine::Input& input = rt->input();
  input.InjectPointerDown(Screen(Vec3(0.0f, 0.0f, 0.0f)));
  rt->Step();
  // A push from progress 0: a gain of force x strength 1 x influence x 5 on each axis.
  input.InjectPointerMove(Screen(Vec3(0.05f, 0.0f, 0.0f)));
  rt->Step();
  const float force = m->_currentManipulateForce;
  ASSERT_NEAR(force, 0.15f, 2e-3f);
  ASSERT_LE(m->_retractionTimer, 0.0f);
  for (int k : {0, 12, 24}) {
    const Vec3 p = m->_pointsNormalizedPos[k];
    EXPECT_NEAR(p.x, force * 0.02f * 5.0f, 1e-6f) << k;
    EXPECT_NEAR(p.z, force * 0.02f * 5.0f, 1e-6f) << k;
    EXPECT_NEAR(p.y, force * 0.005f * 5.0f, 1e-6f) << k;
  }
  input.InjectPointerUp(Screen(Vec3(0.05f, 0.0f, 0.0f)));
  rt->Step();

  // The pull-back from progress 0.5 after a fast push: strength -40 x the share of its time left,
  // the pull-back curve 1, the flows as influences.
  SetAll(m, Vec3(0.5f));
  m->_retractionTimer = 1.5f;
  rt->Step();
  const float strength = -40.0f * (1.5f / 2.0f);
  for (int k : {0, 12, 24}) {
    const Vec3 p = m->_pointsNormalizedPos[k];
    EXPECT_NEAR(p.x, 0.5f + strength * 0.0001f * 5.0f, 1e-6f) << k;
    EXPECT_NEAR(p.z, 0.5f + strength * 0.0001f * 5.0f, 1e-6f) << k;
    EXPECT_NEAR(p.y, 0.5f + strength * 0.00003f * 5.0f, 1e-6f) << k;
  }
}

TEST_F(MorpherTest, CompleteNailPutsTheLastShapeAtOnceAndNotificationsNeedNoHandler) {
  ShapesMorpher* m = Make({Grid(3, 0.0f), Grid(3, 1.0f), Grid(3, 3.0f)});
  m->CompleteNail();
  EXPECT_TRUE(m->_isComplete);
  for (const Vec3& v : m->morphedMesh()->vertices()) EXPECT_FLOAT_EQ(v.y, 3.0f);
  // The collider follows: a ray from above meets the finished surface.
  rt->Step();
  const std::optional<engine::RaycastHit> hit =
      engine::Physics().Raycast(engine::Ray(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 3.0f, 1e-4f);
  // Running to the finish with no listener at all.
  SetAll(m, Vec3(0.95f));
  for (int i = 0; i < 10; ++i) rt->Step();
  EXPECT_TRUE(m->_finished);
}

}  // namespace
}  // namespace facet::testing
