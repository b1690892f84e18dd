#include "game/scenes/game_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "game/content/canvas_look.h"
#include "game/content/catalogue_loader.h"
#include "game/content/effect_sounds.h"
#include "game/flow/diamond_game_manager.h"
#include "game/hud/diamond_hud_builder.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/painting/diamond_tool.h"
#include "game/scenes/scenes.h"
#include "game/services/diamond_effect_manager.h"
#include "game/services/particle_asset_pool.h"

namespace facet {
namespace {

/// Camera looking straight down on the canvas with screen-up towards -z and screen-right towards
/// -x, so that the picture stands upright (its left column lies towards +x, its top row towards -z).
constexpr float kCameraFieldOfView = 40.0f;
constexpr float kCameraMargin = 1.08f;

engine::Quat LookDownUpright() {
  const glm::mat3 m(engine::Vec3(-1, 0, 0), engine::Vec3(0, 0, -1), engine::Vec3(0, -1, 0));
  return glm::quat_cast(m);
}

void FrameCanvas(engine::Camera& camera, const DiamondTexture& canvas) {
  const float width = canvas.GetWidth() * canvas.tileScale;
  const float height = canvas.GetHeight() * canvas.tileScale;
  const float aspect = camera.aspect();
  const float halfHeight = kCameraMargin * std::max(height * 0.5f, width * 0.5f / aspect);
  const float distance = halfHeight / std::tan(glm::radians(kCameraFieldOfView * 0.5f));
  camera.transform().SetPositionAndRotation(engine::Vec3(0.0f, canvas.tilesYPosition + distance, 0.0f),
                                            LookDownUpright());
  camera.farClipPlane = distance * 2.0f + 10.0f;
}

/// Builds the canvas of level "NXL" and restores its progress, entering the first state as the
/// controller's scene start does.
void StartLevel(DiamondGameManager& game, DiamondTexture& canvas) {
  const CatalogueLoadResult catalogue = LoadCatalogueNamed(kQuickCatalogue);
  const int index = DiamondData::NextLevelIndex();
  const DiamondLevel& level = catalogue.definitions.GetLevel(index);
  if (!level.texture) {
    engine::log::Error("No level picture for level " + std::to_string(index));
    return;
  }
  DiamondData::SetLastPlayed(index);
  game.saveData = DiamondData::LoadLevelData();
  canvas.Initialize(level.texture);
  DiamondLevelState& state = game.saveData.GetStateFor(canvas.GetLevelID());
  if (state.completed) {
    state.ResetProgress();
    game.SaveData();
  }
  engine::log::Info("Loading state for: " + canvas.GetLevelID());
  engine::log::Info("Pixel count: " + std::to_string(state.pixelOrder.size()));
  game.SetIsNewGame(state.pixelOrder.empty());
  DiamondSection* section = canvas.LoadState(state);
  if (canvas.GetMaxSections() == 1) section = canvas.GetFirstSection();
  if (!section) {
    game.SetState(DiamondGameState::Select_Section);
  } else {
    section->UncoverSection();
    game.SetCurrentSection(section);
    game.SetState(DiamondGameState::Peel_Section);
    section->Activate(false, false);
  }
}

}  // namespace

void BuildGameScene(engine::Scene&) {
  const LaunchOptions& options = CurrentLaunchOptions();
  if (options.level >= 0) DiamondData::SetNextLevelIndex(options.level);

  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->isMain = true;
  camera->fieldOfView = kCameraFieldOfView;
  camera->backgroundColor = engine::Color(0.16f, 0.17f, 0.22f, 1.0f);

  engine::GameObject* lightObject = engine::GameObject::Create("Directional Light");
  auto* light = lightObject->AddComponent<engine::Light>(engine::LightType::Directional);
  light->intensity = 1.1f;
  light->color = engine::Color(1.0f, 0.97f, 0.92f, 1.0f);
  lightObject->transform().LookAt(engine::Vec3(0.35f, -1.0f, 0.45f));

  engine::GameObject* effectsObject = engine::GameObject::Create("Effects");
  effectsObject->AddComponent<engine::AudioSource>()->volume = 0.8f;
  auto* effects = effectsObject->AddComponent<DiamondEffectManager>();
  effects->effectMappings = EffectMappings();
  effects->material_Highlight = CanvasLook::HighlightMaterial();
  effectsObject->AddComponent<ParticleAssetPool>();

  auto* game = engine::GameObject::Create("Game")->AddComponent<DiamondGameManager>();
  DiamondUI* hud = BuildGameHud();
  hud->prefab_Diamonds = CanvasLook::DiamondTemplates();
  engine::GameObject::Create("Tool")->AddComponent<DiamondTool>();

  engine::GameObject* canvasObject = engine::GameObject::Create("Canvas");
  auto* canvas = canvasObject->AddComponent<DiamondTexture>();
  CanvasLook::SetUpCanvas(*canvas);
  canvas->tilesParent = &engine::GameObject::Create("Tiles")->transform();
  canvas->sectionsParent = &engine::GameObject::Create("Sections")->transform();

  StartLevel(*game, *canvas);
  if (canvas->texture_Input) FrameCanvas(*camera, *canvas);
}

}  // namespace facet
