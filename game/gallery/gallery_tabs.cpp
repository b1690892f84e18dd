/*
 * Builds the tab bar from the level data and filters the gallery's list by switching its children
 * on and off. Start makes the buttons and picks the first tab; Select then recolours the buttons
 * and calls Apply, which does the filtering. LateUpdate runs Apply again when the number of
 * children in the list changes. The tab and scroll offset live in a static record that outlasts
 * the component: Start reads it before LateUpdate begins to overwrite it.
 */
#include "game/gallery/gallery_tabs.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "game/gallery/diamond_daily_card.h"
#include "game/gallery/diamond_gallery_section.h"
#include "game/gallery/diamond_level_select_button.h"
#include "game/gallery/diamond_level_select_ui.h"
#include "game/gallery/lazy_cards.h"

namespace facet {
namespace {

const engine::Color kChosen{0.93f, 0.38f, 0.60f, 1.0f};
const engine::Color kChosenText = engine::Color::White();
const engine::Color kOther = engine::Color::White();
const engine::Color kOtherText{0.29f, 0.20f, 0.33f, 1.0f};

// What the player left: kept for the run, so that the next gallery opens where they were.
struct Kept {
  bool valid = false;
  std::string tab;
  float scrollY = 0.0f;
};
Kept& TheKept() {
  static Kept kept;
  return kept;
}

bool IsCatalogueSection(const engine::GameObject& object, const DiamondLevelSelectUI& ui) {
  for (const auto& section : ui.sections())
    if (section.Get() && &section->gameObject() == &object) return true;
  return false;
}

}  // namespace

std::string GalleryTabs::TabLabel(const std::string& tab) {
  // The themes of the shipped catalogues, for the template.
  static constexpr const char* kShippedThemes[] = {TrNoop("Animals"), TrNoop("Faces"),  TrNoop("Food"),
                                                   TrNoop("Nature"),  TrNoop("Play"),   TrNoop("Things"),
                                                   TrNoop("Vehicles")};
  (void)kShippedThemes;
  return TrMarked(tab.c_str());
}

void GalleryTabs::ForgetForNewRun() { TheKept() = {}; }

void GalleryTabs::Start() {
  DiamondLevelSelectUI* ui = DiamondLevelSelectUI::Instance();
  tabs_ = {kAll};
  if (ui) {
    for (const DiamondLevel& level : ui->levelData().diamondLevels) {
      // The search keeps first-appearance order and drops repeats: levels themed Food, Play, Food
      // give All, Food, Play, My pictures, My works. Levels without a theme add no tab and show
      // under All only.
      if (!level.theme.empty() && std::find(tabs_.begin(), tabs_.end(), level.theme) == tabs_.end())
        tabs_.push_back(level.theme);
    }
  }
  tabs_.push_back(kMyPictures);
  tabs_.push_back(kMyWorks);

  engine::RectTransform* bar = rect_TabBar.Get();
  float x = 0.0f;
  for (const std::string& tab : tabs_) {
    float width = 0.0f;
    engine::Button* button = makeTab && bar ? makeTab(tab, &bar->transform(), x, &width) : nullptr;
    // A null button is stored too, because Select pairs buttons_[i] with tabs_[i]. Widths add up
    // to the next left edge: tabs 80 and 120 wide put the third at x = 200.
    buttons_.emplace_back(button);
    x += width;
    if (!button) continue;
    engine::Ref<GalleryTabs> self(this);
    button->onClick.AddListener([self, tab] {
      if (GalleryTabs* tabs = self.Get()) {
        tabs->Select(tab);
        // Only a click jumps to the top (normalized y = 1); Select leaves the scroll alone, so
        // that Start can restore the kept offset after calling it.
        if (engine::ScrollRect* scroll = tabs->scrollRect.Get()) {
          scroll->StopMovement();
          scroll->SetNormalizedPosition(engine::Vec2(0.0f, 1.0f));
        }
      }
    });
  }
  if (bar) bar->SetSizeDelta(engine::Vec2(x, bar->sizeDelta().y));

  const Kept& kept = TheKept();
  if (kept.valid) {
    Select(kept.tab);
    // The offset is set now and again in the next 15 LateUpdates, which overrides whatever else
    // moves the list while it settles.
    restoreFrames_ = 15;
    RestoreScroll();
  } else {
    Select(kAll);
  }
}

void GalleryTabs::Select(const std::string& tab) {
  // A kept theme that this catalogue lacks falls back to All, so current_ names an existing tab
  // once Start has filled tabs_.
  current_ = std::find(tabs_.begin(), tabs_.end(), tab) != tabs_.end() ? tab : std::string(kAll);
  for (size_t i = 0; i < buttons_.size(); ++i) {
    engine::Button* button = buttons_[i].Get();
    if (!button) continue;
    const bool chosen = tabs_[i] == current_;
    if (auto* image = dynamic_cast<engine::Image*>(button->targetGraphic.Get())) image->SetColor(chosen ? kChosen : kOther);
    for (engine::Text* text : button->gameObject().GetComponentsInChildren<engine::Text>(true))
      text->SetColor(chosen ? kChosenText : kOtherText);
  }
  Apply();
  engine::log::Info("Gallery tab: " + current_);
}

void GalleryTabs::Apply() {
  engine::Transform* host = transform_GalleryHost.Get();
  DiamondLevelSelectUI* ui = DiamondLevelSelectUI::Instance();
  if (!host || !ui) return;
  // Noted only when the filter really runs: after the early return above, the old count stays and
  // LateUpdate can try again.
  appliedChildren_ = host->children().size();
  const bool all = current_ == kAll;
  const bool pictures = current_ == kMyPictures;
  const bool works = current_ == kMyWorks;
  const bool theme = !all && !pictures && !works;
  const DiamondLevelDefinitions& levels = ui->levelData();
  engine::GameObject* worksSection = section_MyWorks.Get();

  for (engine::Transform* child : host->children()) {
    engine::GameObject& object = child->gameObject();
    if (&object == worksSection) {
      object.SetActive(works);
    } else if (object.GetComponent<DiamondDailyCard>()) {
      // The card hides itself when there is no picture of the day; only the All tab shows it.
      if (!all) object.SetActive(false);
      else if (object.GetComponent<DiamondDailyCard>()->LevelIndex() >= 0) object.SetActive(true);
    } else if (IsCatalogueSection(object, *ui)) {
      bool any = false;
      for (CardSlot* slot : object.GetComponentsInChildren<CardSlot>(true)) {
        const int index = slot->index;
        // The range check guards the level lookup; a slot whose index is still -1 matches on All
        // only. On a Food tab, a section with one Food and one Play slot stays visible with just
        // the Food card.
        const bool match = all || (theme && index >= 0 && index < levels.Count() &&
                                   levels.diamondLevels[static_cast<size_t>(index)].theme == current_);
        slot->gameObject().SetActive(match);
        any = any || match;
      }
      // On My pictures and My works no slot matches, so the section goes too. One without slots is
      // hidden even on All.
      object.SetActive(any && (all || theme));
    } else {
      // "My pictures" and whatever else the gallery lists below its groups.
      object.SetActive(all || pictures);
    }
  }
}

void GalleryTabs::RestoreScroll() {
  engine::ScrollRect* scroll = scrollRect.Get();
  engine::RectTransform* content = scroll ? scroll->content.Get() : nullptr;
  if (!content) return;
  engine::Vec2 position = content->anchoredPosition();
  position.y = TheKept().scrollY;
  scroll->StopMovement();
  content->SetAnchoredPosition(position);
}

void GalleryTabs::LateUpdate() {
  engine::Transform* host = transform_GalleryHost.Get();
  // Sections built after the first frame ("My pictures") take the tab's filter too.
  if (host && host->children().size() != appliedChildren_) Apply();
  if (restoreFrames_ > 0) {
    --restoreFrames_;
    RestoreScroll();
  }
  // Nothing is saved while a restore is running, or a passing position would replace the one being
  // restored. The fifteenth restore brings the counter to 0, and saving resumes in that same call.
  if (engine::ScrollRect* scroll = scrollRect.Get(); scroll && scroll->content.Get() && restoreFrames_ == 0) {
    TheKept().scrollY = scroll->content->anchoredPosition().y;
  }
  TheKept().tab = current_;
  TheKept().valid = true;
}

}  // namespace facet
