/*
 * Checks the lists through which a runtime's render world knows its drawable and animated
 * components, and what renderers and lines report for drawing. Components join a list when they
 * become enabled on an active object and leave when disabled, deactivated or destroyed; joining
 * again puts them at the end. The last tests drive the underlying list type directly, where
 * removal leaves holes that are squeezed out later, but not while the list is being iterated.
 */
#include "engine/render/render_world.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/render.h"

using namespace engine;

namespace {

// Each registered kind and the list it joins.
template <class T>
const std::vector<T*>& ListOf(RenderWorld& w);
// The template is picked by its return type and has no general body, so a kind added to the typed
// suite needs its own specialisation here to build.
template <>
const std::vector<MeshRenderer*>& ListOf(RenderWorld& w) { return w.renderers(); }
template <>
const std::vector<TextLabel*>& ListOf(RenderWorld& w) { return w.labels(); }
template <>
const std::vector<LineRenderer*>& ListOf(RenderWorld& w) { return w.lines(); }
template <>
const std::vector<ParticleBurst*>& ListOf(RenderWorld& w) { return w.particleSystems(); }
template <>
const std::vector<Light*>& ListOf(RenderWorld& w) { return w.lights(); }
template <>
const std::vector<Animator*>& ListOf(RenderWorld& w) { return w.animators(); }

template <class T>
class Registration : public ::testing::Test {
 protected:
  // Asks for the list on each call, so a check sees the state after the latest change.
  const std::vector<T*>& List() { return ListOf<T>(Render()); }
  Runtime rt;
};
using Kinds = ::testing::Types<MeshRenderer, TextLabel, LineRenderer, ParticleBurst, Light, Animator>;
// Runs the registration test once for each kind, with that kind as TypeParam.
TYPED_TEST_SUITE(Registration, Kinds);

TYPED_TEST(Registration, ListFollowsEnableDisableAndDestroy) {
  GameObject* parent = GameObject::Create("parent");
  TypeParam* a = GameObject::Create("a", &parent->transform())->template AddComponent<TypeParam>();
  TypeParam* b = GameObject::Create("b")->template AddComponent<TypeParam>();
  TypeParam* c = GameObject::Create("c")->template AddComponent<TypeParam>();
  EXPECT_EQ(this->List(), (std::vector<TypeParam*>{a, b, c}));

  b->SetEnabled(false);
  EXPECT_EQ(this->List(), (std::vector<TypeParam*>{a, c}));
  b->SetEnabled(true);
  // Enabling again appends: b does not get its old place before c back.
  EXPECT_EQ(this->List(), (std::vector<TypeParam*>{a, c, b}));

  parent->SetActive(false);  // inactive in the hierarchy
  EXPECT_EQ(this->List(), (std::vector<TypeParam*>{c, b}));
  parent->SetActive(true);
  EXPECT_EQ(this->List(), (std::vector<TypeParam*>{c, b, a}));

  GameObject::Destroy(&c->gameObject());
  // Leaves the object itself alive, unlike the line above. Both removals are checked after a step.
  GameObject::Destroy(a);  // the component alone
  this->rt.Step();
  EXPECT_EQ(this->List(), (std::vector<TypeParam*>{b}));

  // Made while inactive: joins only when activated.
  GameObject* later = GameObject::Create("later");
  later->SetActive(false);
  TypeParam* d = later->template AddComponent<TypeParam>();
  EXPECT_EQ(this->List().size(), 1u);
  later->SetActive(true);
  EXPECT_EQ(this->List(), (std::vector<TypeParam*>{b, d}));
}

TEST(RenderWorld, RevisionsChangeOnJoinAndLeaveAndMainLightIsFirstDirectional) {
  Runtime rt;
  RenderWorld& w = Render();
  const uint64_t r0 = w.renderersRevision();
  auto* r = GameObject::Create("r")->AddComponent<MeshRenderer>(Mesh::CreateCube(), Material::Create());
  EXPECT_NE(w.renderersRevision(), r0);
  const uint64_t r1 = w.renderersRevision();
  r->SetEnabled(false);
  EXPECT_NE(w.renderersRevision(), r1);

  EXPECT_EQ(w.MainLight(), nullptr);
  // Comes first in the list, yet must be passed over because it is not directional.
  GameObject::Create("point")->AddComponent<Light>(LightType::Point);
  auto* sun = GameObject::Create("sun")->AddComponent<Light>(LightType::Directional);
  GameObject::Create("moon")->AddComponent<Light>(LightType::Directional);
  EXPECT_EQ(w.MainLight(), sun);
  sun->transform().SetRotation(QuatFromEulerDegrees(Vec3(90, 0, 0)));
  // A quarter turn about x takes +z to -y, so the light points straight down.
  EXPECT_NEAR(sun->direction().y, -1.0f, 1e-5f);
}

TEST(RenderWorld, TheWorldOfEachRuntimeIsItsOwn) {
  Runtime outer;
  GameObject::Create("a")->AddComponent<TextLabel>("A");
  {
    // Becomes the current runtime until the end of this block; Render() and Create then refer to
    // the outer one again.
    Runtime inner;
    EXPECT_TRUE(Render().labels().empty());
    GameObject::Create("b")->AddComponent<TextLabel>("B");
    EXPECT_EQ(Render().labels().size(), 1u);
  }
  ASSERT_EQ(Render().labels().size(), 1u);
  EXPECT_EQ(Render().labels()[0]->text(), "A");
}

TEST(MeshRendererTest, WorldBoundsFollowTheTransformAndTheMesh) {
  Runtime rt;
  MeshPtr cube = Mesh::CreateCube(Vec3(2));
  GameObject* parent = GameObject::Create("parent");
  auto* r = GameObject::Create("r", &parent->transform())->AddComponent<MeshRenderer>(cube, Material::Create());
  EXPECT_EQ(r->worldBounds().extents, Vec3(1));
  parent->transform().SetPosition(Vec3(10, 0, 0));
  r->transform().SetLocalScale(Vec3(3, 1, 1));
  EXPECT_EQ(r->worldBounds().center, Vec3(10, 0, 0));
  // The cube of size 2 has extents of 1, and the renderer's own scale stretches x to 3. The
  // parent's move affects only the centre.
  EXPECT_EQ(r->worldBounds().extents, Vec3(3, 1, 1));
  std::vector<Vec3> v = cube->vertices();
  for (Vec3& p : v) p.y += 5;
  // The renderer is not told of this edit, yet its bounds must follow the mesh.
  cube->SetVertices(v);
  EXPECT_EQ(r->worldBounds().center, Vec3(10, 5, 0));
  r->SetMesh(nullptr);
  // Without a mesh the bounds shrink to a point at the transform's position.
  EXPECT_EQ(r->worldBounds().center, Vec3(10, 0, 0));
  EXPECT_EQ(r->worldBounds().extents, Vec3(0));
}

TEST(MeshRendererTest, MaterialsTintAndLevelOfDetail) {
  Runtime rt;
  MeshPtr high = Mesh::CreateCube(), low = Mesh::CreateQuad();
  auto* r = GameObject::Create("tile")->AddComponent<MeshRenderer>();
  EXPECT_EQ(r->material(), nullptr);
  auto shared = Material::Create();
  uint64_t rev = r->revision();
  r->SetMaterial(shared);
  EXPECT_EQ(r->materials().size(), 1u);
  EXPECT_GT(r->revision(), rev);
  r->SetMaterials({shared, Material::Create(ShaderKind::TransparentLit)});
  // Replaces only the first slot; the second material stays.
  r->SetMaterial(shared->Clone());
  EXPECT_NE(r->material(), shared);
  ASSERT_EQ(r->materials().size(), 2u);
  EXPECT_EQ(r->materials()[0], r->material());
  // Held here because the next call empties the renderer's list.
  const MaterialPtr second = r->materials()[1];
  r->SetMaterials({});
  EXPECT_TRUE(r->materials().empty());
  EXPECT_EQ(r->material(), nullptr);
  // With no slots left, setting the material creates the first one.
  r->SetMaterial(second);
  ASSERT_EQ(r->materials().size(), 1u);
  EXPECT_EQ(r->materials()[0], second);

  rev = r->revision();
  r->SetTint(Color(1, 0, 0));
  EXPECT_EQ(r->tint(), Color(1, 0, 0));
  r->ClearTint();
  EXPECT_FALSE(r->tint().has_value());
  EXPECT_GT(r->revision(), rev);

  r->SetMesh(high);
  EXPECT_EQ(r->MeshForDistance(1000.0f), high);  // no low-detail shape yet
  r->SetLod(low, 50.0f);
  EXPECT_EQ(r->MeshForDistance(10.0f), high);
  // The limit belongs to the detailed mesh: the switch needs a distance greater than 50.
  EXPECT_EQ(r->MeshForDistance(50.0f), high);
  EXPECT_EQ(r->MeshForDistance(51.0f), low);
}

TEST(LineRendererTest, TaperAndColoursAlongTheLength) {
  Runtime rt;
  GameObject* o = GameObject::Create("line");
  o->transform().SetPosition(Vec3(0, 1, 0));
  auto* line = o->AddComponent<LineRenderer>();
  line->SetPoints({Vec3(0), Vec3(1, 0, 0), Vec3(3, 0, 0)});
  std::vector<float> t = line->PointParameters();
  ASSERT_EQ(t.size(), 3u);
  // Parameters follow length, not point count: the second point lies 1 along a total of 3.
  EXPECT_FLOAT_EQ(t[1], 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(t[2], 1.0f);
  line->loop = true;  // closing segment of length 3 joins the total of 6
  EXPECT_FLOAT_EQ(line->PointParameters()[2], 0.5f);

  line->startWidth = 1.0f;
  line->endWidth = 0.0f;
  EXPECT_FLOAT_EQ(line->WidthAt(0.25f), 0.75f);
  line->widthCurve = FloatCurve({{0.0f, 0.0f}, {0.5f, 2.0f}, {1.0f, 0.0f}});
  // The curve multiplies the taper: halfway the width is 0.5, times the curve's 2.
  EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 1.0f);
  line->startColor = Color(1, 0, 0, 1);
  line->endColor = Color(0, 0, 1, 0);
  EXPECT_EQ(line->ColorAt(0.5f), Color(0.5f, 0, 0.5f, 0.5f));

  // World space is in force here, so the points ignore the object's position; once it is off, the
  // object's y of 1 is added.
  EXPECT_EQ(line->WorldPoints()[2], Vec3(3, 0, 0));
  line->SetUseWorldSpace(false);
  EXPECT_EQ(line->WorldPoints()[2], Vec3(3, 1, 0));
}

// A list that nobody reads (as the animators, or everything when nothing draws) while scene
// after scene of entries joins and leaves.
struct Entry : detail::RenderSlot {
  int id = 0;
};

std::vector<int> Ids(detail::RenderList<Entry>& list) {
  std::vector<int> ids;
  for (Entry* e : list.Items()) ids.push_back(e->id);
  return ids;
}

TEST(RenderListTest, UnreadListStaysCompactAndFindsMovedEntries) {
  detail::RenderList<Entry> list;
  // Sized once and never grown, since the lists hold pointers to these entries.
  std::vector<Entry> kept(3), scene(200);
  for (int i = 0; i < 3; ++i) {
    kept[i].id = 1000 + i;
    list.Add(&kept[i]);
  }
  for (int visit = 0; visit < 50; ++visit) {
    for (int i = 0; i < 200; ++i) {
      scene[i].id = i;
      list.Add(&scene[i]);
    }
    for (Entry& e : scene) list.Remove(&e);
    // With three entries left the list may hold 7 places. If holes were never squeezed out, it
    // would grow by 200 on each visit.
    EXPECT_LE(list.RawSize(), 2 * list.Count() + 1) << "visit " << visit;
  }
  EXPECT_EQ(Ids(list), (std::vector<int>{1000, 1001, 1002}));

  // Squeezing moves the entries: each must still be found where it now is.
  detail::RenderList<Entry> fresh;
  for (int i = 0; i < 6; ++i) fresh.Add(&scene[i]);
  fresh.Remove(&scene[0]);
  fresh.Remove(&scene[1]);
  fresh.Remove(&scene[2]);  // holes are half of the list: squeezed here, 3 4 5 move to the front
  EXPECT_EQ(fresh.RawSize(), 3u);
  // This entry was added at index 4 but now sits at index 1, so removal works only if squeezing
  // updated its recorded place.
  fresh.Remove(&scene[4]);
  fresh.Add(&scene[0]);
  EXPECT_EQ(Ids(fresh), (std::vector<int>{3, 5, 0}));
}

TEST(RenderListTest, EntriesStayInPlaceWhileTheListIsIterated) {
  detail::RenderList<Entry> list;
  std::vector<Entry> e(8);
  for (int i = 0; i < 8; ++i) {
    e[i].id = i;
    list.Add(&e[i]);
  }
  // Holds off squeezing while it is above 0, so an index taken by a running loop stays valid.
  ++list.iterating;
  for (int i = 0; i < 7; ++i) list.Remove(&e[i]);
  // Seven of eight places are holes, far beyond the half that triggers squeezing otherwise.
  ASSERT_EQ(list.RawSize(), 8u);
  EXPECT_EQ(list.RawAt(7), &e[7]);
  --list.iterating;
  list.Add(&e[0]);  // the next change once nobody iterates squeezes
  EXPECT_EQ(list.RawSize(), 2u);
  EXPECT_EQ(Ids(list), (std::vector<int>{7, 0}));
}

}  // namespace
