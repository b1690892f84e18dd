/*
 * Drives start-up from loading scene 0 to the scene that follows, with the remote fetch scripted
 * through the publisher layer. Boot configures the layer before it loads scene 0, and stepping
 * frames then lets the fetch, or a time-out after about two seconds, move the game on. The
 * recorders for scenes 1 and 2 append to loads_, which shows both which scene opened and how
 * often. Later tests check what outlives the scene change: the manager, its catalogue choice and
 * the relayed banner height.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/level/diamond_data.h"
#include "game/scenes/scenes.h"
#include "game/services/diamond_banner_manager.h"
#include "game/services/quillo_manager.h"
#include "tests/game/services/services_fixture.h"

namespace facet {
namespace {

/// Scene 0 holds a QuilloManager with two tell-apart catalogues; scenes 1 and 2 record their loads.
class StartupTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    rt_.scenes().Register(0, "Startup", [](engine::Scene&) {
      auto* quillo = engine::GameObject::Create("QuilloManager")->AddComponent<QuilloManager>();
      quillo->levels_Fast.groupNames = {"fast"};
      quillo->levels_Slow.groupNames = {"slow"};
    });
    for (int index : {1, 2})
      rt_.scenes().Register(index, "Scene", [this, index](engine::Scene&) { loads_.push_back(index); });
  }

  // Leaves Initialize to the start-up under test. A failed ASSERT here returns from Boot alone,
  // and the calling test carries on.
  void Boot(VexaConfig config, std::map<std::string, std::string> values = {}) {
    Layer().Configure(config, std::move(values));
    ASSERT_TRUE(rt_.scenes().LoadSceneNow(0));
  }

  QuilloManager* Quillo() { return QuilloManager::Instance(); }

  std::vector<int> loads_;
};

TEST_F(StartupTest, FetchDuringTheWaitLoadsOneSceneAndFillsTheTableOnce) {
  VexaConfig config = QuickConfig();
  // Falls between the two checks: 0.4 s is 12 frames, before the fetch, and 0.7 s is 21 frames,
  // after it.
  config.fetchDelay = 0.5f;
  Boot(config, {{"level_Quick", "false"}});
  StepSeconds(0.4f);
  EXPECT_TRUE(loads_.empty());
  StepSeconds(0.3f);
  EXPECT_EQ(loads_, std::vector<int>{1});
  EXPECT_EQ(log_.Count("Was remote fetch successful? True"), 1);
  EXPECT_EQ(log_.Count("SetDefaultConfig:: Enter"), 6);
  // The fallback is the opposite of the expected value, so a missing key would fail the check.
  EXPECT_FALSE(QuilloRemoteConfig::GetRemoteConfigValue("level_Quick", true));

  StepSeconds(3.0f);  // the wait ends later and only logs
  EXPECT_EQ(log_.Count("Completed..."), 1);
  EXPECT_FALSE(log_.Contains("Timed out..."));
  EXPECT_EQ(loads_, std::vector<int>{1});
  EXPECT_EQ(log_.Count("SetDefaultConfig:: Enter"), 6);
  EXPECT_EQ(engine::GetTime().targetFrameRate, QuilloManager::kTargetFrameRate);
}

TEST_F(StartupTest, TimeOutThenLateNotificationLoadsOneSceneFromTheDefaults) {
  VexaConfig config = QuickConfig();
  config.fetchDelay = -1.0f;  // never completes by itself
  Boot(config, {{"level_Quick", "false"}});
  // Brackets the time-out: still waiting after 57 frames (1.9 s), moved on by frame 66 (2.2 s).
  StepSeconds(1.9f);
  EXPECT_TRUE(loads_.empty());
  StepSeconds(0.3f);
  EXPECT_EQ(loads_, std::vector<int>{1});
  EXPECT_TRUE(log_.Contains("Timed out..."));
  EXPECT_EQ(log_.Count("Completed..."), 1);
  EXPECT_TRUE(QuilloRemoteConfig::GetRemoteConfigValue("level_Quick", false));  // default, nothing fetched

  // Drops the start-up lines, so the zero count below proves that the late notification does not
  // fill the table again.
  log_.Clear();
  Layer().CompleteRemoteFetch(true);
  StepSeconds(1.0f);
  EXPECT_EQ(log_.Count("Was remote fetch successful? True"), 1);
  EXPECT_EQ(log_.Count("SetDefaultConfig:: Enter"), 0);
  EXPECT_EQ(loads_, std::vector<int>{1});
  EXPECT_TRUE(QuilloRemoteConfig::GetRemoteConfigValue("level_Quick", false));
}

TEST_F(StartupTest, FirstRunWithSkipMenuGoesToTheGameOtherwiseToTheGallery) {
  struct Case {
    bool savedLevel;
    const char* skipMenu;
    // Scene 2 needs both no saved level and "true"; a null skipMenu leaves the key out, so the
    // default applies and scene 1 opens.
    int scene;
  } cases[] = {{false, "true", 2}, {true, "true", 1}, {false, "false", 1}, {false, nullptr, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "saved " << c.savedLevel << " skip " << (c.skipMenu ? c.skipMenu : "-"));
    // Each case needs its own store and table, or the level saved by the second case would still
    // be there in the third and fourth.
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    QuilloRemoteConfig::ResetForNewRun();
    if (c.savedLevel) {
      DiamondSaveData save;
      save.GetStateFor("cat");
      DiamondData::SaveLevelData(save);
    }
    std::vector<int> loads;
    {
      engine::Runtime rt;
      rt.scenes().Register(0, "Startup", [](engine::Scene&) {
        engine::GameObject::Create("QuilloManager")->AddComponent<QuilloManager>();
      });
      for (int index : {1, 2}) rt.scenes().Register(index, "Scene", [&loads, index](engine::Scene&) { loads.push_back(index); });
      std::map<std::string, std::string> values;
      if (c.skipMenu) values["ftue_SkipMenu"] = c.skipMenu;
      rt.Get<VexaManager>().Configure(QuickConfig(), values);
      rt.scenes().LoadSceneNow(0);
      // 20 frames are about 0.67 s, well past the 0.1 s fetch delay.
      for (int i = 0; i < 20; ++i) rt.Step();
    }
    EXPECT_EQ(loads, std::vector<int>{c.scene});
  }
}

TEST_F(StartupTest, ManagerAndLayerRootSurviveAndTheCatalogueChoiceIsFixed) {
  Boot(QuickConfig(), {{"level_Quick", "false"}});
  StepSeconds(0.5f);
  ASSERT_EQ(loads_, std::vector<int>{1});
  ASSERT_NE(Quillo(), nullptr);
  EXPECT_EQ(Quillo()->gameObject().scene(), &rt_.scenes().PersistentScene());
  bool rootPersists = false;
  for (engine::GameObject* o : rt_.scenes().PersistentScene().GetRootObjects())
    rootPersists |= o->name == VexaManager::kRootName;
  EXPECT_TRUE(rootPersists);
  EXPECT_TRUE(Quillo()->BannersShowing());

  // Keeps the address, so the check after the scene change proves it is the same catalogue object
  // and not an equal copy.
  const DiamondLevelDefinitions* first = &Quillo()->GetLevelDefinitions();
  EXPECT_EQ(first->groupNames, std::vector<std::string>{"slow"});
  rt_.scenes().LoadScene(2);
  rt_.Step();
  EXPECT_EQ(&Quillo()->GetLevelDefinitions(), first);
}

TEST_F(StartupTest, CatalogueChosenBeforeStartUpUsesTheQuickDefault) {
  Boot(QuickConfig(), {{"level_Quick", "false"}});
  // No frame has run since Boot, so the fetched "false" has not arrived. This first call settles
  // the choice, and the fetch below cannot change it.
  EXPECT_EQ(Quillo()->GetLevelDefinitions().groupNames, std::vector<std::string>{"fast"});
  StepSeconds(0.5f);
  EXPECT_EQ(Quillo()->GetLevelDefinitions().groupNames, std::vector<std::string>{"fast"});
}

TEST_F(StartupTest, LaunchSceneOpensThatSceneAfterTheServicesAreUp) {
  LaunchOptions options;
  options.sceneGiven = true;
  options.scene = 2;
  RegisterScenes(rt_, options);
  // Has to follow RegisterScenes, so that these recorders are the ones in place for scenes 1 and
  // 2.
  for (int index : {1, 2}) rt_.scenes().Register(index, "Scene", [this, index](engine::Scene&) { loads_.push_back(index); });
  Layer().Configure(QuickConfig(), {});
  ASSERT_TRUE(rt_.scenes().LoadSceneNow(0));
  StepSeconds(0.5f);
  EXPECT_EQ(loads_, std::vector<int>{2});
  ASSERT_NE(Quillo(), nullptr);
  EXPECT_GT(Quillo()->levels_Fast.Count(), 0);  // the shipped catalogues were loaded
  EXPECT_GT(Quillo()->levels_Slow.Count(), 0);
  // No values were configured, so the entries come from the defaults.
  EXPECT_FALSE(QuilloRemoteConfig::remoteConfig().empty());

  // Scene 0 loaded again later makes no second manager and moves on.
  rt_.scenes().LoadScene(0);
  StepSeconds(0.2f);
  EXPECT_EQ(engine::FindObjectsOfType<QuilloManager>().size(), 1u);
  EXPECT_EQ(loads_, (std::vector<int>{2, 2}));
  RegisterScenes(rt_, LaunchOptions{});
}

TEST_F(StartupTest, BannerStatusIsRelayedWithTheBannerHeightIncludingTheSafeArea) {
  rt_.input().SetSafeAreaInsets(0.0f, 0.0f, 0.0f, 30.0f);
  Boot(QuickConfig());
  StepSeconds(0.5f);
  ASSERT_NE(Quillo(), nullptr);
  // 90 for the banner plus the 30 inset; previousHeight keeps the bare 90.
  EXPECT_EQ(Quillo()->BannerHeight(), 120);
  EXPECT_EQ(Quillo()->previousHeight(), 90);
  ASSERT_NE(Quillo()->image_Banner(), nullptr);
  EXPECT_EQ(Quillo()->image_Banner()->gameObject().name, "Banner");

  std::vector<DiamondBannerManager*> managers;
  for (int i = 0; i < 2; ++i)
    managers.push_back(engine::GameObject::Create("Banner" + std::to_string(i))->AddComponent<DiamondBannerManager>());
  // Lets both managers start before the log is cleared. The height change is then relayed within
  // the call, with no further frame, and logged once by each.
  rt_.Step();
  log_.Clear();
  Layer().SetBannerHeight(60);
  EXPECT_EQ(Quillo()->previousHeight(), 60);
  EXPECT_EQ(log_.Count("Banner size state changed. Size: 90"), 2);  // 60 + the 30 inset
}

}  // namespace
}  // namespace facet
