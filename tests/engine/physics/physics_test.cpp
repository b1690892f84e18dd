/*
 * Casts rays at box and mesh colliders and compares the hits with values worked out by hand or
 * with a second way of reaching the same answer: a freshly built mesh, a box of equal shape, or a
 * loop over every collider. Tests create objects under the fixture's runtime, change transforms or
 * components, then query Physics(), often within the same frame. A destroyed object is expected to
 * be gone only after rt.Step(), so the tests run a step between destroying and querying again.
 */
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/mesh.h"

namespace engine {
namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class PhysicsTest : public testing::Test {
 protected:
  // Places the object first and then adds the collider; without a parent it becomes a root object.
  // The returned pointer is not owned by the test and must not be used once its object or
  // component is destroyed.
  BoxCollider* Box(const Vec3& position, const Vec3& size = Vec3(1.0f), Transform* parent = nullptr) {
    GameObject* o = GameObject::Create("box", parent);
    o->transform().SetPosition(position);
    return o->AddComponent<BoxCollider>(size);
  }

  // gtest builds a new fixture for each test, so each test has its own runtime. Step() advances it
  // by one frame.
  Runtime rt;
};

// One ray against one box. distance and normal are compared only when hits is true, so the rows
// that miss just fill them with zeros.
struct BoxCase {
  const char* name;
  Vec3 position, euler, scale, size, center;
  Vec3 origin, direction;
  float maxDistance;
  bool hits;
  float distance;
  Vec3 normal;
};

TEST_F(PhysicsTest, BoxesFollowPositionRotationAndScale) {
  // The sine and cosine of 45 degrees. In the yaw 45 row the hit face is the plane s * x - s * (z
  // - 5) = 0.5; at x = 0.2 that gives z = 5.2 - 0.5 / s, about 4.493, which is the same as 5.2 - 2
  // * s * 0.5.
  const float s = std::sqrt(0.5f);
  // Expected distances come from the near face. "scaled" has depth 4, so 10 - 2 = 8. "centre
  // offset is scaled" moves the centre by 2 * 2 to z = 9, and half of the doubled depth is 1, so 8
  // again. "yaw 90" swings the half length of 2 onto x, which covers x = 1.5, and leaves a half
  // depth of 0.5, so 9.5. "beyond maxDistance" stops at 4.4, just short of the face at 4.5.
  const BoxCase cases[] = {
      {"plain", {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 100, true, 4.5f, {0, 0, -1}},
      {"from the side", {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {-3, 0.2f, 5.1f}, {1, 0, 0}, 100, true, 2.5f, {-1, 0, 0}},
      {"scaled", {0, 0, 10}, {0, 0, 0}, {2, 1, 4}, {1, 1, 1}, {0, 0, 0}, {0.9f, 0, 0}, {0, 0, 1}, 100, true, 8.0f, {0, 0, -1}},
      {"scale too small for the offset", {0, 0, 10}, {0, 0, 0}, {1, 1, 4}, {1, 1, 1}, {0, 0, 0}, {0.9f, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
      {"yaw 45 hits a slanted face", {0, 0, 5}, {0, 45, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {0.2f, 0, 0}, {0, 0, 1}, 100, true, 5.2f - 2 * s * 0.5f, {s, 0, -s}},
      {"yaw 90 turns the long side across", {0, 0, 10}, {0, 90, 0}, {1, 1, 4}, {1, 1, 1}, {0, 0, 0}, {1.5f, 0, 0}, {0, 0, 1}, 100, true, 9.5f, {0, 0, -1}},
      {"centre offset is scaled", {0, 0, 5}, {0, 0, 0}, {2, 2, 2}, {1, 1, 1}, {0, 0, 2}, {0, 0, 0}, {0, 0, 1}, 100, true, 8.0f, {0, 0, -1}},
      {"size", {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, {3, 1, 1}, {0, 0, 0}, {1.4f, 0, 0}, {0, 0, 1}, 100, true, 4.5f, {0, 0, -1}},
      {"behind the origin", {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, -1}, 100, false, 0, {}},
      {"beyond maxDistance", {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 4.4f, false, 0, {}},
      {"origin inside", {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 5}, {0, 0, 1}, 100, false, 0, {}},
      {"zero scale", {0, 0, 5}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = GameObject::Create(c.name);
    o->transform().SetPosition(c.position);
    o->transform().SetEulerAngles(c.euler);
    o->transform().SetLocalScale(c.scale);
    o->AddComponent<BoxCollider>(c.size, c.center);
    const Ray ray(c.origin, c.direction);
    const auto hit = Physics().Raycast(ray, c.maxDistance);
    // This has to be an ASSERT: the checks below dereference hit, which is empty if a case that
    // should hit misses.
    ASSERT_EQ(hit.has_value(), c.hits);
    if (c.hits) {
      EXPECT_NEAR(hit->distance, c.distance, kEps);
      ExpectNear(hit->point, ray.GetPoint(c.distance));
      ExpectNear(hit->normal, c.normal);
      EXPECT_EQ(&hit->gameObject(), o);
    }
    // The boxes of most rows lie across the same z axis, so a box left over from one case would
    // answer the next one's ray. The step completes the removal.
    GameObject::Destroy(o);
    rt.Step();
  }
}

TEST_F(PhysicsTest, MeshTriangleHitReportsPointNormalAndTriangle) {
  // A unit quad in the local XY plane, two triangles, on an object that is turned and stretched.
  GameObject* o = GameObject::Create("quad");
  o->transform().SetPosition(Vec3(0, 0, 6));
  o->transform().SetEulerAngles(Vec3(0, 180, 0));  // face the other way: both faces are hit
  o->transform().SetLocalScale(Vec3(4, 2, 1));
  auto* mesh = o->AddComponent<MeshCollider>(std::vector<Vec3>{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}},
                                             std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
  // The stretched quad reaches 2 to each side in x and 1 in y, so (1.5, 0.8) is inside, while the
  // unscaled half size of 0.5 would miss. The last ray of this test, at x = 2.1, passes just
  // outside the edge.
  const Ray ray(Vec3(1.5f, 0.8f, 0), Vec3(0, 0, 1));  // inside only because of the scale
  auto hit = Physics().Raycast(ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, mesh);
  EXPECT_NEAR(hit->distance, 6.0f, kEps);
  ExpectNear(hit->point, Vec3(1.5f, 0.8f, 6));
  ExpectNear(hit->normal, Vec3(0, 0, -1));
  // Turned by 180 degrees, world x = 1.5 is local x = -0.375, y 0.4: the triangle (0, 2, 3).
  EXPECT_EQ(hit->triangleIndex, 1);
  // The barycentric weights belong to the triangle's corners in index order, here vertices 0, 2
  // and 3. Blending the local vertices with them and transforming the result must land on the
  // world hit point.
  const auto& v = mesh->shape()->vertices();
  const Vec3 local = hit->barycentric.x * v[0] + hit->barycentric.y * v[2] + hit->barycentric.z * v[3];
  ExpectNear(o->transform().TransformPoint(local), hit->point);
  EXPECT_FALSE(Physics().Raycast(Ray(Vec3(2.1f, 0, 0), Vec3(0, 0, 1))));
}

TEST_F(PhysicsTest, MeshWithManyTrianglesFindsTheRightOne) {
  // Separate cells of two triangles each at different heights; a ray down each cell's middle must
  // stop at that cell's height.
  const int n = 60;
  std::vector<Vec3> verts;
  std::vector<uint32_t> idx;
  // Heights run from 0 to 0.9 in steps of 0.1. Cells next to each other in x differ by 7 modulo
  // 10, so a hit on the wrong neighbour shows up as a wrong height. For example, i = 3, j = 7
  // gives 112 % 10 = 2, a height of 0.2.
  auto height = [](int i, int j) { return static_cast<float>((i * 7 + j * 13) % 10) * 0.1f; };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Each cell appends four vertices of its own, since neighbours at different heights cannot
      // share corners.
      const uint32_t b = static_cast<uint32_t>(verts.size());
      const float h = height(i, j);
      verts.insert(verts.end(), {{float(i), h, float(j)}, {i + 1.0f, h, float(j)}, {i + 1.0f, h, j + 1.0f}, {float(i), h, j + 1.0f}});
      idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
  idx.push_back(9999999);  // a trailing partial triangle is ignored
  GameObject* o = GameObject::Create("terrain");
  o->AddComponent<MeshCollider>(std::move(verts), std::move(idx));
  for (int j = 0; j < n; j += 7)
    for (int i = 0; i < n; i += 3) {
      // The offset (0.3, 0.6) keeps the ray off the cell's diagonal, where both triangles would be
      // equally near. It falls in the cell's second triangle.
      const auto hit = Physics().Raycast(Ray(Vec3(i + 0.3f, 5, j + 0.6f), Vec3(0, -1, 0)));
      ASSERT_TRUE(hit);
      EXPECT_NEAR(hit->point.y, height(i, j), kEps);
      // Cells were appended row by row with two triangles each, so the index must refer to the
      // order of the input, however the tree arranges its triangles. Cell i = 3, j = 7 is number
      // 423 and its second triangle is 847, which halves back to 423.
      EXPECT_EQ(hit->triangleIndex / 2, j * n + i);
      // The edges of these triangles, taken in index order, have a cross product pointing down,
      // yet up is expected: the reported normal faces the incoming ray instead of following the
      // winding.
      ExpectNear(hit->normal, Vec3(0, 1, 0));
    }
}

TEST_F(PhysicsTest, RefittedMeshAnswersLikeAFreshBuildOfTheMovedVertices) {
  // A grid of shared vertices whose heights all change (a morphing surface): rays against the
  // refitted tree meet the same points and triangles as against a tree built anew.
  const int n = 40;
  auto grid = [&](float phase) {
    std::vector<Vec3> v;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) v.emplace_back(float(i), std::sin(0.3f * i + phase) * std::cos(0.2f * j), float(j));
    return v;
  };
  std::vector<uint32_t> idx;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // A row holds n + 1 = 41 vertices, so b is the vertex one row after a. For i = 2, j = 1, a
      // is 43 and b is 84.
      const uint32_t a = static_cast<uint32_t>(j * (n + 1) + i), b = a + static_cast<uint32_t>(n + 1);
      idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  const auto before = std::make_shared<const MeshShape>(grid(0.0f), idx);
  const auto moved = before->Refitted(grid(2.0f));
  ASSERT_TRUE(moved);
  const MeshShape fresh(grid(2.0f), idx);
  // The bounds are compared exactly, so refitting has to recompute them from the new vertices;
  // merely widening the old ones would fail.
  EXPECT_EQ(moved->min(), fresh.min());
  EXPECT_EQ(moved->max(), fresh.max());
  // The samples stay between 0 and 40 in x and z and start above the highest wave, so each ray
  // comes down on the grid.
  for (float x = 0.25f; x < n; x += 1.7f)
    for (float z = 0.4f; z < n; z += 2.3f) {
      float t1 = 0, t2 = 0;
      Vec3 n1, n2, b1, b2;
      int tri1 = -1, tri2 = -1;
      const bool h1 = moved->Intersect(Vec3(x, 5, z), Vec3(0, -1, 0), 100.0f, t1, n1, tri1, b1);
      const bool h2 = fresh.Intersect(Vec3(x, 5, z), Vec3(0, -1, 0), 100.0f, t2, n2, tri2, b2);
      ASSERT_EQ(h1, h2);
      EXPECT_NEAR(t1, t2, kEps);
      EXPECT_EQ(tri1, tri2);
    }
  // Another vertex count, or a vertex that is not a number, is refused.
  EXPECT_FALSE(before->Refitted(std::vector<Vec3>(3, Vec3(0.0f))));
  // This grid has the right vertex count, so the NaN is the only ground for refusing it.
  std::vector<Vec3> broken = grid(1.0f);
  broken[5].y = std::nanf("");
  EXPECT_FALSE(before->Refitted(broken));
  // A collider told of moved vertices is hit where they are now.
  GameObject* o = GameObject::Create("surface");
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(grid(0.0f));
  mesh->SetIndices(idx);
  auto* collider = o->AddComponent<MeshCollider>();
  collider->SetMesh(*mesh);
  mesh->SetVertices(grid(2.0f));
  collider->UpdateVertices(*mesh);
  const auto hit = Physics().Raycast(Ray(Vec3(10.3f, 5, 7.6f), Vec3(0, -1, 0)));
  ASSERT_TRUE(hit);
  float t = 0;
  Vec3 normal, bary;
  int tri = -1;
  // The surface object keeps its default transform, so world and mesh coordinates agree and the
  // fresh shape can supply the expected answer. The ray falls from y = 5, hence a height of 5 - t.
  ASSERT_TRUE(fresh.Intersect(Vec3(10.3f, 5, 7.6f), Vec3(0, -1, 0), 100.0f, t, normal, tri, bary));
  EXPECT_NEAR(hit->point.y, 5.0f - t, kEps);
}

TEST_F(PhysicsTest, CubeMeshAnswersLikeABox) {
  GameObject* o = GameObject::Create("cube");
  o->transform().SetPosition(Vec3(0, 0, 10));
  o->transform().SetEulerAngles(Vec3(20, 35, 10));
  o->transform().SetLocalScale(Vec3(1, 2, 3));
  auto* mesh = o->AddComponent<MeshCollider>();
  mesh->SetMesh(*Mesh::CreateCube(Vec3(2.0f)));
  auto* box = o->AddComponent<BoxCollider>(Vec3(2.0f));
  int hits = 0;
  // Aimed at local points inside the cube, and one ray well off to the side.
  std::vector<Vec3> directions;
  for (Vec3 p : {Vec3(0), Vec3(0.5f, 0.5f, 0), Vec3(-0.8f, 0.3f, 0.5f), Vec3(0.9f, -0.9f, -0.9f)})
    directions.push_back(o->transform().TransformPoint(p));
  // This ray passes about 7.1 from the cube's centre, while the farthest corner is only about 3.7
  // away, so both colliders must miss.
  directions.push_back(Vec3(1, 0, 1));
  for (const Vec3& d : directions) {
    const Ray ray(Vec3(0), d);
    RaycastHit hm, hb;
    const bool m = mesh->RaycastShape(ray, 100.0f, hm), b = box->RaycastShape(ray, 100.0f, hb);
    ASSERT_EQ(m, b);
    if (!m) continue;
    ++hits;
    EXPECT_NEAR(hm.distance, hb.distance, kEps);
    ExpectNear(hm.normal, hb.normal);
  }
  // Guards against the two colliders agreeing merely because both miss everything.
  EXPECT_EQ(hits, 4);
}

TEST_F(PhysicsTest, MeshWithBadIndicesDropsThoseTrianglesWithAWarning) {
  // Must exist before the collider is added, because the warning is logged while the mesh is being
  // set.
  LogCapture log;
  GameObject* o = GameObject::Create("bad");
  auto* mesh = o->AddComponent<MeshCollider>(std::vector<Vec3>{{0, 0, 5}, {1, 0, 5}, {0, 1, 5}},
                                             std::vector<uint32_t>{0, 1, 7, 0, 1, 2});
  EXPECT_EQ(mesh->shape()->triangleCount(), 1u);
  EXPECT_TRUE(log.ContainsFragment("1 triangle(s)"));
  EXPECT_TRUE(Physics().Raycast(Ray(Vec3(0.2f, 0.2f, 0), Vec3(0, 0, 1))));
  mesh->SetMesh({}, {});
  EXPECT_FALSE(Physics().Raycast(Ray(Vec3(0.2f, 0.2f, 0), Vec3(0, 0, 1))));
}

TEST_F(PhysicsTest, NearestOfSeveralAndAllInOrder) {
  // Created out of distance order, so that results returned in creation order would fail.
  BoxCollider* far = Box(Vec3(0, 0, 9));
  BoxCollider* nearest = Box(Vec3(0, 0, 3));
  BoxCollider* middle = Box(Vec3(0, 0, 6));
  Box(Vec3(5, 0, 1));  // off the ray
  const Ray ray(Vec3(0), Vec3(0, 0, 1));
  auto hit = Physics().Raycast(ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, nearest);
  EXPECT_NEAR(hit->distance, 2.5f, kEps);
  const auto all = Physics().RaycastAll(ray);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider, nearest);
  EXPECT_EQ(all[1].collider, middle);
  EXPECT_EQ(all[2].collider, far);
  // The near faces lie at 2.5, 5.5 and 8.5, so a limit of 6 keeps two hits and the limit of 2
  // below keeps none.
  EXPECT_EQ(Physics().RaycastAll(ray, 6.0f).size(), 2u);
  EXPECT_FALSE(Physics().Raycast(ray, 2.0f));
  // A layer mask skips the nearest.
  nearest->gameObject().layer = 3;
  hit = Physics().Raycast(ray, PhysicsWorld::kInfinity, ~(1u << 3));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, middle);
}

TEST_F(PhysicsTest, DisabledColliderAndInactiveObjectAreNotHit) {
  GameObject* parent = GameObject::Create("parent");
  BoxCollider* box = Box(Vec3(0, 0, 5), Vec3(1.0f), &parent->transform());
  const Ray ray(Vec3(0), Vec3(0, 0, 1));
  ASSERT_TRUE(Physics().Raycast(ray));
  EXPECT_EQ(Physics().colliderCount(), 1u);

  box->SetEnabled(false);
  EXPECT_FALSE(Physics().Raycast(ray));
  EXPECT_EQ(Physics().colliderCount(), 0u);
  box->SetEnabled(true);
  EXPECT_TRUE(Physics().Raycast(ray));

  parent->SetActive(false);
  EXPECT_FALSE(Physics().Raycast(ray));
  EXPECT_TRUE(Physics().RaycastAll(ray).empty());
  parent->SetActive(true);
  EXPECT_TRUE(Physics().Raycast(ray));

  // Disabled while inactive, then activated: still not hit until enabled.
  parent->SetActive(false);
  box->SetEnabled(false);
  parent->SetActive(true);
  EXPECT_FALSE(Physics().Raycast(ray));
}

TEST_F(PhysicsTest, MovingAnObjectMovesItsCollider) {
  GameObject* parent = GameObject::Create("parent");
  BoxCollider* box = Box(Vec3(0, 0, 5), Vec3(1.0f), &parent->transform());
  const Ray atOld(Vec3(0), Vec3(0, 0, 1));
  const Ray atNew(Vec3(10, 0, 0), Vec3(0, 0, 1));
  ASSERT_TRUE(Physics().Raycast(atOld));

  // Moved away in the same frame: the old place no longer answers.
  box->transform().SetPosition(Vec3(10, 0, 5));
  EXPECT_FALSE(Physics().Raycast(atOld));
  rt.Step();
  auto hit = Physics().Raycast(atNew);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, kEps);

  // Moving the parent moves the child's collider; SyncTransforms makes it visible at once.
  parent->transform().SetPosition(Vec3(0, 0, 2));
  Physics().SyncTransforms();
  // The child's centre has gone from z = 5 to z = 7 with its parent, so the face is at 6.5. The
  // size of 3 set further down brings it to 7 - 1.5 = 5.5.
  hit = Physics().Raycast(atNew);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 6.5f, kEps);

  // Growing the box through its size is seen at once.
  box->SetSize(Vec3(3.0f));
  hit = Physics().Raycast(atNew);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5.5f, kEps);
}

TEST_F(PhysicsTest, DestroyedColliderIsGone) {
  BoxCollider* a = Box(Vec3(0, 0, 5));
  BoxCollider* b = Box(Vec3(0, 0, 8));
  const Ray ray(Vec3(0), Vec3(0, 0, 1));
  GameObject::Destroy(&a->gameObject());
  rt.Step();
  auto hit = Physics().Raycast(ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, b);
  GameObject::Destroy(b);  // the component alone
  rt.Step();
  EXPECT_FALSE(Physics().Raycast(ray));
  EXPECT_EQ(Physics().colliderCount(), 0u);
}

TEST_F(PhysicsTest, BroadphaseAgreesWithTestingEveryColliderThroughMovesAndRemovals) {
  // The fixed seed repeats a run on one toolchain. Distribution results and the order in which the
  // arguments are evaluated can differ elsewhere, so the test compares two computed answers and no
  // stored numbers.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-20.0f, 20.0f);
  std::uniform_real_distribution<float> s(0.2f, 3.0f);
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 600; ++i) {
    BoxCollider* b = Box(Vec3(u(rng), u(rng), u(rng)), Vec3(s(rng), s(rng), s(rng)));
    b->transform().SetEulerAngles(Vec3(u(rng) * 9, u(rng) * 9, 0));
    boxes.push_back(b);
  }
  for (int round = 0; round < 6; ++round) {
    rt.Step();
    for (int r = 0; r < 150; ++r) {
      const Ray ray(Vec3(u(rng), u(rng), u(rng)) * 1.5f, Vec3(u(rng), u(rng), u(rng)));
      // The reference answer: best also serves as the maximum distance, so after a hit a later box
      // is accepted only within that distance.
      float best = PhysicsWorld::kInfinity;
      Collider* expected = nullptr;
      for (BoxCollider* b : boxes) {
        RaycastHit h;
        if (b->isActiveAndEnabled() && b->RaycastShape(ray, best, h)) {
          best = h.distance;
          expected = b;
        }
      }
      const auto hit = Physics().Raycast(ray);
      ASSERT_EQ(hit.has_value(), expected != nullptr);
      if (hit) {
        // Only distances are compared, since overlapping boxes can tie and either collider would
        // then be right.
        EXPECT_NEAR(hit->distance, best, kEps);
      }
    }
    // Move a third, disable a few, destroy a few.
    for (size_t i = round % 3; i < boxes.size(); i += 3) {
      boxes[i]->transform().Translate(Vec3(u(rng), u(rng), u(rng)) * 0.3f);
    }
    for (int k = 0; k < 20; ++k) boxes[rng() % boxes.size()]->SetEnabled(round % 2 == 0);
    for (int k = 0; k < 20 && !boxes.empty(); ++k) {
      const size_t i = rng() % boxes.size();
      GameObject::Destroy(&boxes[i]->gameObject());
      // Erased right after the destroy, so later rounds never touch a dead pointer.
      boxes.erase(boxes.begin() + static_cast<long>(i));
    }
  }
  // Around 600 leaves need about 10 levels when balanced. The limit leaves slack but catches a
  // tree that degenerates into a chain under the moves and removals.
  EXPECT_LE(Physics().treeHeight(), 24);
}

}  // namespace
}  // namespace engine
