/*
 * Checks how game objects, components, transforms, scenes and templates behave under a runtime
 * that the tests advance by hand, one Step per frame. Recording components append their tag and
 * the name of each hook to a list owned by the fixture, so the order of hooks can be compared as
 * plain strings. Several tests look at the state both before and after a Step, because destruction
 * and scene loads wait for the end of the frame while activation acts at once. The transform tests
 * compare world poses with matrices multiplied out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/instance.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"

using namespace engine;

namespace {

// Points at the running test's list and is null between tests; recorders reach the list through
// it, since the hooks take no argument that could carry it.
std::vector<std::string>* g_events = nullptr;

struct Recorder : Component {
  std::string tag;
  // The tag is set on construction because Awake may run inside AddComponent and already needs it.
  explicit Recorder(std::string t) : tag(std::move(t)) {}
  // Stores tag and hook as one string, "a" and "Awake" giving "a:Awake". With no list attached the
  // hook goes unrecorded.
  void Note(const char* what) {
    if (g_events) g_events->push_back(tag + ":" + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Note("Quit"); }
};

// Overrides no hook, so it serves lookups and reference checks without adding events.
struct Passive : Component {};

class ObjectModel : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  // Runs before the fixture's members are destroyed, so hooks that fire while the runtime is torn
  // down find a null pointer and write nothing.
  void TearDown() override { g_events = nullptr; }
  std::vector<std::string> events;
  // Declared after the list, hence destroyed before it.
  Runtime rt;
};

TEST_F(ObjectModel, MomentsRunInOrderWithStartBeforeFirstFrameAndDestroyAtFrameEnd) {
  GameObject* o = GameObject::Create("o");
  o->AddComponent<Recorder>("a");
  EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  rt.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update"}));
  events.clear();
  // The object still gets its Update in the next Step; OnDisable and OnDestroy follow in that same
  // frame, and only then does the reference go empty.
  GameObject::Destroy(o);
  EXPECT_TRUE(events.empty()) << "destruction waits for the end of the frame";
  Ref<GameObject> ref(o);
  EXPECT_TRUE(ref);
  rt.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"a:Update", "a:OnDisable", "a:OnDestroy"}));
  EXPECT_FALSE(ref);
}

TEST_F(ObjectModel, InactiveObjectDefersAwakeUntilActivatedAndChildrenFollowParent) {
  GameObject* parent = GameObject::Create("p");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("c", &parent->transform());
  // The child is active itself, but its parent is not, so even Awake is held back until the parent
  // is switched on.
  child->AddComponent<Recorder>("c");
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  rt.Step();
  EXPECT_TRUE(events.empty()) << "no Start or Update while inactive";
  parent->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  rt.Step();
  parent->SetActive(false);
  EXPECT_EQ(events.back(), "c:OnDisable");
  // Index 2 comes right after Awake and OnEnable, which shows that Start waited for the Step after
  // activation.
  EXPECT_EQ(events[2], "c:Start");
}

TEST_F(ObjectModel, DisabledComponentSkipsUpdateAndStartsWhenEnabled) {
  GameObject* o = GameObject::Create("o");
  auto* r = o->AddComponent<Recorder>("r");
  // Awake and OnEnable have already run by now. Disabling before the first Step holds back Start,
  // which then comes once the component is enabled again, ahead of its first Update.
  r->SetEnabled(false);
  rt.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:OnDisable"}));
  events.clear();
  r->SetEnabled(true);
  rt.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"r:OnEnable", "r:Start", "r:Update"}));
}

TEST_F(ObjectModel, PauseAndQuitReachEveryComponentOnce) {
  GameObject::Create("a")->AddComponent<Recorder>("a");
  GameObject* inactive = GameObject::Create("b");
  inactive->AddComponent<Recorder>("b");
  // Deactivated after its Awake, this object must still hear of pause and resume.
  inactive->SetActive(false);
  rt.Step();
  events.clear();
  rt.SetPaused(true);
  // A repeated pause is no change and sends nothing; otherwise a third Pause would push the Resume
  // entries out of the first four.
  rt.SetPaused(true);
  rt.SetPaused(false);
  rt.Quit();
  rt.Run(1);
  // Quit was requested and a frame run before this call, yet the component may hear of it only
  // once in total.
  rt.SendQuit();
  std::vector<std::string> expected{"a:Pause", "b:Pause", "a:Resume", "b:Resume"};
  std::vector<std::string> head(events.begin(), events.begin() + 4);
  EXPECT_EQ(head, expected);
  EXPECT_EQ(std::count(events.begin(), events.end(), "a:Quit"), 1);
}

TEST_F(ObjectModel, ReparentingKeepsOrResetsWorldPose) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalRotation(QuatFromEulerDegrees({0, 90, 0}));
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("child");
  child->transform().SetPosition({1, 2, 3});

  // Keeping the world pose means solving for a new local one: (1,2,3) less the parent's (10,0,0)
  // is (-9,2,3), turned back 90 degrees about Y is (-3,2,-9), and halved is (-1.5,1,-4.5).
  child->transform().SetParent(&parent->transform(), true);
  const Vec3 kept = child->transform().position();
  EXPECT_NEAR(kept.x, 1, 1e-4);
  EXPECT_NEAR(kept.y, 2, 1e-4);
  EXPECT_NEAR(kept.z, 3, 1e-4);

  GameObject* other = GameObject::Create("other");
  other->transform().SetLocalPosition({1, 0, 0});
  // With false the local values stay and the world pose changes instead.
  other->transform().SetParent(&parent->transform(), false);
  EXPECT_EQ(other->transform().localPosition(), Vec3(1, 0, 0));
  // (1,0,0) scaled by 2 and turned 90 degrees about Y gives (0,0,-2) from the parent.
  const Vec3 world = other->transform().position();
  EXPECT_NEAR(world.x, 10, 1e-4);
  EXPECT_NEAR(world.z, -2, 1e-4);
  EXPECT_EQ(parent->transform().Find("other"), &other->transform());
}

TEST_F(ObjectModel, WorldPoseFollowsEveryAncestorAtOnce) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", &a->transform());
  GameObject* c = GameObject::Create("c", &b->transform());
  a->transform().SetLocalPosition({1, 2, 3});
  a->transform().SetLocalRotation(QuatFromEulerDegrees({0, 90, 0}));
  // Uneven scale above a rotated child shears the result, so the test compares whole matrices, not
  // a single position, rotation and scale.
  a->transform().SetLocalScale({2, 1, 3});
  b->transform().SetLocalPosition({1, 0, 0});
  b->transform().SetLocalRotation(QuatFromEulerDegrees({30, 0, 0}));
  b->transform().SetLocalScale({1, 2, 1});
  c->transform().SetLocalPosition({0, 1, 0.5f});
  c->transform().SetLocalRotation(QuatFromEulerDegrees({0, 0, 45}));
  const auto local = [](const Transform& t) {
    return glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Mat4(1.0f), t.localScale());
  };
  const auto near = [](const Vec3& x, const Vec3& y) { return glm::length(x - y) < 1e-4f; };
  // Reads the local values afresh at each call, so it can be repeated after the root moves.
  const auto check = [&] {
    const Mat4 expected = local(a->transform()) * local(b->transform()) * local(c->transform());
    const Transform& t = c->transform();
    const Mat4 got = t.localToWorldMatrix();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(Vec3(got[i]), Vec3(expected[i]))) << "column " << i;
    EXPECT_TRUE(near(t.position(), Vec3(expected[3])));
    EXPECT_TRUE(near(t.TransformPoint({1, 1, 1}), Vec3(expected * Vec4(1, 1, 1, 1))));
    const Quat q = a->transform().localRotation() * b->transform().localRotation() * c->transform().localRotation();
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), glm::normalize(q))), 1.0f, 1e-5f);
  };
  check();
  // Moving the root moves the whole chain at once, and the change is announced down to the leaf.
  const uint32_t revision = c->transform().worldRevision();
  a->transform().SetLocalPosition({-4, 0, 1});
  a->transform().SetLocalRotation(QuatFromEulerDegrees({10, -20, 5}));
  EXPECT_GT(c->transform().worldRevision(), revision);
  check();
  c->transform().SetPosition({5, 6, 7});
  EXPECT_TRUE(near(c->transform().position(), {5, 6, 7}));
}

struct Singleton : SceneSingleton<Singleton> {};

TEST_F(ObjectModel, LookupsAndCachedInstance) {
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid", &root->transform());
  GameObject* leaf = GameObject::Create("leaf", &mid->transform());
  auto* passive = leaf->AddComponent<Passive>();
  EXPECT_EQ(root->GetComponentInChildren<Passive>(), passive);
  // The upward search begins at the object itself, so the leaf finds its own transform.
  EXPECT_EQ(leaf->GetComponentInParent<Transform>(), &leaf->transform());
  // Hides the leaf through its parent; lookups find it again only when asked to include inactive
  // objects.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Passive>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Passive>(true), passive);
  EXPECT_EQ(FindFirstObjectOfType<Passive>(), nullptr);
  EXPECT_EQ(FindFirstObjectOfType<Passive>(true), passive);

  EXPECT_EQ(Singleton::Instance(), nullptr);
  auto* s = GameObject::Create("s")->AddComponent<Singleton>();
  EXPECT_EQ(Singleton::Instance(), s);
  s->SetEnabled(false);
  EXPECT_EQ(Singleton::CachedInstance(), nullptr) << "disabling clears the cache";
  s->SetEnabled(true);
  s->gameObject().SetActive(false);
  EXPECT_EQ(Singleton::Instance(), nullptr) << "inactive objects are not found";
  s->gameObject().SetActive(true);
  EXPECT_EQ(Singleton::Instance(), s);
  GameObject::Destroy(&s->gameObject());
  rt.Step();
  EXPECT_EQ(Singleton::Instance(), nullptr);
}

TEST_F(ObjectModel, TemplateInstancesCarryTheTemplateNameAndAwakeWithTheWholeTree) {
  bool childSeenInAwake = false;
  struct Probe : Component {
    bool* seen;
    explicit Probe(bool* s) : seen(s) {}
    void Awake() override { *seen = transform().Find("part") != nullptr; }
  };
  Template tpl("Burst", [&](GameObject& root) {
    // Added before "part" exists, so the probe sees the child only if Awake waits until the
    // builder has finished.
    root.AddComponent<Probe>(&childSeenInAwake);
    GameObject::Create("part", &root.transform());
  });
  GameObject* parent = GameObject::Create("parent");
  GameObject* a = tpl.Instantiate(&parent->transform());
  GameObject* b = tpl.Instantiate(&parent->transform());
  EXPECT_EQ(a->name, "Burst");
  EXPECT_EQ(b->name, "Burst");
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_TRUE(childSeenInAwake);
  EXPECT_EQ(parent->transform().childCount(), 2);
}

TEST_F(ObjectModel, SceneLoadHappensAtFrameEndAndPersistentObjectsSurvive) {
  int builds = 0;
  rt.scenes().Register(0, "zero", [&](Scene&) {
    ++builds;
    GameObject::Create("in-zero")->AddComponent<Recorder>("z");
  });
  rt.scenes().Register(1, "one", [&](Scene&) { GameObject::Create("in-one"); });
  ASSERT_TRUE(rt.scenes().LoadSceneNow(0));
  GameObject* keeper = GameObject::Create("keeper");
  keeper->AddComponent<Recorder>("k");
  rt.scenes().DontDestroyOnLoad(keeper);
  // Taken from the scene's own list, where the builder's object comes first; it tells whether the
  // old scene was really freed.
  Ref<GameObject> zeroObj(rt.scenes().ActiveScene()->objects().front().get());
  rt.Step();
  EXPECT_TRUE(rt.scenes().LoadScene(1));
  // No scene 7 is registered, so the request is refused, and the pending load of scene 1 stands.
  EXPECT_FALSE(rt.scenes().LoadScene(7));
  EXPECT_EQ(rt.scenes().ActiveScene()->buildIndex(), 0) << "load waits for the end of the frame";
  events.clear();
  rt.Step();
  EXPECT_EQ(rt.scenes().ActiveScene()->buildIndex(), 1);
  EXPECT_FALSE(zeroObj);
  EXPECT_TRUE(Ref<GameObject>(keeper));
  EXPECT_NE(std::find(events.begin(), events.end(), "z:OnDestroy"), events.end());
  EXPECT_EQ(std::find(events.begin(), events.end(), "k:OnDestroy"), events.end());
  EXPECT_EQ(rt.scenes().OpenedFrom(), 0);
  rt.scenes().ReloadActiveScene();
  rt.Step();
  // Three loads: scene 0 at once, scene 1 at a frame's end, then the reload of scene 1. Scene 0
  // was therefore built just once.
  EXPECT_EQ(rt.scenes().LoadCount(), 3);
  EXPECT_EQ(rt.scenes().OpenedFrom(), 0) << "a reload keeps the scene that opened it";
  EXPECT_EQ(builds, 1);
}

TEST_F(ObjectModel, DestroyingAParentDestroysItsChildrenAndRefsGoEmpty) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", &parent->transform());
  child->AddComponent<Recorder>("child");
  auto* comp = parent->AddComponent<Passive>();
  Ref<Passive> compRef(comp);
  Ref<GameObject> childRef(child);
  // Counted before Destroy, while both objects are whole, so the difference after the Step is
  // exactly what the parent took with it.
  const size_t before = Object::LiveCount();
  GameObject::Destroy(parent);
  EXPECT_TRUE(childRef);
  rt.Step();
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(Object::LiveCount(), before - 6);  // two objects, their transforms and components
}

}  // namespace
