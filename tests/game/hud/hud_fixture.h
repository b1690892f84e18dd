#pragma once
// The game scene, headless, on pictures made in the test: the real canvas, controller, HUD and
// tool, an in-memory preference store and a publisher layer with quick, scripted ads.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/image/picture.h"
#include "engine/storage/preference_store.h"
#include "game/flow/diamond_game_manager.h"
#include "game/hud/diamond_button.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_level_definitions.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/scenes/game_scene.h"
#include "game/services/quillo_remote_config.h"
#include "game/services/vexa.h"

namespace facet::testing {

inline const engine::Color kRed{0.9f, 0.2f, 0.2f, 1.0f};
inline const engine::Color kGreen{0.2f, 0.8f, 0.3f, 1.0f};
inline const engine::Color kBlue{0.2f, 0.3f, 0.9f, 1.0f};

/// A picture of `w` x `h` whose pixel at (x, row from the TOP y) is colorAt(x, y).
inline engine::PicturePtr MakePicture(const std::string& name, int w, int h,
                                      const std::function<engine::Color(int, int)>& colorAt) {
  auto p = std::make_shared<engine::Picture>(w, h);
  p->name = name;
  p->filterMode = engine::FilterMode::Point;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p->SetPixel(x, h - 1 - y, colorAt(x, y));
  return p;
}

class HudSceneTest : public ::testing::Test {
 protected:
  HudSceneTest() {
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    QuilloRemoteConfig::ResetForNewRun();
    rt_.scenes().Register(1, "Gallery", [](engine::Scene&) {});
  }
  ~HudSceneTest() override { QuilloRemoteConfig::ResetForNewRun(); }

  /// Starts the publisher layer with the given ad availability and remote values, and fills the
  /// switch table from them.
  void StartServices(VexaAdAvailability ads, std::map<std::string, std::string> remote = {}) {
    VexaConfig c;
    c.ads = ads;
    c.fetchDelay = 0.0f;
    c.interstitialLoadDelay = 0.1f;
    c.rewardedLoadDelay = 0.1f;
    c.interstitialCloseDelay = 0.5f;
    c.interstitialFirstDelay = 0.0f;
    c.interstitialMinInterval = 0.0f;
    c.interstitialsPerFinishedPicture = 0;
    c.interstitialAfterRewardedDelay = 0.0f;
    c.bannerDelay = 0.0f;
    c.bannerHeight = 0;
    c.autoClose = true;
    rt_.Get<VexaManager>().Configure(c, std::move(remote));
    rt_.Get<VexaManager>().Initialize();
    StepSeconds(0.5f);
    QuilloRemoteConfig::InitializeQuilloRemoteConfig();
  }

  /// Builds the game scene on these pictures (level 0 is played) and runs its first frames.
  void StartGame(std::vector<engine::PicturePtr> pictures) {
    for (auto& p : pictures) levels_.diamondLevels.push_back({p, false});
    rt_.scenes().Register(2, "Game", [this](engine::Scene&) { BuildGameObjects(&levels_); });
    rt_.scenes().LoadSceneNow(2);
    StepSeconds(0.2f);
  }

  void StepSeconds(float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds * 30.0f - 1e-4f));
    for (int i = 0; i < frames; ++i) rt_.Step();
  }

  DiamondUI& Hud() { return *DiamondUI::Instance(); }
  DiamondGameManager& Game() { return *DiamondGameManager::Instance(); }
  DiamondTexture& Canvas() { return *Game().Texture(); }
  DiamondGameState State() { return Game().GetGameState(); }

  /// Does what a tap on a covered section does, then waits for painting to start.
  void OpenSection(DiamondSection* s) {
    Game().SetCurrentSection(s);
    Game().SetState(DiamondGameState::Peel_Section);
    s->Activate(false, true);
    StepSeconds(2.5f);
  }

  /// Hands a diamond to one tile, as the tool does.
  void Place(DiamondTile* t) {
    Game().AddPixelToOrder(t->Section(), {t});
    t->AddDiamond(Hud().GetDiamondForColor(t->color).Instantiate(), false);
  }

  /// Fills the tiles of colour c in section s, all but `leave` of them.
  void FillColor(DiamondSection* s, const engine::Color& c, int leave = 0) {
    std::vector<DiamondTile*> todo;
    for (DiamondTile* t : s->tiles)
      if (t->color == c && !t->finalized()) todo.push_back(t);
    for (size_t i = 0; i + leave < todo.size(); ++i) Place(todo[i]);
  }

  DiamondButton* ButtonOf(const engine::Color& c) {
    auto it = Hud().buttons().find(c);
    return it == Hud().buttons().end() ? nullptr : it->second.Get();
  }

  engine::LogCapture log_;
  engine::Runtime rt_;
  DiamondLevelDefinitions levels_;
};

}  // namespace facet::testing
