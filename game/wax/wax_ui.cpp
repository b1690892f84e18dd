/*
 * Turns button clicks and the space key into calls on WaxManager, which in turn shows or hides
 * Next as phases begin.
 */
#include "game/wax/wax_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/selectable.h"
#include "game/wax/wax_manager.h"

namespace facet {

void WaxUI::Start() {
  // Wiring twice would make one click advance two steps.
  if (wired_) return;
  wired_ = true;
  if (button_Next) button_Next->onClick.AddListener([this] { Next(); });
  if (button_Restart) {
    button_Restart->onClick.AddListener([] {
      if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().LoadScene(WaxManager::RESTART_SCENE);
    });
  }
}

void WaxUI::Update() {
  // The space key presses Next, while Next is offered (not in the middle of a removal).
  if (nextShown_ && engine::GetInput().GetKeyDown(engine::Key::Space)) Next();
}

void WaxUI::Next() {
  if (WaxManager* manager = WaxManager::Instance()) manager->ProgressState();
}

void WaxUI::ShowNext() {
  nextShown_ = true;
  if (!button_Next) return;
  engine::GameObject& o = button_Next->gameObject();
  // Only a hidden button starts from 0.6; one already showing keeps its scale and does not pop
  // again.
  if (!o.activeSelf()) {
    o.transform().SetLocalScale(engine::Vec3(0.6f));
    o.SetActive(true);
  }
  engine::Tweens().Scale(&o.transform(), 1.0f, 0.3f).SetEase(engine::EaseType::OutQuad);
}

void WaxUI::HideNext() {
  // Cleared even when there is no button, because Update checks this flag before accepting the
  // space key.
  nextShown_ = false;
  if (button_Next) button_Next->gameObject().SetActive(false);
}

}  // namespace facet
