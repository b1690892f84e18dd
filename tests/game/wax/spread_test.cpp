// The spread surface (per-vertex records written back into the mesh) and the wax patch on a flat
// body: laying it on, spreading strokes and the follow-the-tool peel.
#include <cmath>
#include <limits>

#include "game/wax/mesh_binder.h"
#include "tests/game/wax/wax_fixture.h"

namespace facet::testing {
namespace {

using engine::Vec3;

/// Two triangles sharing the edge 1-2, vertex 0 at (2, 3, 4).
engine::MeshPtr TwoTriangles() {
  auto mesh = std::make_shared<engine::Mesh>("pair");
  mesh->SetVertices({Vec3(2, 3, 4), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(1, 1, 0)});
  mesh->SetNormals(std::vector<Vec3>(4, Vec3(0, 1, 0)));
  mesh->SetIndices({0, 1, 2, 2, 1, 3});
  return mesh;
}

SpreadCore* MakeCore(engine::MeshPtr mesh, Axis axis, engine::Transform* parent = nullptr) {
  engine::GameObject* o = engine::GameObject::Create("Core", parent);
  auto* renderer = o->AddComponent<engine::MeshRenderer>(std::move(mesh));
  auto* core = o->AddComponent<SpreadCore>();
  core->_meshFilter = renderer;
  core->upAxis = axis;
  core->Initialize();
  return core;
}

using SpreadCoreTest = WaxSceneTest;

TEST_F(SpreadCoreTest, DepthTakesYForXAndYAndZForZ) {
  const struct {
    Axis axis;
    float depth;
  } cases[] = {{Axis::X, 4.25f}, {Axis::Y, 4.25f}, {Axis::Z, 5.25f}};
  for (const auto& c : cases) {
    SpreadCore* core = MakeCore(TwoTriangles(), c.axis);
    EXPECT_FLOAT_EQ(core->meshData[0].originalDepth, c.depth) << static_cast<int>(c.axis);
  }
}

TEST_F(SpreadCoreTest, NeighboursListAVertexOncePerSharedTriangle) {
  SpreadCore* core = MakeCore(TwoTriangles(), Axis::Y);
  const auto count = [&](int of, int n) {
    return std::count(core->meshData[of].neighbors.begin(), core->meshData[of].neighbors.end(), n);
  };
  EXPECT_EQ(count(1, 2), 2);  // the shared edge, once per triangle
  EXPECT_EQ(count(2, 1), 2);
  EXPECT_EQ(count(1, 0), 1);
  EXPECT_EQ(count(1, 3), 1);
  EXPECT_EQ(count(0, 3), 0);
  EXPECT_EQ(core->meshData[3].neighbors.size(), 2u);
}

TEST_F(SpreadCoreTest, RecordsWrittenBackAreSeenThroughTheMeshTransformAndTheSharedMeshStays) {
  engine::MeshPtr shared = TwoTriangles();
  engine::GameObject* parent = engine::GameObject::Create("Parent");
  parent->transform().SetPosition(Vec3(5, -2, 1));
  parent->transform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::normalize(Vec3(1, 2, 0))));
  parent->transform().SetLocalScale(Vec3(2.0f, 0.5f, 3.0f));
  SpreadCore* core = MakeCore(shared, Axis::Y, &parent->transform());
  core->meshData[1].UpdateVertexPositions(Vec3(4, 5, 6), Vec3(0, 0, 1));
  core->UpdateMeshByData();
  const engine::Transform& t = *core->MeshTransform();
  for (size_t i = 0; i < core->meshData.size(); ++i) {
    const Vec3 expected = t.TransformPoint(core->GetMesh()->vertices()[i]);
    EXPECT_LT(glm::distance(core->meshData[i].worldVertex, expected), 1e-4f) << i;
  }
  EXPECT_EQ(core->GetMesh()->vertices()[1], Vec3(4, 5, 6));
  EXPECT_LT(glm::distance(core->meshData[1].worldNormal, t.TransformDirection(Vec3(0, 0, 1))), 1e-5f);
  EXPECT_EQ(shared->vertices()[1], Vec3(1, 0, 0));  // edits went to the surface's own copy
  EXPECT_GE(core->GetBounds().Max().z, 6.0f);
}

