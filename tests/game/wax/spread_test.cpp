// The spread surface (per-vertex records written back into the mesh) and the wax patch on a flat
// body: laying it on, spreading strokes and the follow-the-tool peel.
#include <cmath>
#include <limits>

#include "engine/render/skinned_mesh_renderer.h"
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

TEST_F(SpreadCoreTest, ASkinnedSurfaceIsEditedOnACopyAndTheSharedAssetStays) {
  engine::MeshPtr shared = TwoTriangles();
  engine::GameObject* o = engine::GameObject::Create("Skinned Core");
  auto* skinned = o->AddComponent<engine::SkinnedMeshRenderer>(shared);
  // Another renderer drawing the same asset.
  auto* other = engine::GameObject::Create("Other")->AddComponent<engine::SkinnedMeshRenderer>(shared);
  auto* core = o->AddComponent<SpreadCore>();
  core->_skinnedMesh = skinned;
  core->upAxis = Axis::Y;
  core->Initialize();
  ASSERT_NE(skinned->sharedMesh(), nullptr);
  EXPECT_NE(skinned->sharedMesh().get(), shared.get());
  EXPECT_EQ(core->GetMesh(), skinned->sharedMesh());
  EXPECT_EQ(skinned->sharedMesh()->vertices(), shared->vertices());  // a copy, not another shape
  core->meshData[1].UpdateVertexPositions(Vec3(4, 5, 6), Vec3(0, 0, 1));
  core->UpdateMeshByData();
  EXPECT_EQ(skinned->sharedMesh()->vertices()[1], Vec3(4, 5, 6));
  EXPECT_EQ(shared->vertices()[1], Vec3(1, 0, 0));
  EXPECT_EQ(other->sharedMesh(), shared);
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

TEST_F(SpreadCoreTest, ALockedVertexStaysLockedAcrossRefreshesOnceItsNeighboursAreNear) {
  // At (0.5, 0.5, 0) vertex 3 lies 0.71 from both its neighbours (1 and 2): not far enough to be
  // locked by itself.
  const Vec3 near(0.5f, 0.5f, 0.0f);
  SpreadCore* fresh = MakeCore(TwoTriangles(), Axis::Y);
  fresh->meshData[3].UpdateVertexPositions(near, Vec3(0, 1, 0));
  fresh->UpdateMeshByData();
  fresh->RefreshLocked();
  EXPECT_FALSE(fresh->meshData[3].locked);
  // Locked first (exactly 1.0 from vertex 1), then moved there and refreshed from the mesh, and
  // refreshed again: it stays locked.
  SpreadCore* core = MakeCore(TwoTriangles(), Axis::Y);
  core->RefreshLocked();
  ASSERT_TRUE(core->meshData[3].locked);
  core->meshData[3].UpdateVertexPositions(near, Vec3(0, 1, 0));
  core->UpdateMeshByData();
  core->RefreshVertices();
  EXPECT_TRUE(core->meshData[3].locked) << "a refresh from the mesh unlocked it";
  core->RefreshLocked();
  EXPECT_TRUE(core->meshData[3].locked) << "the lock was worked out afresh";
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

// --- binding bone weights -------------------------------------------------------------------------

/// A skinned surface of four vertices, each wholly on its own bone (bone i + 1 for vertex i), its
/// object moved and turned so that the nearest vertex is a matter of world positions.
SpreadCore* MakeSkinnedSource(engine::GameObject*& object) {
  auto mesh = std::make_shared<engine::Mesh>("source");
  mesh->SetVertices({Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(0, 4, 0), Vec3(4, 4, 0)});
  mesh->SetNormals(std::vector<Vec3>(4, Vec3(0, 0, -1)));
  mesh->SetIndices({0, 2, 1, 1, 2, 3});
  std::vector<engine::BoneWeight> weights(4);
  for (int i = 0; i < 4; ++i) {
    weights[i].weight[0] = 1.0f;
    weights[i].boneIndex[0] = i + 1;
  }
  mesh->SetBoneWeights(std::move(weights));
  object = engine::GameObject::Create("Source");
  object->transform().SetPosition(Vec3(10, 0, 0));
  object->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));  // x to y
  auto* renderer = object->AddComponent<engine::SkinnedMeshRenderer>(mesh);
  auto* core = object->AddComponent<SpreadCore>();
  core->_skinnedMesh = renderer;
  core->Initialize();
  return core;
}

