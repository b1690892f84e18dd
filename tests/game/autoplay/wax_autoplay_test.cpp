// The wax game played headless by its autoplay driver, one patch left without spreading: the
// strip pulled off that patch leaves the hairs no wax was over, the spread one takes all of its
// hairs, and the game ends on its kinder words.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/graphic.h"
#include "game/autoplay/wax_autoplay.h"
#include "game/scenes/scenes.h"
#include "game/wax/hair_strand.h"
#include "game/wax/wax_manager.h"
#include "game/wax/wax_phase_hint.h"
#include "game/wax/wax_ui.h"

namespace facet::testing {
namespace {

using engine::Vec2;
using engine::Vec3;

/// Roots of the active hairs under a holder, across the skin (x, y: the body lies in that plane).
std::vector<Vec2> HairRoots(const char* holder) {
  std::vector<Vec2> out;
  for (engine::GameObject* o : engine::Runtime::Current()->scenes().ActiveScene()->GetRootObjects()) {
    if (o->name != holder) continue;
    for (HairStrand* strand : o->GetComponentsInChildren<HairStrand>()) out.emplace_back(strand->transform().position());
  }
  return out;
}

TEST(WaxAutoplayGame, AStripPulledWithNoWaxSpreadLeavesItsHairsAndOneWithWaxSpreadTakesThemAll) {
  engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
  auto rt = std::make_unique<engine::Runtime>();
  LaunchOptions options;
  options.autoplay = true;
  RegisterScenes(*rt, options);
  rt->scenes().LoadSceneNow(3);
  WaxAutoplay* driver = WaxAutoplay::Ensure();
  ASSERT_TRUE(driver);
  driver->leaveBare = "Wax Belly";
  rt->Step();
  rt->Step();  // the hairs are laid on the skin
  const std::vector<Vec2> chest = HairRoots("Hair Chest");
  const std::vector<Vec2> belly = HairRoots("Hair Belly");
  ASSERT_GT(chest.size(), 20u);
  ASSERT_GT(belly.size(), 20u);
  // The bare wax is the dollop the scene puts in the middle of the belly patch (0, -11), 2 units
  // across its radius: hairs well outside it have no wax over them, hairs well inside do.
  const Vec2 bellyCentre(0.0f, -11.0f);
  std::vector<Vec2> farFromTheDollop, underTheDollop;
  for (const Vec2& root : belly) {
    const float d = glm::length(root - bellyCentre);
    if (d > 3.2f) farFromTheDollop.push_back(root);
    if (d < 1.2f) underTheDollop.push_back(root);
  }
  ASSERT_GE(farFromTheDollop.size(), 5u);
  ASSERT_FALSE(underTheDollop.empty());

  for (int frame = 0; frame < 30 * 240 && !rt->QuitRequested(); ++frame) {
    rt->Step();
    if (WaxManager* m = WaxManager::Instance(); m && m->ended()) break;
  }
  WaxManager* manager = WaxManager::Instance();
  ASSERT_TRUE(manager && manager->ended()) << "the game reached its end card";

  EXPECT_TRUE(HairRoots("Hair Chest").empty()) << "the spread strip took every hair of the chest";
  const std::vector<Vec2> left = HairRoots("Hair Belly");
  const auto isLeft = [&](const Vec2& root) {
    for (const Vec2& l : left)
      if (glm::length(l - root) < 1e-3f) return true;
    return false;
  };
  for (const Vec2& root : farFromTheDollop) EXPECT_TRUE(isLeft(root)) << root.x << ", " << root.y;
  for (const Vec2& root : underTheDollop) EXPECT_FALSE(isLeft(root)) << root.x << ", " << root.y;
  EXPECT_EQ(manager->HairsLeft(), static_cast<int>(left.size()));

  WaxUI* ui = WaxUI::Instance();
  ASSERT_TRUE(ui && ui->text_EndTitle);
  EXPECT_EQ(ui->text_EndTitle->text(), "Nearly there!");
  const WaxPhaseHint* hint = engine::FindFirstObjectOfType<WaxPhaseHint>();
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->shownText(), "Nearly smooth!");
  rt.reset();
}

}  // namespace
}  // namespace facet::testing