TEST_F(SpreadCoreTest, NearestVertexIsTheClosestAndTheFirstOfEquals) {
  SpreadCore* core = MakeCore(TwoTriangles(), Axis::Y);
  EXPECT_EQ(core->GetNearestVertex(Vec3(2, 3, 3.5f)), 0);
  EXPECT_EQ(core->GetNearestVertex(Vec3(1, 1, 0.1f)), 3);
  EXPECT_EQ(core->GetNearestVertex(Vec3(0.5f, 0.5f, 0)), 1);  // 1, 2 and 3 lie equally near: the first wins
  // Many points at once give what one query per point gives.
  const std::vector<Vec3> points{Vec3(2, 3, 3.5f), Vec3(1, 1, 0.1f), Vec3(0.5f, 0.5f, 0), Vec3(-4, 9, 1)};
  const std::vector<int> nearest = core->GetNearestVertices(points);
  ASSERT_EQ(nearest.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(nearest[i], core->GetNearestVertex(points[i])) << i;
}

TEST_F(SpreadCoreTest, LockedWhenANeighbourIsAtLeastTheMaximumDistanceAway) {
  SpreadCore* core = MakeCore(TwoTriangles(), Axis::Y);
  core->RefreshLocked();
  EXPECT_TRUE(core->meshData[3].locked);  // (1,1,0) to (1,0,0): exactly 1.0
  EXPECT_TRUE(core->meshData[0].locked);
  core->meshData[3].UpdateVertexPositions(Vec3(0.9f, 0.4f, 0), Vec3(0, 1, 0));
  core->RefreshLocked();
  EXPECT_TRUE(core->meshData[3].locked);  // stays locked
}

TEST_F(SpreadCoreTest, StartingOrEndingABindClearsTheBindingsAndMakesNone) {
  SpreadCore* a = MakeCore(TwoTriangles(), Axis::Y);
  SpreadCore* b = MakeCore(TwoTriangles(), Axis::Y);
  auto* binder = a->gameObject().AddComponent<MeshBinder>();
  binder->boundVertices = {{0, 1, Vec3(1, 0, 0)}, {2, 3, Vec3(0)}};
  binder->StartBind(a, b);
  EXPECT_TRUE(binder->boundVertices.empty());
  EXPECT_FALSE(binder->binding());
  binder->boundVertices = {{1, 1, Vec3(0)}};
  binder->EndBind();
  EXPECT_TRUE(binder->boundVertices.empty());
}

// --- the wax patch -------------------------------------------------------------------------------

class SpreadClientTest : public WaxSceneTest {
 protected:
  void SetUp() override {
    wax = MakeWax(engine::Vec2(0.0f));
    wax->EnableWax();
    core = wax->Core();
    before = core->meshData;
  }
  int Moved() const {
    int n = 0;
    for (size_t i = 0; i < before.size(); ++i)
      if (glm::distance(before[i].worldVertex, core->meshData[i].worldVertex) > 1e-4f) ++n;
    return n;
  }
  SpreadClient* wax = nullptr;
  SpreadCore* core = nullptr;
  std::vector<VertexData> before;
};

TEST_F(SpreadClientTest, LaidOntoTheBodyAtItsDepthAndHiddenUntilEnabled) {
  SpreadClient* other = MakeWax(engine::Vec2(10.0f, 0.0f), 3, 0.5f, "Other");
  EXPECT_FALSE(other->gameObject().activeSelf());
  EXPECT_NEAR(wax->transform().position().z, 0.0f, 1e-4f);  // moved onto the body
  for (const VertexData& d : core->meshData) {
    EXPECT_NEAR(d.worldVertex.z, -SpreadCore::OFFSET, 1e-3f);
    EXPECT_LT(glm::distance(d.worldNormal, Vec3(0, 0, -1)), 1e-4f);
  }
}

TEST_F(SpreadClientTest, StrokesMoveNothingOnTheirFirstFrameOnOnePointOrBackIntoTheWax) {
  const engine::Vec2 inward = Screen(Vec3(0.2f, 0, 0));
  const engine::Vec2 out = Screen(Vec3(1.5f, 0, 0));
  wax->HandleRaycastInput(out);
  EXPECT_TRUE(wax->init);
  EXPECT_EQ(Moved(), 0) << "first frame";
  wax->HandleRaycastInput(out);
  EXPECT_EQ(Moved(), 0) << "same point";
  wax->HandleRaycastInput(inward);
  EXPECT_EQ(Moved(), 0) << "back towards the middle";
  for (const VertexData& d : core->meshData) EXPECT_TRUE(std::isfinite(d.worldVertex.x));

  wax->EndInput();
  wax->HandleRaycastInput(Screen(Vec3(1.0f, 0, 0)));
  wax->HandleRaycastInput(Screen(Vec3(1.0f, 1.0f, 0)));  // sideways: spreads
  EXPECT_GT(Moved(), 0);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(core->meshData[i].worldVertex.z, -SpreadCore::OFFSET, 1e-3f);  // laid back on the body
    EXPECT_GE(core->meshData[i].worldVertex.y, before[i].worldVertex.y - 1e-4f);  // pushed along the stroke only
  }
}

