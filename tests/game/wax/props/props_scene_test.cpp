// The props scene itself: its tabs show one stage at a time, the ink tab paints a fresh sheet on
// every visit, the frame's buttons hand the pictures over in turn, and back (the button or
// Escape) returns to the gallery.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/selectable.h"
#include "game/scenes/props_scene.h"
#include "game/scenes/scenes.h"
#include "game/wax/props/ink.h"
#include "game/wax/props/picture_frame.h"
#include "game/wax/props/props_showcase.h"
#include "game/wax/props/rag_doll.h"
#include "game/wax/props/shapes_morpher.h"

namespace facet::testing {
namespace {

class PropsSceneTest : public ::testing::Test {
 protected:
  PropsSceneTest() {
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    rt = std::make_unique<engine::Runtime>();
    RegisterScenes(*rt, LaunchOptions{});
    rt->scenes().LoadSceneNow(kPropsScene);
    rt->Step();
    screen = engine::FindFirstObjectOfType<PropsShowcase>();
  }

  std::unique_ptr<engine::Runtime> rt;
  PropsShowcase* screen = nullptr;
};

TEST_F(PropsSceneTest, TabsShowOneStageAndTheInkIsFreshOnEveryVisit) {
  ASSERT_TRUE(screen);
  ASSERT_TRUE(screen->nail());
  EXPECT_TRUE(screen->nail()->ready());
  EXPECT_EQ(screen->currentTab(), PropsShowcase::Tab::Nail);
  screen->ShowTab(PropsShowcase::Tab::Ink);
  rt->Step();
  EXPECT_FALSE(screen->nail()->gameObject().activeInHierarchy());
  Ink* first = engine::FindFirstObjectOfType<Ink>();
  ASSERT_TRUE(first && first->texture());
  const std::vector<engine::Color> firstPixels = first->texture()->GetPixels();
  screen->ShowTab(PropsShowcase::Tab::Frame);
  screen->ShowTab(PropsShowcase::Tab::Ink);
  rt->Step();
  rt->Step();
  std::vector<Ink*> inks = engine::FindObjectsOfType<Ink>();
  ASSERT_EQ(inks.size(), 1u);
  EXPECT_NE(inks[0], first);
  EXPECT_NE(inks[0]->texture()->GetPixels(), firstPixels);
}

TEST_F(PropsSceneTest, InsertAndSnapTakeThePicturesInTurnIntoTheFrame) {
  ASSERT_TRUE(screen);
  ASSERT_FALSE(screen->pictures.empty());
  screen->ShowTab(PropsShowcase::Tab::Frame);
  screen->SnapNext();
  rt->Step();
  PictureFrame* frame = screen->pictureFrame.Get();
  ASSERT_TRUE(frame);
  const engine::Transform* target = frame->targetTransform.Get();
  screen->InsertNext();
  for (int i = 0; i < 60; ++i) rt->Step();
  EXPECT_EQ(screen->picturesShown(), 2);
  // Only the newest picture stays, close to where the frame puts it.
  int pictures = 0;
  for (engine::Transform* child : frame->transform().parent()->children())
    if (child->gameObject().name.rfind("Picture ", 0) == 0) {
      ++pictures;
      EXPECT_LT(glm::distance(child->position(), target->position()), 0.05f);
    }
  EXPECT_EQ(pictures, 1);
}

TEST_F(PropsSceneTest, TheFrameIsCaptionedWithThePicturesNameNeverItsId) {
  ASSERT_TRUE(screen);
  ASSERT_GE(screen->pictures.size(), 2u);
  screen->ShowTab(PropsShowcase::Tab::Frame);
  engine::Text* caption = screen->text_Picture.Get();
  ASSERT_TRUE(caption);
  // With no photos of its own the frame offers the quick catalogue's levels, "heart" first.
  screen->SnapNext();
  rt->Step();
  EXPECT_EQ(caption->text(), "Heart");
  screen->InsertNext();
  rt->Step();
  EXPECT_EQ(caption->text(), "Apple");
}

TEST_F(PropsSceneTest, TheRagDollFallsLimpAndItsJoinedLimbsComeToRestOnTheFloor) {
  ASSERT_TRUE(screen);
  screen->ShowTab(PropsShowcase::Tab::Pose);
  engine::GameObject* figure = screen->figure.Get();
  ASSERT_TRUE(figure);
  ASSERT_EQ(screen->figureLimbs.size(), 5u);  // the body with the head, two arms, two legs
  // Where each limb hangs from its parent, in the parent's own space, as the figure stands.
  struct Hang {
    engine::Transform* child;
    engine::Transform* parent;
    engine::Vec3 local;
  };
  std::vector<Hang> hangs;
  for (const RagDoll::Limb& limb : screen->figureLimbs) {
    if (limb.parent < 0) continue;
    engine::Transform* parent = screen->figureLimbs[static_cast<size_t>(limb.parent)].bone.Get();
    hangs.push_back({limb.bone.Get(), parent, parent->InverseTransformPoint(limb.bone->position())});
  }
  engine::Transform* head = figure->transform().Find("Torso")->Find("Head");
  ASSERT_TRUE(head);
  const float standingHead = head->position().y;
  EXPECT_GT(standingHead, 2.0f);

  screen->StartRagDoll();
  rt->Step();
  RagDoll* doll = figure->GetComponent<RagDoll>();
  ASSERT_TRUE(doll);
  doll->GoLimp();
  for (int i = 0; i < 30 * 8 && !doll->resting(); ++i) rt->Step();
  EXPECT_TRUE(doll->resting()) << "the figure stops moving";
  // Lying on the floor (its top at y 0): no part higher than the body is wide (a shoulder of a
  // figure on its side), and the lowest tip resting on the floor by its radius.
  EXPECT_LT(head->position().y, 0.8f);
  float lowest = 1e9f;
  for (const RagDoll::Limb& limb : screen->figureLimbs) {
    const engine::Vec3 tip = limb.bone->TransformPoint(limb.localTip);
    EXPECT_GE(tip.y, limb.radius - 0.02f) << limb.bone->gameObject().name;
    EXPECT_LT(tip.y, 0.8f) << limb.bone->gameObject().name;
    EXPECT_LT(limb.bone->position().y, 0.8f) << limb.bone->gameObject().name;
    lowest = std::min(lowest, tip.y - limb.radius);
  }
  EXPECT_NEAR(lowest, 0.0f, 0.02f);
  // Joined: each limb still hangs from the same place on its parent.
  for (const Hang& h : hangs)
    EXPECT_LT(glm::distance(h.parent->TransformPoint(h.local), h.child->position()), 0.03f) << h.child->gameObject().name;

  // A new pose stands the figure up again.
  screen->NewPose();
  rt->Step();
  EXPECT_NEAR(head->position().y, standingHead, 0.2f);
}

TEST_F(PropsSceneTest, EveryTabSaysWhatToDoAndTheBackKeyLeavesFromEachForTheGallery) {
  for (int tab = 0; tab < PropsShowcase::kTabCount; ++tab) {
    rt->scenes().LoadSceneNow(1);
    rt->Step();
    rt->scenes().LoadScene(kPropsScene);
    rt->Step();
    rt->Step();
    screen = engine::FindFirstObjectOfType<PropsShowcase>();
    ASSERT_TRUE(screen);
    screen->ShowTab(static_cast<PropsShowcase::Tab>(tab));
    rt->Step();
    engine::GameObject* panel = screen->tabs[tab].panel.Get();
    ASSERT_TRUE(panel);
    std::string words;
    for (engine::Text* t : panel->GetComponentsInChildren<engine::Text>()) words += t->text() + " ";
    EXPECT_TRUE(words.find("Drag ") != std::string::npos || words.find("Tap ") != std::string::npos)
        << tab << ": " << words;
    rt->input().InjectKey(engine::Key::Escape, true);
    rt->Step();
    rt->input().InjectKey(engine::Key::Escape, false);
    rt->Step();
    EXPECT_EQ(rt->scenes().ActiveScene()->name(), "Gallery") << tab;
  }
}

TEST_F(PropsSceneTest, TheGallerysSettingsPanelLeadsHere) {
  rt->scenes().LoadSceneNow(1);
  rt->Step();
  engine::Button* entry = nullptr;
  for (engine::Button* b : engine::FindObjectsOfType<engine::Button>(true))
    if (b->gameObject().name == "PropsEntry") entry = b;
  ASSERT_TRUE(entry);
  entry->onClick.Invoke();
  rt->Step();
  EXPECT_EQ(rt->scenes().ActiveScene()->name(), "Props");
}

}  // namespace
}  // namespace facet::testing
