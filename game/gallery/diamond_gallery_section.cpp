/*
 * Switches the widgets of one gallery group between locked and open and writes its name and
 * progress into them. DiamondGallerySection is the entry point and hands the group number, name
 * and lock state down to its titles and its unlock control. A click on that control goes to the
 * current DiamondLevelSelectUI. Widget references are checked before use, so a template may leave
 * parts out.
 */
#include "game/gallery/diamond_gallery_section.h"

#include "engine/core/log.h"
#include "game/gallery/diamond_level_select_ui.h"

namespace facet {
namespace {

void SetObjectActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

// The search includes inactive children because one of the two titles is normally hidden. It
// changes the first text it finds, so in the template the name has to come before the progress
// text.
void WriteFirstText(engine::Component* owner, const std::string& text) {
  if (!owner) return;
  if (engine::Text* label = owner->gameObject().GetComponentInChildren<engine::Text>(true)) label->SetText(text);
}

}  // namespace

// The bar and the label are set independently, so the caller must pass matching values, such as
// 0.5 with 2 and 4.
void DiamondGroupTitle::SetProgress(float n, int i, int max) {
  if (engine::Image* bar = image_Progress.Get()) bar->SetFillAmount(n);
  if (engine::Text* label = text_Progress.Get()) label->SetText(std::to_string(i) + "/" + std::to_string(max));
}

void DiamondGroupTitle::SetLocked(bool locked) { SetObjectActive(object_Locked, locked); }

void DiamondGroupDivider::Awake() {
  engine::Button* button = button_Unlock.Get();
  if (!button) {
    engine::log::Warning("The group unlock control of group " + std::to_string(groupID) + " has no button");
    return;
  }
  // groupID is read when the click happens, so Initialize may still set it after Awake has run.
  clickHandler_ = button->onClick.AddListener([this] {
    if (DiamondLevelSelectUI* screen = DiamondLevelSelectUI::Instance()) {
      screen->UnlockGroup(groupID);
    } else {
      engine::log::Warning("No level select screen to unlock group " + std::to_string(groupID));
    }
  });
}

void DiamondGroupDivider::SetLocked(bool locked) {
  if (engine::Button* button = button_Unlock.Get()) button->gameObject().SetActive(locked);
  SetObjectActive(object_Locked, locked);
}

void DiamondGallerySection::Initialize(const std::string& v, int level) {
  groupID = level;
  WriteFirstText(levelDivider.Get(), v);
  WriteFirstText(levelCompleted.Get(), v);
  // The unlock control keeps its own copy of the number because its click handler does not know
  // the section.
  if (DiamondGroupDivider* rv = levelRV.Get()) rv->groupID = level;
}

void DiamondGallerySection::SetLocked(bool groupLocked) {
  if (DiamondGroupDivider* rv = levelRV.Get()) rv->SetLocked(groupLocked);
  if (DiamondGroupTitle* open = levelCompleted.Get()) open->gameObject().SetActive(!groupLocked);
  if (DiamondGroupTitle* locked = levelDivider.Get()) locked->gameObject().SetActive(groupLocked);
}

// Progress belongs to the title shown while the group is locked; the open title's bar is left
// alone.
void DiamondGallerySection::SetProgress(float l_n, int lCompleted, int max) {
  if (DiamondGroupTitle* locked = levelDivider.Get()) locked->SetProgress(l_n, lCompleted, max);
}

// This overload without arguments swaps the tab's pictures; the inherited SetEnabled(bool), which
// switches the component itself, is a separate operation.
void DiamondTabButton::SetEnabled() {
  if (engine::Button* tab = button_Tab.Get())
    if (auto* image = tab->gameObject().GetComponent<engine::Image>()) image->SetSprite(enabledTabImage);
  if (engine::Image* icon = enabledIcon.Get()) icon->SetEnabled(true);
  if (engine::Image* icon = disabledIcon.Get()) icon->SetEnabled(false);
}

void DiamondTabButton::SetDisabled() {
  if (engine::Button* tab = button_Tab.Get())
    if (auto* image = tab->gameObject().GetComponent<engine::Image>()) image->SetSprite(disabledTabImage);
  if (engine::Image* icon = enabledIcon.Get()) icon->SetEnabled(false);
  if (engine::Image* icon = disabledIcon.Get()) icon->SetEnabled(true);
}

}  // namespace facet
