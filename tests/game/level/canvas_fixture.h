#pragma once
// A headless game scene for canvas tests: controller, HUD with the diamond models, effects with the
// highlight material, particle pool, a top-down main camera and a canvas set up like the game's.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/image/picture.h"
#include "engine/render/camera.h"
#include "engine/storage/preference_store.h"
#include "game/content/canvas_look.h"
#include "game/content/effect_sounds.h"
#include "game/flow/diamond_game_manager.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/painting/diamond_tool.h"
#include "game/services/diamond_effect_manager.h"
#include "game/services/particle_asset_pool.h"

namespace facet::testing {

inline const engine::Color kRed(1, 0, 0, 1);
inline const engine::Color kBlue(0, 0, 1, 1);
inline const engine::Color kGreen(0, 1, 0, 1);
inline const engine::Color kWhite(1, 1, 1, 1);

/// A picture from rows given top row first (as one reads it), each left to right.
inline engine::PicturePtr PictureFromRows(const std::vector<std::vector<engine::Color>>& rows,
                                          std::string name = "pic") {
  const int h = static_cast<int>(rows.size());
  const int w = static_cast<int>(rows.front().size());
  auto p = std::make_shared<engine::Picture>(w, h);
  for (int top = 0; top < h; ++top)
    for (int x = 0; x < w; ++x) p->SetPixel(x, h - 1 - top, rows[top][x]);
  p->name = std::move(name);
  return p;
}

/// A W x H picture whose pixel (x, y from the top) has colour fn(x, y).
template <class Fn>
engine::PicturePtr PictureOf(int w, int h, Fn fn, std::string name = "pic") {
  auto p = std::make_shared<engine::Picture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p->SetPixel(x, h - 1 - y, fn(x, y));
  p->name = std::move(name);
  return p;
}

class CanvasScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    rt = std::make_unique<engine::Runtime>();
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    camera = cam->AddComponent<engine::Camera>();
    camera->isMain = true;
    engine::GameObject* fx = engine::GameObject::Create("Effects");
    fx->AddComponent<engine::AudioSource>();
    effects = fx->AddComponent<DiamondEffectManager>();
    effects->effectMappings = EffectMappings();
    effects->material_Highlight = CanvasLook::HighlightMaterial();
    pool = fx->AddComponent<ParticleAssetPool>();
    game = engine::GameObject::Create("Game")->AddComponent<DiamondGameManager>();
    hud = engine::GameObject::Create("HUD")->AddComponent<DiamondUI>();
    hud->prefab_Diamonds = CanvasLook::DiamondTemplates();
    tool = engine::GameObject::Create("Tool")->AddComponent<DiamondTool>();
    canvas = engine::GameObject::Create("Canvas")->AddComponent<DiamondTexture>();
    CanvasLook::SetUpCanvas(*canvas);
    canvas->tilesParent = &engine::GameObject::Create("Tiles")->transform();
    canvas->sectionsParent = &engine::GameObject::Create("Sections")->transform();
  }
  void TearDown() override {
    rt.reset();
    DiamondTile::ClearMaterials();
  }

  /// Builds the canvas with the given section sizes.
  void Build(const engine::PicturePtr& picture, int sectionW = 8, int sectionH = 8, int minW = 4, int minH = 4) {
    canvas->sectionWidth = sectionW;
    canvas->sectionHeight = sectionH;
    canvas->minimumSectionWidth = minW;
    canvas->minimumSectionHeight = minH;
    canvas->Initialize(picture);
  }
  DiamondLevelState& State() { return game->saveData.GetStateFor(canvas->GetLevelID()); }
  /// A diamond of the tile's colour from the HUD's models.
  engine::GameObject* DiamondFor(DiamondTile* tile) { return hud->GetDiamondForColor(tile->color).Instantiate(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) rt->Step();
  }
  /// The camera straight above the canvas, picture upright (as the game scene frames it).
  void FrameTopDown(float height = 10.0f) {
    const glm::mat3 m(engine::Vec3(-1, 0, 0), engine::Vec3(0, 0, -1), engine::Vec3(0, -1, 0));
    camera->transform().SetPositionAndRotation(engine::Vec3(0, height, 0), glm::quat_cast(m));
  }

  std::unique_ptr<engine::Runtime> rt;
  engine::Camera* camera = nullptr;
  DiamondEffectManager* effects = nullptr;
  ParticleAssetPool* pool = nullptr;
  DiamondGameManager* game = nullptr;
  DiamondUI* hud = nullptr;
  DiamondTool* tool = nullptr;
  DiamondTexture* canvas = nullptr;
};

}  // namespace facet::testing
