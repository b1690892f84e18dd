#include "game/scenes/game_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/physics/collider.h"
#include "engine/ui/rect_transform.h"
#include "game/autoplay/game_autoplay.h"
#include "game/autoplay/key_autoplay.h"
#include "game/content/canvas_look.h"
#include "game/content/tool_look.h"
#include "game/content/catalogue_loader.h"
#include "game/content/effect_sounds.h"
#include "game/flow/diamond_game_manager.h"
#include "game/flow/house_ad_routes.h"
#include "game/gallery/diamond_settings_panel.h"
#include "game/gallery/diamond_finished_view.h"
#include "game/gallery/diamond_finished_view_builder.h"
#include "game/hud/board_area.h"
#include "game/hud/diamond_hud_builder.h"
#include "game/hud/diamond_ui.h"
#include "game/hud/hud_board_area.h"
#include "game/hud/hud_shape_layout.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/gem_sparkle.h"
#include "game/painting/diamond_camera.h"
#include "game/painting/diamond_tool.h"
#include "game/services/diamond_analytics.h"
#include "game/services/diamond_banner_manager.h"
#include "game/services/quillo_manager.h"
#include "game/level/daily_picture.h"
#include "game/photo/photo_levels.h"
#include "game/scenes/scenes.h"
#include "game/scenes/settings_panel_builder.h"
#include "game/services/ground/diamond_effect_manager.h"
#include "game/services/ground/particle_asset_pool.h"

