/*
 * Keeps cards only for slots near the scroll view. Each LateUpdate runs Refresh, which compares
 * every active slot's screen rect with the view and calls the slot's Build or Drop. The slot keeps
 * the reference to its card, so repeated Build calls return the same one.
 */
#include "game/gallery/lazy_cards.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_system.h"

namespace facet {

engine::GameObject* CardSlot::Build() {
  if (engine::GameObject* built = card_.Get()) return built;
  auto* slot = gameObject().GetComponent<engine::RectTransform>();
  if (!build || !slot) return nullptr;
  engine::GameObject* made = build(*slot);
  // The slot stays empty after a failed build, so the next Refresh that finds it near tries again.
  if (!made) return nullptr;
  if (auto* rect = made->GetComponent<engine::RectTransform>()) {
    rect->SetAnchors(engine::Vec2(0.0f), engine::Vec2(1.0f));
    rect->SetOffsetMin(engine::Vec2(0.0f));
    rect->SetOffsetMax(engine::Vec2(0.0f));
  }
  card_ = made;
  return made;
}

void CardSlot::Drop() {
  if (engine::GameObject* built = card_.Get()) engine::GameObject::Destroy(built);
  card_.Reset();
}

void LazyCards::Add(CardSlot* slot) {
  if (slot) slots_.emplace_back(slot);
}

void LazyCards::Refresh() {
  engine::ScrollRect* scroll = scrollRect.Get();
  engine::RectTransform* view = scroll ? scroll->viewRect() : nullptr;
  if (!view) {
    // A list outside a scroll view shows every card.
    for (const engine::Ref<CardSlot>& ref : slots_)
      if (CardSlot* slot = ref.Get()) slot->Build();
    return;
  }
  // The screen rects below are only meaningful once pending layout is done.
  engine::Ui().EnsureLayout();
  const engine::Rect v = view->screenRect();
  // Between the two bands a slot keeps what it has, which avoids rebuilding at an edge. With a
  // view from 0 to 1000, cards are built within -1000 to 2000 and dropped outside -2000 to 3000.
  const float nearBelow = v.y - v.height * buildMargin, nearAbove = v.y + v.height * (1.0f + buildMargin);
  const float farBelow = v.y - v.height * dropMargin, farAbove = v.y + v.height * (1.0f + dropMargin);
  for (const engine::Ref<CardSlot>& ref : slots_) {
    CardSlot* slot = ref.Get();
    if (!slot || !slot->gameObject().activeInHierarchy()) continue;
    const engine::Rect r = slot->gameObject().GetComponent<engine::RectTransform>()->screenRect();
    const float bottom = r.y, top = r.y + r.height;
    if (top >= nearBelow && bottom <= nearAbove) {
      slot->Build();
    } else if ((top < farBelow || bottom > farAbove) && slot->card()) {
      slot->Drop();
    }
  }
}

int LazyCards::BuiltCount() const {
  int built = 0;
  for (const engine::Ref<CardSlot>& ref : slots_)
    if (const CardSlot* slot = ref.Get(); slot && slot->card()) ++built;
  return built;
}

}  // namespace facet
