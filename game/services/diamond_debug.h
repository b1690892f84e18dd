#pragma once
// DiamondDebug: the panel of display variants for trying looks and taking clean screenshots: the
// canvas background picture, greyscale, the alternate camera, and hiding the whole interface.
// Each switch is stored in the preferences, so a variant stays chosen across runs.
//
// DiamondLog: the scene's log component; logging goes straight to engine::log, so it has no
// behaviour.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class CanvasGroup;
class Toggle;
}  // namespace engine

namespace facet {

class DiamondDebug : public engine::Component {
 public:
  engine::Ref<engine::Toggle> toggle_Texture;
  engine::Ref<engine::Toggle> toggle_Camera;
  engine::Ref<engine::Toggle> toggle_Greyscale;
  engine::Ref<engine::Toggle> toggle_UI;
  /// Interface groups whose opacity the panel controls.
  std::vector<engine::Ref<engine::CanvasGroup>> canvasGroups;

  /// Gives every switch its stored value, then attaches its handler (so setting up runs none).
  /// Called once by the HUD, followed by Hide().
  void Initialize();
  /// Brings the interface back and opens the panel.
  void Show();
  /// Closes the panel; with the interface switch off the interface becomes fully transparent.
  void Hide();

  void HandleTextureToggle(bool on);
  void HandleGreyscaleToggle(bool on);
  void HandleAlternateCameraToggle(bool on);
  void ToggleUI(bool on);
};

class DiamondLog : public engine::Component {};

}  // namespace facet
