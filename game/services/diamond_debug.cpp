/*
 * Connects the panel's switches to stored display settings and to the running scene. Initialize
 * fills in the switches, each handler then stores its new value before applying it, and Show and
 * Hide govern the panel together with the opacity of the interface groups.
 */
#include "game/services/diamond_debug.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_texture.h"

namespace facet {

// Missing switches are skipped. Each call adds listeners, so a second call would make every
// handler run twice.
void DiamondDebug::Initialize() {
  if (engine::Toggle* t = toggle_Texture.Get()) {
    t->SetIsOnWithoutNotify(DiamondData::UseTexture());
    t->onValueChanged.AddListener([this](bool on) { HandleTextureToggle(on); });
  }
  if (engine::Toggle* t = toggle_Camera.Get()) {
    // Set without notifying, as this handler reloads the scene: a notification during setup could
    // start another reload each time.
    t->SetIsOnWithoutNotify(DiamondData::UseAlternateCamera());
    t->onValueChanged.AddListener([this](bool on) { HandleAlternateCameraToggle(on); });
  }
  if (engine::Toggle* t = toggle_Greyscale.Get()) {
    t->SetIsOnWithoutNotify(DiamondData::UseGreyscale());
    t->onValueChanged.AddListener([this](bool on) { HandleGreyscaleToggle(on); });
  }
  if (engine::Toggle* t = toggle_UI.Get()) {
    t->SetIsOnWithoutNotify(true);
    t->onValueChanged.AddListener([this](bool on) { ToggleUI(on); });
  }
}

// The interface switch keeps its position, so if it is off the next Hide makes the interface
// transparent again.
void DiamondDebug::Show() {
  for (const engine::Ref<engine::CanvasGroup>& group : canvasGroups)
    if (group) group->SetAlpha(1.0f);
  gameObject().SetActive(true);
}

void DiamondDebug::Hide() {
  gameObject().SetActive(false);
  engine::Toggle* ui = toggle_UI.Get();
  if (ui && !ui->isOn())
    for (const engine::Ref<engine::CanvasGroup>& group : canvasGroups)
      if (group) group->SetAlpha(0.0f);
}

void DiamondDebug::HandleTextureToggle(bool on) {
  DiamondData::SetUseTexture(on);
  if (DiamondTexture* canvas = engine::FindFirstObjectOfType<DiamondTexture>(false)) canvas->ToggleBackgroundTexture(on);
}

void DiamondDebug::HandleGreyscaleToggle(bool on) {
  DiamondData::SetUseGreyscale(on);
  if (DiamondTexture* canvas = engine::FindFirstObjectOfType<DiamondTexture>(false)) canvas->SetGreyscale(on);
}

// Stored before the reload, because the new scene's setup reads the value back.
void DiamondDebug::HandleAlternateCameraToggle(bool on) {
  DiamondData::SetUseAlternateCamera(on);
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().ReloadActiveScene();
}

// The argument is not needed, since Hide reads the switch itself.
void DiamondDebug::ToggleUI(bool) { Hide(); }

}  // namespace facet