/// A strip of points (world = mesh space) as a plain surface, or a skinned one whose weights all
/// start on bone 9.
SpreadCore* MakeTarget(const std::vector<Vec3>& points, bool skinned, const char* name = "Target") {
  auto mesh = std::make_shared<engine::Mesh>("target");
  mesh->SetVertices(points);
  mesh->SetNormals(std::vector<Vec3>(points.size(), Vec3(0, 0, -1)));
  engine::GameObject* o = engine::GameObject::Create(name);
  auto* core = o->AddComponent<SpreadCore>();
  if (skinned) {
    engine::BoneWeight nine;
    nine.weight[0] = 1.0f;
    nine.boneIndex[0] = 9;
    mesh->SetBoneWeights(std::vector<engine::BoneWeight>(points.size(), nine));
    core->_skinnedMesh = o->AddComponent<engine::SkinnedMeshRenderer>(mesh);
  } else {
    core->_meshFilter = o->AddComponent<engine::MeshRenderer>(mesh);
  }
  core->Initialize();
  return core;
}

int BoneOf(const SpreadCore& core, size_t vertex) { return core.GetMesh()->boneWeights()[vertex].boneIndex[0]; }

using BindToBonesTest = WaxSceneTest;

TEST_F(BindToBonesTest, EachVertexTakesTheWeightOfTheNearestSourceVertexThreeAFrameAndTheMeshGetsThemAtTheEnd) {
  // The source's vertices lie at (10, 0), (10, 4), (6, 0) and (6, 4) in the world (turned a
  // quarter about z): in its own space vertex 1 is at (4, 0), which the world puts at (10, 4).
  const std::vector<Vec3> points{Vec3(10.2f, 0, 0), Vec3(10, 3.5f, 1), Vec3(6.5f, 0.5f, 0), Vec3(6, 4.4f, 0),
                                 Vec3(9, 1, 0),     Vec3(7, 3, 0),     Vec3(6.1f, -3, 0),    Vec3(11, 5, 2)};
  const int bones[] = {1, 2, 3, 4, 1, 4, 3, 2};
  for (bool skinned : {false, true}) {
    engine::GameObject* object = nullptr;
    SpreadCore* source = MakeSkinnedSource(object);
    SpreadCore* target = MakeTarget(points, skinned);
    const std::vector<engine::BoneWeight> atRest = target->GetMesh()->boneWeights();
    target->StartRoutine(target->BindToBones(engine::Ref<SpreadCore>(source)));
    // Eight vertices wait a frame after vertices 0, 3 and 6: the weights arrive at the third.
    for (int frame = 1; frame <= 3; ++frame) {
      EXPECT_EQ(target->GetMesh()->boneWeights(), atRest) << "frame " << frame << (skinned ? " skinned" : " plain");
      rt->Step();
    }
    ASSERT_EQ(target->GetMesh()->boneWeights().size(), points.size()) << skinned;
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(BoneOf(*target, i), bones[i]) << i << (skinned ? " skinned" : " plain");
      EXPECT_FLOAT_EQ(target->GetMesh()->boneWeights()[i].weight[0], 1.0f);
    }
    EXPECT_EQ(target->GetMesh()->vertices(), points);  // only the weights change
    engine::GameObject::Destroy(object);
    engine::GameObject::Destroy(&target->gameObject());
    rt->Step();
  }
}

TEST_F(BindToBonesTest, VerticesBoundAfterTheSourceChangedFollowItsNewShape) {
  engine::GameObject* object = nullptr;
  SpreadCore* source = MakeSkinnedSource(object);
  // Every point lies nearest to the source's vertex 0 at (10, 0) at first.
  const std::vector<Vec3> points(7, Vec3(10, -1, 0));
  SpreadCore* target = MakeTarget(points, false);
  target->StartRoutine(target->BindToBones(engine::Ref<SpreadCore>(source)));  // vertex 0 bound
  rt->Step();  // vertices 1 to 3 bound
  // The source reshapes: its vertex 3 moves right under the points ((-1, 0) in its space lies at
  // (10, -1) in the world).
  source->meshData[3].UpdateVertexPositions(Vec3(-1, 0, 0), Vec3(0, 0, -1));
  source->UpdateMeshByData();
  rt->Step();  // 4 to 6
  rt->Step();
  const int bones[] = {1, 1, 1, 1, 4, 4, 4};
  for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(BoneOf(*target, i), bones[i]) << i;
}

TEST_F(BindToBonesTest, ASourceWithoutWeightsOrGoneMidwayLeavesTheMeshAsItWas) {
  engine::GameObject* object = nullptr;
  SpreadCore* plain = MakeTarget({Vec3(0), Vec3(1, 0, 0)}, false, "Plain");
  SpreadCore* target = MakeTarget(std::vector<Vec3>(9, Vec3(10, 0, 0)), true);
  const std::vector<engine::BoneWeight> atRest = target->GetMesh()->boneWeights();
  target->StartRoutine(target->BindToBones(engine::Ref<SpreadCore>(plain)));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "BindToBones: Plain has no bone weights"));
  SpreadCore* source = MakeSkinnedSource(object);
  target->StartRoutine(target->BindToBones(engine::Ref<SpreadCore>(source)));
  rt->Step();
  engine::GameObject::Destroy(object);
  Steps(4);
  EXPECT_EQ(target->GetMesh()->boneWeights(), atRest);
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

