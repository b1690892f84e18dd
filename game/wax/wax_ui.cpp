/*
 * Connects the wax game's buttons and keys to WaxManager and to scene changes, and shows the Next
 * button and end card when the manager asks. nextShown_ keeps the space key in step with the
 * button, and leaving_ lets only the first request to leave or restart through.
 */
#include "game/wax/wax_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/flow/return_scene.h"
#include "game/wax/wax_manager.h"

namespace facet {
namespace {

void OnClick(engine::Button* button, WaxUI* ui, void (WaxUI::*action)()) {
  if (!button) return;
  // The listener holds a Ref and checks it on each click, so a button that outlives the UI does
  // nothing.
  engine::Ref<WaxUI> self(ui);
  button->onClick.AddListener([self, action] {
    if (WaxUI* u = self.Get()) (u->*action)();
  });
}

/// Pops a shown object in from a smaller size.
void PopIn(engine::GameObject& o, float from, float seconds) {
  o.transform().SetLocalScale(engine::Vec3(from));
  o.SetActive(true);
  engine::Tweens().Scale(&o.transform(), 1.0f, seconds).SetEase(engine::EaseType::OutQuad);
}

}  // namespace

void WaxUI::Start() {
  // Wiring twice would make one tap on Next advance two steps.
  if (wired_) return;
  wired_ = true;
  OnClick(button_Next, this, &WaxUI::Next);
  OnClick(button_Restart, this, &WaxUI::PlayAgain);
  OnClick(button_Again, this, &WaxUI::PlayAgain);
  OnClick(button_Back, this, &WaxUI::Leave);
  OnClick(button_Done, this, &WaxUI::Leave);
  // Keeps the panel up if ShowEndCard ran before Start.
  if (panel_End && !endShown_) panel_End->SetActive(false);
}

void WaxUI::Update() {
  const engine::Input& input = engine::GetInput();
  if (input.GetKeyDown(engine::Key::Escape)) {
    Leave();
    return;
  }
  // The space key presses Next, while Next is offered (not in the middle of a removal).
  if (nextShown_ && input.GetKeyDown(engine::Key::Space)) Next();
}

void WaxUI::Next() {
  if (WaxManager* manager = WaxManager::Instance()) manager->ProgressState();
}

void WaxUI::Leave() {
  if (leaving_) return;
  leaving_ = true;
  LoadReturnScene();
}

void WaxUI::PlayAgain() {
  if (leaving_) return;
  leaving_ = true;
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().ReloadActiveScene();
}

void WaxUI::ShowNext() {
  nextShown_ = true;
  if (!button_Next) return;
  engine::GameObject& o = button_Next->gameObject();
  if (!o.activeSelf()) {
    o.transform().SetLocalScale(engine::Vec3(0.6f));
    o.SetActive(true);
  }
  // Also runs for a button already active, finishing a growth that was stopped partway.
  engine::Tweens().Scale(&o.transform(), 1.0f, 0.3f).SetEase(engine::EaseType::OutQuad);
}

void WaxUI::HideNext() {
  nextShown_ = false;
  if (button_Next) button_Next->gameObject().SetActive(false);
}

void WaxUI::ShowEndCard(bool smooth) {
  // Clears nextShown_ too, so space no longer acts behind the card.
  HideNext();
  endShown_ = true;
  if (text_EndTitle) text_EndTitle->SetText(smooth ? title_Smooth : title_SomeLeft);
  if (text_EndBody) text_EndBody->SetText(smooth ? body_Smooth : body_SomeLeft);
  if (panel_End) PopIn(*panel_End, 0.7f, 0.35f);
}

}  // namespace facet
