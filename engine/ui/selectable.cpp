/*
 * Turns pointer events into tints, button clicks and toggle states. Selectable's handlers update
 * the pressed and hovered flags, then ApplyTransition derives the state afresh and colours the
 * graphic. Toggle changes go through Toggle::Set, which asks its group whether switching off is
 * allowed and has it turn the other toggles off through the same method. Toggles join a group in
 * OnEnable or SetGroup and leave it when disabled, destroyed or moved to another group.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

void Selectable::SetInteractable(bool on) {
  interactable_ = on;
  // Drops a press in progress so that the control does not come back looking pressed when it is
  // made interactable again.
  if (!on) pressed_ = false;
  ApplyTransition();
}

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

Selectable::State Selectable::state() const {
  // The order sets the priority: a disabled control hides a press, and a press hides the hover.
  if (!IsInteractable()) return State::Disabled;
  if (pressed_) return State::Pressed;
  if (hovered_) return State::Highlighted;
  return State::Normal;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnDisable() {
  pressed_ = hovered_ = false;
  ApplyTransition();
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
  ApplyTransition();
}
void Selectable::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
  ApplyTransition();
}
void Selectable::OnPointerEnter(const PointerEventData&) {
  // Recorded even while not interactable, so SetInteractable(true) can show the highlight without
  // waiting for the pointer to enter again.
  hovered_ = true;
  ApplyTransition();
}
void Selectable::OnPointerExit(const PointerEventData&) {
  hovered_ = false;
  ApplyTransition();
}

void Selectable::ApplyTransition() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  switch (state()) {
    case State::Normal: g->SetTint(normalColor); break;
    case State::Highlighted: g->SetTint(highlightedColor); break;
    case State::Pressed: g->SetTint(pressedColor); break;
    case State::Disabled: g->SetTint(disabledColor); break;
  }
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

// ---- toggles ----

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const Ref<Toggle>& t : toggles_)
    if (t && t->isOn()) out.push_back(t.Get());
  return out;
}

void ToggleGroup::SetAllTogglesOff() {
  // Iterates over a copy because Set runs listeners, which may register or unregister toggles and
  // invalidate the iteration. The force argument overrides allowSwitchOff.
  auto copy = toggles_;
  for (const Ref<Toggle>& t : copy)
    if (t) t->Set(false, true, true);
}

void ToggleGroup::Register(Toggle* t) {
  // SetGroup and OnEnable can both register the same toggle, so a repeat is ignored.
  for (const Ref<Toggle>& r : toggles_)
    if (r.Get() == t) return;
  toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  // Also clears out references whose toggle no longer exists.
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}

void ToggleGroup::NotifyOn(Toggle* on) {
  auto copy = toggles_;
  for (const Ref<Toggle>& t : copy)
    if (t && t.Get() != on) t->Set(false, true, true);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
// Silent for this toggle only: others that the group turns off still send their own notification.
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify, bool force) {
  ToggleGroup* g = group_.Get();
  bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
  // In a group that cannot be switched off, the toggle that is on stays on.
  if (!force && grouped && !on && isOn_ && !g->allowSwitchOff) on = true;
  // A refused switch-off has become on again by now, so it ends here without a notification.
  if (on == isOn_) return;
  isOn_ = on;
  // Runs after isOn_ is set, so listeners of the other toggles already see this one on. When B
  // replaces A, A reports false first and B then reports true. Switching off does not call
  // NotifyOn, so this does not recurse.
  if (on && grouped) g->NotifyOn(this);
  UpdateGraphic();
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::UpdateGraphic() {
  if (Graphic* gr = graphic.Get()) gr->SetEnabled(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.Get()) old->Unregister(this);
  group_ = group;
  if (group) {
    group->Register(this);
    // A toggle that arrives switched on wins over those already on in the new group.
    if (isOn_ && isActiveAndEnabled()) group->NotifyOn(this);
  }
}

void Toggle::OnEnable() {
  if (ToggleGroup* g = group_.Get()) g->Register(this);
  UpdateGraphic();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace engine
