#pragma once
// A headless run with an in-memory preference store, a services manager holding a synthetic
// catalogue (levels "lvl0", "lvl1", ... of 4 x 3 pixels, one section of 2 x 3 pixels on each
// half), a scripted publisher layer, and the gallery as scene 1. Scene 2 is an empty stand-in.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/image/picture.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/ui_system.h"
#include "game/gallery/diamond_gallery_section.h"
#include "game/gallery/diamond_level_select_button.h"
#include "game/gallery/diamond_level_select_ui.h"
#include "game/gallery/diamond_settings_panel.h"
#include "game/gallery/gallery_tabs.h"
#include "game/level/diamond_data.h"
#include "game/scenes/gallery_scene.h"
#include "game/services/quillo_manager.h"
#include "game/services/quillo_remote_config.h"
#include "game/services/vexa.h"

namespace facet::testing {

inline constexpr int kPicW = 4;
inline constexpr int kPicH = 3;

inline engine::PicturePtr LevelPicture(int i) {
  auto p = std::make_shared<engine::Picture>(kPicW, kPicH);
  for (int y = 0; y < kPicH; ++y)
    for (int x = 0; x < kPicW; ++x)
      p->SetPixel(x, y, engine::Color(0.1f * (i % 10), 0.2f * x, 0.3f * y, 1.0f));
  p->filterMode = engine::FilterMode::Point;
  p->name = "lvl" + std::to_string(i);
  return p;
}

inline DiamondLevelDefinitions Catalogue(int count, std::set<int> gated = {}) {
  DiamondLevelDefinitions d;
  for (int i = 0; i < count; ++i) d.diamondLevels.push_back({LevelPicture(i), gated.count(i) > 0});
  return d;
}

/// A state laid out as the canvas does for a 4 x 3 picture: two sections of 2 x 3 pixels (ids 0 and 2).
inline DiamondLevelState LaidOut(const std::string& id) {
  DiamondLevelState s(id);
  s.SetLevelDimensions(2, 1, 2, 3);
  return s;
}

class GalleryTest : public ::testing::Test {
 protected:
  GalleryTest() {
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    QuilloRemoteConfig::ResetForNewRun();
    GalleryTabs::ForgetForNewRun();
  }
  ~GalleryTest() override {
    QuilloRemoteConfig::ResetForNewRun();
    GalleryTabs::ForgetForNewRun();
  }

  static VexaConfig QuickConfig() {
    VexaConfig c;
    c.fetchDelay = 0.0f;
    c.rewardedLoadDelay = 0.1f;
    c.interstitialLoadDelay = 0.1f;
    c.interstitialFirstDelay = 0.0f;
    c.interstitialMinInterval = 0.0f;
    c.interstitialsPerFinishedPicture = 0;
    c.interstitialAfterRewardedDelay = 0.0f;
    c.rewardedDuration = 1.0f;
    c.banner = false;
    return c;
  }

  /// Stores the record and opens the gallery over `catalogue`; runs its first frame. Later calls
  /// open the gallery again over a new catalogue (the layer keeps its first configuration).
  void Open(DiamondLevelDefinitions catalogue, const DiamondSaveData* save = nullptr, VexaConfig config = QuickConfig()) {
    if (save) DiamondData::SaveLevelData(*save);
    if (!quillo_) {
      Layer().Configure(config);
      Layer().Initialize();
      engine::GameObject* services = engine::GameObject::Create("Services");
      quillo_ = services->AddComponent<QuilloManager>();
      quillo_->SetEnabled(false);  // no start-up: only its catalogue is used
      rt_.scenes().DontDestroyOnLoad(services);
      rt_.scenes().Register(1, "Gallery", BuildGalleryScene);
      rt_.scenes().Register(2, "Game", [](engine::Scene&) {});
    }
    quillo_->levels_Fast = std::move(catalogue);
    ASSERT_TRUE(rt_.scenes().LoadSceneNow(1));
    rt_.Step();
    ui_ = DiamondLevelSelectUI::Instance();
    ASSERT_NE(ui_, nullptr);
  }

  VexaManager& Layer() { return rt_.Get<VexaManager>(); }

  void StepSeconds(float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds * 30.0f - 1e-4f));
    for (int i = 0; i < frames; ++i) rt_.Step();
  }

  std::vector<DiamondLevelSelectButton*> Buttons() const {
    std::vector<DiamondLevelSelectButton*> out;
    for (const auto& s : ui_->sections())
      for (auto* b : s->gameObject().GetComponentsInChildren<DiamondLevelSelectButton>(true)) out.push_back(b);
    return out;
  }
  DiamondGallerySection* Section(int g) const { return ui_->sections().at(static_cast<size_t>(g)).Get(); }
  static bool Shown(const engine::Image* image) { return image && image->enabled() && image->gameObject().activeInHierarchy(); }
  static bool IsOpen(const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeSelf(); }
  int ActiveScene() { return rt_.scenes().ActiveScene()->buildIndex(); }

  engine::LogCapture log_;
  engine::Runtime rt_;
  QuilloManager* quillo_ = nullptr;
  DiamondLevelSelectUI* ui_ = nullptr;
};

}  // namespace facet::testing