namespace facet {
namespace {

/// The viewing rotation: looking down on the canvas with screen-up towards -z and screen-right
/// towards -x, so that the picture stands upright (its left column lies towards +x, its top row
/// towards -z), tilted a little towards the picture's top as a phone held over a table.
constexpr float kCameraFieldOfView = 40.0f;
constexpr float kViewTiltDegrees = 12.0f;
constexpr float kCameraFarClip = 400.0f;
/// The close-up pose of the zoom: this far along the view from the section framing.
constexpr float kCloseUpDistance = 2.2f;
/// Sensitivity of the pinch zoom (zoom level per screen width of finger travel).
constexpr float kZoomPower = 3.0f;

engine::Quat ViewRotation() {
  const glm::mat3 m(engine::Vec3(-1, 0, 0), engine::Vec3(0, 0, -1), engine::Vec3(0, -1, 0));
  return glm::quat_cast(m) * glm::angleAxis(glm::radians(-kViewTiltDegrees), engine::Vec3(1, 0, 0));
}

/// The catalogue of a game scene started without the start-up's services (kept for the run).
const DiamondLevelDefinitions* StandaloneCatalogue() {
  static const CatalogueLoadResult catalogue = LoadCatalogueNamed(kQuickCatalogue);
  return &catalogue.definitions;
}

}  // namespace

void BuildGameScene(engine::Scene&) {
  const LaunchOptions& options = CurrentLaunchOptions();
  if (options.level >= 0) DiamondData::SetNextLevelIndex(options.level);
  // The command line's picture plays in the first game scene only; later ones follow the player.
  static bool photoFromCommandLine = !options.levelID.empty();
  if (photoFromCommandLine) photo_levels::SetPending(options.levelID);
  photoFromCommandLine = false;
  // --level daily: the picture of the day, in the first game scene of the run.
  static bool dailyFromCommandLine = options.daily;
  if (dailyFromCommandLine) {
    photo_levels::ClearPending();
    daily_picture::PrepareToday(QuilloManager::Instance() ? QuilloManager::Instance()->GetLevelDefinitions()
                                                          : *StandaloneCatalogue());
  }
  dailyFromCommandLine = false;
  // --view-painting opens that level's painting once, in the first game scene of the run.
  static bool viewRequested = false;
  if (options.viewPainting >= 0 && !viewRequested) {
    viewRequested = true;
    DiamondData::SetNextLevelIndex(options.viewPainting);
    const DiamondLevelDefinitions& catalogue =
        QuilloManager::Instance() ? QuilloManager::Instance()->GetLevelDefinitions() : *StandaloneCatalogue();
    if (options.viewPainting < catalogue.Count())
      DiamondFinishedView::RequestView(catalogue.GetLevel(options.viewPainting).LevelID());
  }
  if (options.autoplay) GameAutoplay::Ensure(options.autoplayLevels, options.autoplayPowerUps);
  if (options.autoplayKeys) KeyAutoplay::Ensure(1);
  BuildGameObjects(QuilloManager::Instance() ? nullptr : StandaloneCatalogue());
}

void BuildGameObjects(const DiamondLevelDefinitions* levels) {

  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->isMain = true;
  camera->fieldOfView = kCameraFieldOfView;
  camera->farClipPlane = kCameraFarClip;
  camera->backgroundColor = engine::Color(0.16f, 0.17f, 0.22f, 1.0f);

  CanvasLook::AddLights();
  GemSparkle* sparkle = CanvasLook::AddGemSparkle();

  engine::GameObject* effectsObject = engine::GameObject::Create("Effects");
  auto* effectSource = effectsObject->AddComponent<engine::AudioSource>();
  effectSource->volume = 0.8f;
  auto* effects = effectsObject->AddComponent<DiamondEffectManager>();
  effects->audioSource = effectSource;
  effects->effectMappings = EffectMappings();
  effects->material_Highlight = CanvasLook::HighlightMaterial();
  auto* particlePool = effectsObject->AddComponent<ParticleAssetPool>();

  auto* game = engine::GameObject::Create("Game")->AddComponent<DiamondGameManager>();
  DiamondUI* hud = BuildGameHud();
  // The gear opens the same settings pop-up as the gallery's, over the whole HUD.
  engine::Transform* safe = hud->transform().Find("SafeArea");
  if (DiamondSettingsPanel* settings = safe ? BuildSettingsPanel(safe) : nullptr) {
    engine::Ref<DiamondSettingsPanel> panel(settings);
    hud->panel_Settings = {settings, [panel] { return panel->IsOpen(); }, [panel] { panel->Open(); },
                           [panel] { panel->Close(); }};
    // Above the banner, as the HUD is: shrunk to fit a wide window, the card stays clear of it.
    if (auto* banner = hud->gameObject().GetComponent<DiamondBannerManager>())
      banner->canvas_Panels.emplace_back(settings->gameObject().GetComponent<engine::RectTransform>());
  }
  // The finished view: opened by the controller for a painting the gallery asked to look at; the
  // HUD leaves it the back key while it is open.
  if (DiamondFinishedView* built = BuildFinishedView(hud)) {
    engine::Ref<DiamondFinishedView> view(built);
    const HudPanel panel{built, [view] { return view->gameObject().activeInHierarchy() && view->IsOpen(); },
                         [view] { view->Open(true); }, [view] { view->Close(); }};
    hud->finishedView = panel;
    game->finishedView = panel;
  }
  game->takeViewRequest = [](const std::string& levelID) { return DiamondFinishedView::TakeViewRequest(levelID); };
  game->levelDefinitions = levels;
  engine::GameObject::Create("Analytics")->AddComponent<DiamondAnalytics>();
  engine::GameObject::Create("House Ad Routes")->AddComponent<HouseAdRoutes>();
  auto* tool = engine::GameObject::Create("Tool")->AddComponent<DiamondTool>();
  ToolLook::SetUpTool(*tool);

  // The game camera: the view node, the input-only raycast camera (it never draws), the close-up
  // pose and the alternate camera riding on it.
  auto* gameCamera = engine::GameObject::Create("Game Camera")->AddComponent<DiamondCamera>();
  engine::GameObject* view = engine::GameObject::Create("Texture Camera Bind");
  view->transform().SetRotation(ViewRotation());
  gameCamera->bind_TextureCamera = &view->transform();
  engine::GameObject* raycastObject = engine::GameObject::Create("Raycast Camera");
  auto* raycast = raycastObject->AddComponent<engine::Camera>();
  raycast->fieldOfView = kCameraFieldOfView;
  raycast->farClipPlane = kCameraFarClip;
  raycast->SetEnabled(false);
  gameCamera->camera_Raycast = raycast;
  engine::GameObject* closeUp = engine::GameObject::Create("Alternate Camera Bind", &raycastObject->transform());
  closeUp->transform().SetLocalPosition(engine::Vec3(0.0f, 0.0f, kCloseUpDistance));
  gameCamera->bind_AlternateCamera = &closeUp->transform();
  engine::GameObject* alternateObject = engine::GameObject::Create("Alternate Camera", &raycastObject->transform());
  auto* alternate = alternateObject->AddComponent<engine::Camera>();
  alternate->fieldOfView = kCameraFieldOfView;
  alternate->farClipPlane = kCameraFarClip;
  alternate->depth = 1.0f;
  alternate->backgroundColor = camera->backgroundColor;
  alternate->SetEnabled(false);
  gameCamera->alternateCamera = alternate;
  gameCamera->zoomPower = kZoomPower;
  // The HUD laid out for the window's shape; every framing fits into the part it leaves free.
  auto* shapes = hud->gameObject().AddComponent<HudShapeLayout>();
  shapes->hud = hud;
  if (DiamondFinishedView* view = DiamondFinishedView::Instance())
    if (engine::Button* open = view->button_View.Get())
      shapes->viewButton = open->gameObject().GetComponent<engine::RectTransform>();
  shapes->Apply();
  engine::Ref<BoardArea> board(AddHudBoardArea(*hud));
  gameCamera->boardArea = [board] {
    const engine::Vec2 screen = engine::GetInput().screenSize();
    return board ? board->FreeArea() : engine::Rect{0.0f, 0.0f, screen.x, screen.y};
  };

  engine::GameObject* canvasObject = engine::GameObject::Create("Canvas");
  auto* canvas = canvasObject->AddComponent<DiamondTexture>();
  CanvasLook::SetUpCanvas(*canvas);
  canvas->tilesParent = &engine::GameObject::Create("Tiles")->transform();
  canvas->sectionsParent = &engine::GameObject::Create("Sections")->transform();
  // Under the tiles, so that the tool's cursor also glides over filled tiles (their colliders are
  // off) and between them; the canvas object is scaled to the picture when it is built.
  engine::GameObject* surface = engine::GameObject::Create("Canvas Surface", &canvasObject->transform());
  surface->transform().SetLocalPosition(engine::Vec3(0.0f, canvas->tilesYPosition - 0.015f, 0.0f));
  surface->AddComponent<engine::BoxCollider>(engine::Vec3(1.0f, 0.01f, 1.0f));

  WirePlayCore(*canvas, *hud, *game, *tool, *gameCamera, effects, particlePool, sparkle);
  // The controller builds the level in "NXL" when the scene starts.
}

void WirePlayCore(DiamondTexture& canvas, DiamondUI& hud, DiamondGameManager& game, DiamondTool& tool,
                  DiamondCamera& camera, DiamondEffectManager* effects, ParticleAssetPool* particlePool,
                  GemSparkle* sparkle) {
  // The canvas signals up: the HUD hears its palette and counts, the controller its layout,
  // sections and placements; both hear a section's and the canvas's completion, the controller
  // first (it records the section before the HUD celebrates it).
  canvas.palette.diamondModels = CanvasLook::DiamondTemplates();
  canvas.effects = effects;
  canvas.particlePool = particlePool;
  canvas.sparkle = sparkle;
  canvas.AddListener(&game, &game);
  canvas.AddListener(&hud, &hud);
  // The tool and the camera are handed what they paint on and with; the HUD hears the tool.
  engine::Ref<DiamondUI> hudRef(&hud);
  engine::Ref<DiamondGameManager> gameRef(&game);
  PaintingContext& context = tool.context;
  context.canvas = &canvas;
  context.currentColor = [hudRef] {
    const DiamondUI* h = hudRef.Get();
    return h ? h->CurrentColor() : engine::Color::Clear();
  };
  context.paintingAllowed = [hudRef, gameRef] {
    const DiamondGameManager* g = gameRef.Get();
    const DiamondUI* h = hudRef.Get();
    return g && g->GetGameState() == DiamondGameState::Paint_Section && !(h && h->BombMode());
  };
  context.effects = effects;
  context.SetListener(&hud, &hud);
  tool.camera = &camera;
  camera.canvas = &canvas;
  camera.tool = &tool;
  // Calls go down: the controller and the HUD are handed what they call.
  game.Wire(&canvas, &tool, &hud, &camera);
  hud.Wire(&game, &canvas, &tool, &camera);
}

}  // namespace facet
