#pragma once
// QuilloManager: the component of the start-up scene that brings the services up. When the scene
// starts it fixes the frame rate, initialises the publisher layer, shows the banner, waits a short
// bounded time for the remote values, fills the switch table and loads the next scene (once,
// whichever of the wait and the fetch notification ends first). It survives every later scene
// load: it relays banner size changes to the banner layout components and chooses the level
// catalogue of the run.
#include <cstdint>
#include <optional>

#include "engine/core/instance.h"
#include "engine/core/routine.h"
#include "game/level/diamond_level_definitions.h"
#include "game/services/vexa.h"

namespace engine {
class RectTransform;
}

namespace facet {

class QuilloManager : public engine::SceneSingleton<QuilloManager, true> {
 public:
  /// Build indices of the scenes.
  static constexpr int kStartupScene = 0;
  static constexpr int kGalleryScene = 1;
  static constexpr int kGameScene = 2;
  /// Seconds of each of the two waits for the remote values.
  static constexpr float kConfigWait = 1.0f;
  /// The engine's frame rate.
  static constexpr int kTargetFrameRate = 30;

  /// The two catalogues, assigned by the scene.
  DiamondLevelDefinitions levels_Fast;
  DiamondLevelDefinitions levels_Slow;
  /// When set, the start-up opens this scene instead of choosing (facet --scene K).
  std::optional<int> sceneOverride;
  /// The command line's settings for the publisher layer, assigned by the scene.
  VexaLaunch servicesLaunch;

  /// The catalogue of the run: chosen by "level_Quick" (default true) on first call, then fixed.
  const DiamondLevelDefinitions& GetLevelDefinitions();
  /// The banner height for the layout: the layer's ad height plus the safe area's bottom inset.
  int BannerHeight() const;
  bool BannersShowing() const { return bannersShowing_; }
  /// Finds "VexaBannersCanvas" and records the rect of the last picture under it with a sprite.
  void RefreshBannerImage();
  engine::RectTransform* image_Banner() const;
  int previousHeight() const { return previousHeight_; }

  void HandleConfigLoaded(bool success);
  void HandleBannerStatusChanged(int size);
  void HandleRemoteValueReady(bool ready);

  /// Whether the switch table was filled and the next scene asked for.
  bool movedOn() const { return movedOn_; }
  /// Loads the next scene: the game (2) on a first run with "ftue_SkipMenu" on, else the gallery
  /// (1); sceneOverride when set.
  void MoveToGame();

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine WaitOnConfig();
  /// Fills the switch table and loads the next scene, the first time only.
  void FinishStartup();

  const DiamondLevelDefinitions* levels_ = nullptr;
  bool bannersShowing_ = false;
  engine::Ref<engine::RectTransform> image_Banner_;
  int previousHeight_ = 0;
  bool movedOn_ = false;
  uint64_t configHandler_ = 0;
  uint64_t bannerHandler_ = 0;
  uint64_t valueHandler_ = 0;
};

}  // namespace facet
