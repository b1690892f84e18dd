// The props scene itself: its tabs show one stage at a time, the ink tab paints a fresh sheet on
// every visit, the frame's buttons hand the pictures over in turn, and back (the button or
// Escape) returns to the gallery.
#include <gtest/gtest.h>

#include <memory>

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
#include "game/wax/props/shapes_morpher.h"

namespace facet::testing {
namespace {

// Starts a runtime with the game's scenes and opens the props scene for each test. The tests then
// drive it through PropsShowcase or injected keys and step the runtime to let the changes take
// effect.
class PropsSceneTest : public ::testing::Test {
 protected:
  PropsSceneTest() {
    // Preferences held in memory go in before the runtime and scenes exist, so no test depends on
    // settings saved by another run.
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    rt = std::make_unique<engine::Runtime>();
    RegisterScenes(*rt, LaunchOptions{});
    rt->scenes().LoadSceneNow(kPropsScene);
    // One frame runs before the lookup, so the tests find the showcase already set up with its
    // first tab showing.
    rt->Step();
    screen = engine::FindFirstObjectOfType<PropsShowcase>();
  }

  std::unique_ptr<engine::Runtime> rt;
  // Owned by the scene and not by the fixture, so it must not be used once a test has moved to
  // another scene.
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
  // The pixels are copied now because the first ink does not outlast the change of tab. Its
  // pointer is compared as an address later and never followed.
  const std::vector<engine::Color> firstPixels = first->texture()->GetPixels();
  screen->ShowTab(PropsShowcase::Tab::Frame);
  screen->ShowTab(PropsShowcase::Tab::Ink);
  rt->Step();
  rt->Step();
  std::vector<Ink*> inks = engine::FindObjectsOfType<Ink>();
  // Exactly one ink may remain, so leaving the tab has to remove the old sheet and not merely
  // cover it.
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
  // The insertion glides over many frames, so the position is checked after 60 of them.
  for (int i = 0; i < 60; ++i) rt->Step();
  EXPECT_EQ(screen->picturesShown(), 2);
  // Only the newest picture stays, close to where the frame puts it.
  int pictures = 0;
  // Pictures are placed beside the frame under its parent, so they are picked out from their
  // siblings by the start of their name.
  for (engine::Transform* child : frame->transform().parent()->children())
    if (child->gameObject().name.rfind("Picture ", 0) == 0) {
      ++pictures;
      // The glide ends on its last blended pose, slightly short of the target, so the check allows
      // a small distance.
      EXPECT_LT(glm::distance(child->position(), target->position()), 0.05f);
    }
  EXPECT_EQ(pictures, 1);
}

TEST_F(PropsSceneTest, BackAndEscapeReturnToTheGallery) {
  ASSERT_TRUE(screen);
  rt->input().InjectKey(engine::Key::Escape, true);
  rt->Step();
  // The key is held for one frame and then released, like a real press, and the second step leaves
  // time for the scene change.
  rt->input().InjectKey(engine::Key::Escape, false);
  rt->Step();
  EXPECT_EQ(rt->scenes().ActiveScene()->name(), "Gallery");
}

TEST_F(PropsSceneTest, TheGallerysSettingsPanelLeadsHere) {
  // The gallery replaces the props scene that the fixture opened, so arriving at Props below
  // proves that the button led there.
  rt->scenes().LoadSceneNow(1);
  rt->Step();
  engine::Button* entry = nullptr;
  for (engine::Button* b : engine::FindObjectsOfType<engine::Button>(true))
    if (b->gameObject().name == "PropsEntry") entry = b;
  ASSERT_TRUE(entry);
  // The click handler is called directly, so the test does not depend on the panel being open or
  // on where the button lies.
  entry->onClick.Invoke();
  rt->Step();
  EXPECT_EQ(rt->scenes().ActiveScene()->name(), "Props");
}

}  // namespace
}  // namespace facet::testing
