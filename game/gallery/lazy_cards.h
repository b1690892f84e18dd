#pragma once
// Cards of a long scrolling list built only near the view. Each card has a slot, an empty rect
// that holds its place in the layout from the start; the card itself is made in its slot when the
// slot comes within a view's height of the view, and destroyed again once it is more than two
// views' heights away, so that a list of hundreds of pictures builds and draws a few dozen cards.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace facet {

/// The place of one card in the list: the card is built into it by `build`.
class CardSlot : public engine::Component {
 public:
  /// The level (or list position) the card shows.
  int index = -1;
  /// Makes the card as a child of the slot and returns it.
  std::function<engine::GameObject*(engine::RectTransform& slot)> build;

  /// The card while it is built, else null.
  engine::GameObject* card() const { return card_.Get(); }
  /// Builds the card now unless it is built (the card is made to fill the slot).
  engine::GameObject* Build();
  /// Destroys the card, keeping the slot.
  void Drop();

 private:
  engine::Ref<engine::GameObject> card_;
};

class LazyCards : public engine::Component {
 public:
  /// The list's scroll view.
  engine::Ref<engine::ScrollRect> scrollRect;
  /// Slots within this many view heights of the view get their cards...
  float buildMargin = 1.0f;
  /// ...and cards past this many lose them.
  float dropMargin = 2.0f;

  void Add(CardSlot* slot);
  void Clear() { slots_.clear(); }
  /// Builds the cards of the slots near the view and drops those far from it (slots hidden by
  /// a filter are left as they are). Without a scroll view every card is built.
  void Refresh();
  /// Cards built at the moment.
  int BuiltCount() const;

  void LateUpdate() override { Refresh(); }

 private:
  std::vector<engine::Ref<CardSlot>> slots_;
};

}  // namespace facet
