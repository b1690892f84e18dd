/*
 * Puts up the splash screen of scene 0 and, the first time through, makes the QuilloManager with
 * both level catalogues and hands it the launch options. When a manager already lives, a small
 * relay asks it to move on instead, so the one-time set-up is not repeated. The splash and the
 * placeholder scenes share one message screen: a canvas, a background and two labels.
 */
#include "game/scenes/startup_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/i18n/translate.h"
#include "engine/ui/canvas.h"
#include "engine/ui/frame_stats_overlay.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/content/catalogue_loader.h"
#include "game/content/catalogue_preload.h"
#include "game/hud/save_failure_notice.h"
#include "game/level/diamond_data.h"
#include "game/scenes/scenes.h"
#include "game/services/music_player.h"
#include "game/services/quillo_manager.h"

namespace facet {
namespace {

const engine::Color kSplashBackground{0.99f, 0.95f, 0.92f, 1.0f};
const engine::Color kSplashText{0.35f, 0.2f, 0.3f, 1.0f};

/// Loads scene 0's next scene through the manager that already lives (scene 0 loaded again).
class StartupRelay : public engine::Component {
 public:
  void Start() override {
    // The manager is fetched and tested again here rather than kept from the builder; without one
    // the relay does nothing.
    if (QuilloManager* quillo = QuilloManager::Instance()) quillo->MoveToGame();
  }
};

// The anchors are shares of the parent and both offsets are zero, so the label fills exactly that
// band: heights 0.5 to 0.62 of a parent 1000 units tall give a strip of 120 units.
engine::Text* AddLabel(engine::Transform* parent, const std::string& name, const std::string& text, float size,
                       engine::Vec2 anchorMin, engine::Vec2 anchorMax, bool bold) {
  engine::GameObject* o = engine::CreateUiObject(name, parent);
  auto* rect = o->GetComponent<engine::RectTransform>();
  rect->SetAnchors(anchorMin, anchorMax);
  rect->SetOffsetMin(engine::Vec2(0.0f));
  rect->SetOffsetMax(engine::Vec2(0.0f));
  engine::Text* label = o->AddComponent<engine::Text>();
  label->SetText(text);
  label->fontSize = size;
  label->bold = bold;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->SetColor(kSplashText);
  label->raycastTarget = false;
  return label;
}

/// A full-screen canvas with a title and a line of text.
void BuildMessageScreen(const std::string& canvasName, const std::string& title, const std::string& message) {
  engine::Canvas* canvas = engine::CreateCanvas(canvasName);
  engine::GameObject* background = engine::CreateUiObject("Background", &canvas->transform());
  background->GetComponent<engine::RectTransform>()->Stretch();
  background->AddComponent<engine::Image>()->SetColor(kSplashBackground);
  // The two bands meet at 0.5 without overlapping, the title above and the message below.
  AddLabel(&background->transform(), "Title", title, 120.0f, {0.05f, 0.5f}, {0.95f, 0.62f}, true);
  AddLabel(&background->transform(), "Message", message, 44.0f, {0.1f, 0.36f}, {0.9f, 0.5f}, false);
}

DiamondLevelDefinitions LoadDefinitions(std::string_view name) {
  CatalogueLoadResult result = TakeCatalogue(CatalogueFolder(name));
  // The move is spelled out because a plain return does not move a member out of a local.
  return std::move(result.definitions);  // a failed load was logged and gives no levels
}

}  // namespace

void BuildStartupScene(engine::Scene&) {
  BuildMessageScreen("StartupCanvas", "Facet", Tr("Getting your gallery ready..."));

  if (QuilloManager::Instance()) {
    // Leaves the move to the relay's Start rather than asking for another scene from inside this
    // builder.
    engine::GameObject::Create("StartupRelay")->AddComponent<StartupRelay>();
    return;
  }

  const LaunchOptions& options = CurrentLaunchOptions();
  // Level 0 is a valid choice; a negative one leaves the next level as it is.
  if (options.level >= 0) DiamondData::SetNextLevelIndex(options.level);

  SaveFailureNotice::Create();
  MusicPlayer::Ensure();
  engine::FrameStatsOverlay::Create();
  engine::GameObject* object = engine::GameObject::Create("QuilloManager");
  QuilloManager* quillo = object->AddComponent<QuilloManager>();
  quillo->levels_Fast = LoadDefinitions(kQuickCatalogue);
  quillo->levels_Slow = LoadDefinitions(kSlowCatalogue);
  quillo->servicesLaunch = options;
  // A picture of "My pictures" named on the command line, or the picture of the day, opens in the
  // game scene.
  if ((!options.levelID.empty() || options.daily) && !options.sceneGiven) quillo->sceneOverride = QuilloManager::kGameScene;
  // A scene that was given wins, as the line above acts only without one. Scene 0 is no override:
  // the start-up would lead back to itself.
  if (options.sceneGiven && options.scene != QuilloManager::kStartupScene) {
    engine::Runtime* rt = engine::Runtime::Current();
    if (rt && rt->scenes().IsRegistered(options.scene)) {
      quillo->sceneOverride = options.scene;
    } else {
      engine::log::Warning("There is no scene " + std::to_string(options.scene) +
                           "; the start-up chooses the next scene itself");
    }
  }
}

engine::SceneBuilder PlaceholderSceneBuilder(std::string title, std::string message) {
  // The lambda owns both strings, so it can run long after the caller's are gone, and more than
  // once.
  return [title = std::move(title), message = std::move(message)](engine::Scene&) {
    BuildMessageScreen("PlaceholderCanvas", title, message);
    engine::log::Info(title + ": " + message);
  };
}

}  // namespace facet
