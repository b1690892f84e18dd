#pragma once
// The game scene as the game assembles it (controller, HUD, tool, game camera, canvas, effects),
// built headless over a small catalogue of test pictures, with an in-memory preference store, an
// empty switch table and a scriptable publisher layer.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/haptics/haptics.h"
#include "engine/image/picture.h"
#include "engine/render/camera.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/ui_system.h"
#include "game/flow/diamond_game_manager.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_level_definitions.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/painting/diamond_camera.h"
#include "game/painting/diamond_tool.h"
#include "game/scenes/game_scene.h"
#include "game/services/quillo_remote_config.h"
#include "game/services/vexa.h"

namespace facet::testing {

inline const engine::Color kRed(1, 0, 0, 1);
inline const engine::Color kBlue(0, 0, 1, 1);
inline const engine::Color kGreen(0, 1, 0, 1);

/// A W x H picture whose pixel (x, y from the top) has colour fn(x, y).
template <class Fn>
engine::PicturePtr PictureOf(int w, int h, Fn fn, std::string name) {
  auto p = std::make_shared<engine::Picture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p->SetPixel(x, h - 1 - y, fn(x, y));
  p->name = std::move(name);
  return p;
}

class GameSceneTest : public ::testing::Test {
 protected:
  GameSceneTest() {
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    QuilloRemoteConfig::ResetForNewRun();
    rt = std::make_unique<engine::Runtime>();
  }
  ~GameSceneTest() override {
    rt.reset();
    QuilloRemoteConfig::ResetForNewRun();
    DiamondTile::ClearMaterials();
  }

  void AddLevel(engine::PicturePtr picture) {
    DiamondLevel level;
    level.texture = std::move(picture);
    levels.diamondLevels.push_back(level);
  }

  /// Fills the switch table from these remote values (as the start-up does).
  void SetSwitches(std::map<std::string, std::string> values) {
    VexaConfig config;
    config.fetchDelay = 0.0f;
    config.ads = VexaAdAvailability::Never;
    config.banner = false;
    Layer().Configure(config, std::move(values));
    Layer().Initialize();
    Layer().CompleteRemoteFetch(true);
    QuilloRemoteConfig::InitializeQuilloRemoteConfig();
  }

  /// Publisher layer with interstitials that never load by themselves (tests make them ready).
  void StartAds() {
    VexaConfig config;
    config.fetchDelay = 0.0f;
    config.ads = VexaAdAvailability::Never;
    config.banner = false;
    config.interstitialCloseDelay = 0.5f;
    config.interstitialFirstDelay = 0.0f;
    config.interstitialMinInterval = 0.0f;
    config.interstitialsPerFinishedPicture = 0;
    config.interstitialAfterRewardedDelay = 0.0f;
    Layer().Configure(config);
    Layer().Initialize();
  }
  VexaManager& Layer() { return rt->Get<VexaManager>(); }

  /// Builds the scene and runs its first frame (the controller's scene start).
  void Start(int level = 0) {
    DiamondData::SetNextLevelIndex(level);
    BuildGameObjects(&levels);
    rt->Step();
    game = DiamondGameManager::Instance();
    hud = DiamondUI::Instance();
    camera = DiamondCamera::Instance();
    canvas = game ? game->Texture() : nullptr;
    tool = game ? game->Tool() : nullptr;
    ASSERT_NE(game, nullptr);
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(camera, nullptr);
  }

  void StepSeconds(float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds * 30.0f - 1e-4f));
    for (int i = 0; i < frames; ++i) rt->Step();
  }
  /// Steps until `done` holds (at most `seconds`); true when it did.
  template <class Fn>
  bool StepUntil(Fn done, float seconds = 10.0f) {
    for (int i = 0; i < static_cast<int>(seconds * 30.0f); ++i) {
      if (done()) return true;
      rt->Step();
    }
    return done();
  }

  DiamondLevelState& State() { return game->saveData.GetStateFor(canvas->GetLevelID()); }
  /// The record as stored in the preference store.
  DiamondLevelState StoredState(const std::string& id) {
    DiamondSaveData stored = DiamondData::LoadLevelData();
    return stored.GetStateFor(id);
  }
  /// Fills a tile as a stroke would (diamond of its colour, counts, HUD).
  void Fill(DiamondTile* tile) { tile->AddDiamond(hud->GetDiamondForColor(tile->color).Instantiate(), false); }
  void FillSection(DiamondSection* section) {
    for (DiamondTile* t : section->tiles)
      if (!t->finalized()) Fill(t);
  }

  engine::Vec2 Screen(const engine::Vec3& world) const {
    const engine::Vec3 p = camera->camera_Raycast->WorldToScreenPoint(world);
    return engine::Vec2(p.x, p.y);
  }

  // --- pointer ---------------------------------------------------------------------------------
  /// A point in the middle of the screen that no interface element covers.
  engine::Vec2 FreePoint() {
    const engine::Vec2 size = rt->input().screenSize();
    for (float y = size.y * 0.5f; y < size.y; y += 10.0f)
      if (!engine::Ui().IsPointerOverUi(engine::Vec2(size.x * 0.5f, y))) return engine::Vec2(size.x * 0.5f, y);
    ADD_FAILURE() << "no free point on the screen";
    return size * 0.5f;
  }
  void Press(engine::Vec2 p) {
    pointer = p;
    rt->input().InjectPointerDown(p);
    rt->Step();
  }
  void MoveBy(engine::Vec2 d) {
    pointer += d;
    rt->input().InjectPointerMove(pointer);
    rt->Step();
  }
  void Release() {
    rt->input().InjectPointerUp(pointer);
    rt->Step();
  }
  /// Drags (pointer held) so that the cursor lands on `tile`, then waits for the stroke to end.
  void DragOnto(DiamondTile* tile) {
    const engine::Vec2 hold = Screen(tool->transform_Hold->position());
    const engine::Vec2 target = Screen(tile->transform().position());
    MoveBy((target - hold) / (1.0f + tool->InputModifier()));
    StepUntil([&] { return tool->punchTweener().IsEmpty() && !tool->IsCurrentDiamondNull(); }, 2.0f);
  }

  int Haptics(engine::HapticKind kind) {
    int n = 0;
    for (engine::HapticKind k : rt->Get<engine::HapticsService>().played()) n += k == kind;
    return n;
  }

  std::unique_ptr<engine::Runtime> rt;
  DiamondLevelDefinitions levels;
  DiamondGameManager* game = nullptr;
  DiamondUI* hud = nullptr;
  DiamondCamera* camera = nullptr;
  DiamondTexture* canvas = nullptr;
  DiamondTool* tool = nullptr;
  engine::Vec2 pointer{0.0f};
};

}  // namespace facet::testing