TEST_F(SpreadClientTest, SpreadingStopsAVertexOnceItIsStretchedAFullMaximumFromANeighbour) {
  // A long stroke off the middle carries the wax under the brush along with it; the vertices it
  // leaves behind would draw out into spikes of several units without the locks.
  const float push = 0.4f;
  Vec3 from(1.5f, 0.0f, -SpreadCore::OFFSET);
  for (int frame = 0; frame < 11; ++frame) {
    const Vec3 to = from + Vec3(0, push, 0);
    wax->MoveVerticesInDirection(from, to, wax->testRadius, wax->testCurve, wax->testPower, Vec3(0));
    from = to;
  }
  EXPECT_GT(Moved(), 0);
  float longest = 0.0f;
  int locked = 0;
  for (const VertexData& d : core->meshData) {
    if (d.locked) ++locked;
    for (int n : d.neighbors) longest = std::max(longest, glm::distance(d.vertex, core->meshData[n].vertex));
  }
  EXPECT_GT(locked, 0);
  // Each end moves one push at most after its last check.
  EXPECT_LE(longest, SpreadCore::MAX_VERT_DISTANCE + 2.0f * push + 1e-3f);
  // A further stroke over the wax leaves the locked vertices where they are and moves others.
  before = core->meshData;
  const Vec3 at = core->meshData[40].worldVertex;
  wax->MoveVerticesInDirection(at + Vec3(-0.5f, 1.0f, 0), at + Vec3(0.5f, 1.0f, 0), wax->testRadius, wax->testCurve,
                               wax->testPower, Vec3(0));
  EXPECT_GT(Moved(), 0);
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i].locked) {
      EXPECT_EQ(core->meshData[i].worldVertex, before[i].worldVertex) << i;
    }
  }
}

TEST_F(SpreadClientTest, TheBrushWorksAroundTheStrokesEndAndNotItsStart) {
  // A stroke of 3 along +x at y = 1, brush radius 0.6 (constant weight, power 1): the vertex at
  // its end and its four neighbours at 0.5 move 3 along +x; the ones at its start stay.
  const float z = -SpreadCore::OFFSET;
  const Vec3 start(-1.5f, 1.0f, z), end(1.5f, 1.0f, z);
  wax->MoveVerticesInDirection(start, end, 0.6f, wax->testCurve, 1.0f, Vec3(0));
  int moved = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    const Vec3 was = before[i].worldVertex;
    const bool inBrush = glm::distance(was, end) <= 0.6f;
    const Vec3 want = inBrush ? was + Vec3(3, 0, 0) : was;
    EXPECT_LT(glm::distance(core->meshData[i].worldVertex, want), 1e-3f) << i << " at " << was.x << ", " << was.y;
    moved += inBrush;
  }
  EXPECT_EQ(moved, 5);
}

TEST_F(SpreadClientTest, AStrokeHeadingBackIntoTheWaxBeyondTheThresholdSpreadsNothing) {
  // Strokes ending at the vertex (1.5, 0) whose direction makes a cosine of k with the way back
  // to the wax's centre: more than 0.6 spreads nothing, less spreads.
  const Vec3 end(1.5f, 0.0f, -SpreadCore::OFFSET);
  const Vec3 back = glm::normalize(wax->transform().position() - end);
  const Vec3 side = glm::normalize(glm::cross(back, Vec3(0, 0, 1)));
  for (const float k : {0.64f, 0.61f, 0.59f, 0.56f}) {
    SCOPED_TRACE(k);
    core->meshData = before;
    core->UpdateMeshByData();
    const Vec3 dir = k * back + std::sqrt(1.0f - k * k) * side;
    wax->MoveVerticesInDirection(end - 0.3f * dir, end, 0.6f, wax->testCurve, 1.0f, Vec3(0));
    if (k > 0.6f) {
      EXPECT_EQ(Moved(), 0);
    } else {
      EXPECT_EQ(Moved(), 5);
    }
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

TEST_F(SpreadClientTest, PeeledWaxKeepsEachVertexsOffsetFromTheTool) {
  engine::GameObject* tool = engine::GameObject::Create("Hold");
  tool->transform().SetPosition(core->meshData[0].worldVertex + Vec3(0.3f, -0.2f, -0.5f));
  wax->BindToTransform(&tool->transform());
  rt->Step();
  const std::vector<VertexData> start = core->meshData;
  // The tool moves by 1.5; the slowest vertex covers 0.02 a frame: in place after 75 frames.
  const Vec3 moved(1.0f, 0.5f, -1.0f);
  tool->transform().Translate(moved);
  Steps(80);
  for (size_t i = 0; i < start.size(); ++i)
    EXPECT_LT(glm::distance(core->meshData[i].worldVertex, start[i].worldVertex + moved), 1e-3f) << i;
  wax->StopBind();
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