TEST_F(SpreadClientTest, AMissedRayKeepsTheVertexAndAMissedTouchEndsTheStroke) {
  body->transform().SetPosition(Vec3(0, 0, 100.0f));  // the body is out of every vertex's reach
  wax->MoveVerticesInDirection(Vec3(1, 0, -1.25f), Vec3(1, 1, -1.25f), 2.5f, wax->testCurve, 1.0f, Vec3(0));
  EXPECT_EQ(Moved(), 0);
  body->SetActive(false);
  wax->init = true;
  wax->HandleRaycastInput(Screen(Vec3(0, 0, 0)));
  EXPECT_FALSE(wax->init);
}

TEST_F(SpreadClientTest, RadiusQueryWeighsByTheFalloffOfTheSquaredDistance) {
  wax->testCurve = engine::FloatCurve::Linear(0.0f, 1.0f);
  const auto& found = wax->GetVerticesInRadius(core->meshData[40].worldVertex, 0.6f, wax->testCurve);
  // The centre vertex and its four neighbours at 0.5 (weight 1 - 0.25 / 0.36); the diagonal ones
  // at 0.71 are out.
  ASSERT_EQ(found.size(), 5u);
  for (const engine::Vec2& e : found) EXPECT_NEAR(e.y, e.x == 40.0f ? 1.0f : 1.0f - 0.25f / 0.36f, 1e-4f);
}

TEST_F(SpreadClientTest, PeelingMovesTheFarthestVertexAtMostATenthOfTheNearest) {
  engine::GameObject* tool = engine::GameObject::Create("Hold");
  tool->transform().SetPosition(core->meshData[0].worldVertex);  // a corner of the patch
  wax->BindToTransform(&tool->transform());
  rt->Step();
  tool->transform().Translate(Vec3(0, 0, -10.0f));  // lifted well away
  const std::vector<VertexData> start = core->meshData;
  rt->Step();
  size_t farthest = 0;
  for (size_t i = 0; i < start.size(); ++i)
    if (glm::distance(start[i].worldVertex, start[0].worldVertex) >
        glm::distance(start[farthest].worldVertex, start[0].worldVertex))
      farthest = i;
  EXPECT_NEAR(glm::distance(core->meshData[0].worldVertex, start[0].worldVertex), 0.2f, 1e-3f);
  EXPECT_NEAR(glm::distance(core->meshData[farthest].worldVertex, start[farthest].worldVertex), 0.02f, 1e-3f);
  for (size_t i = 0; i < start.size(); ++i)
    EXPECT_LE(glm::distance(core->meshData[i].worldVertex, start[i].worldVertex), 0.2f + 1e-4f);
  wax->StopBind();
  const std::vector<VertexData> stopped = core->meshData;
  rt->Step();
  EXPECT_EQ(core->meshData[0].worldVertex, stopped[0].worldVertex);
}

TEST_F(SpreadClientTest, APatchOfOneVertexAtTheToolFollowsWithoutDividingByZero) {
  SpreadClient* dot = MakeWax(engine::Vec2(20.0f, 0.0f), 1, 0.5f, "Dot");
  engine::GameObject* tool = engine::GameObject::Create("Hold");
  tool->transform().SetPosition(dot->Core()->meshData[0].worldVertex);
  dot->gameObject().SetActive(true);
  dot->BindToTransform(&tool->transform());
  tool->transform().Translate(Vec3(0, 0, -5.0f));
  rt->Step();
  const Vec3 p = dot->Core()->meshData[0].worldVertex;
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_NEAR(p.z, -SpreadCore::OFFSET - 0.2f, 1e-3f);
}

TEST_F(SpreadClientTest, ConstraintsCompareTheMaximumWithTheMeshWidthAndDepth) {
  wax->maxScale = engine::Vec2(5.0f, 3.0f);  // the grid is 4 x 4 (mesh space x and z)
  EXPECT_EQ(wax->GetConstraints(), engine::Vec2(1.0f, 0.0f));
  EXPECT_FALSE(wax->IsAtMaxSize());
  wax->maxScale = engine::Vec2(3.0f);
  EXPECT_TRUE(wax->IsAtMaxSize());
}

}  // namespace
}  // namespace facet::testing
