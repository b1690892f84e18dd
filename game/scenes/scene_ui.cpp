/*
 * Small helpers that put together interface parts for the scene builders. Box and Placed create a
 * rectangle, AddImage and AddText put a graphic on one, and PillButton and Popup combine these
 * into finished pieces. Each helper returns the part a caller most often changes afterwards, and
 * parts are attached to the given parent in the order of the calls.
 */
#include "game/scenes/scene_ui.h"

#include "engine/core/game_object.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/content/gallery_art.h"

namespace facet::scene_ui {

using engine::Color;
using engine::Vec2;
namespace art = gallery_art;

// Makes a rectangle that stretches with its parent. The offsets move its lower-left and
// upper-right corners from the anchors, so an inset needs a positive minimum and a negative
// maximum: 30 and -30 in a parent 1000 wide give 940.
engine::RectTransform* Box(const std::string& name, engine::Transform* parent, Vec2 anchorMin, Vec2 anchorMax,
                           Vec2 offsetMin, Vec2 offsetMax) {
  auto* rect = engine::CreateUiObject(name, parent)->GetComponent<engine::RectTransform>();
  rect->SetAnchors(anchorMin, anchorMax);
  rect->SetOffsetMin(offsetMin);
  rect->SetOffsetMax(offsetMax);
  return rect;
}

// Both anchors are the same point, so the size stays as given whatever the parent's size. The
// position says where the pivot goes, measured from that anchor.
engine::RectTransform* Placed(const std::string& name, engine::Transform* parent, Vec2 anchor, Vec2 pivot, Vec2 pos,
                              Vec2 size) {
  auto* rect = engine::CreateUiObject(name, parent)->GetComponent<engine::RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->SetPivot(pivot);
  rect->SetAnchoredPosition(pos);
  rect->SetSizeDelta(size);
  return rect;
}

engine::Image* AddImage(engine::RectTransform* rect, const engine::Sprite& sprite, const Color& color,
                        bool raycast) {
  auto* image = rect->gameObject().AddComponent<engine::Image>();
  // A sprite without a picture is allowed and leaves a plain rectangle in the given colour.
  if (sprite.picture) image->SetSprite(sprite);
  // A sprite with a border is sliced, so its corners keep their shape when stretched. A caller
  // that needs another type has to set it after this call.
  image->type = sprite.border != engine::Vec4(0.0f) ? engine::Image::Type::Sliced : engine::Image::Type::Simple;
  image->SetColor(color);
  image->raycastTarget = raycast;
  return image;
}

engine::Text* AddText(engine::RectTransform* rect, const std::string& text, float size, const Color& color,
                      engine::TextAnchor alignment, bool bold) {
  auto* label = rect->gameObject().AddComponent<engine::Text>();
  label->SetText(text);
  label->fontSize = size;
  label->SetColor(color);
  label->alignment = alignment;
  label->bold = bold;
  // Text lets the pointer through, so a tap on a label reaches the button beneath it.
  label->raycastTarget = false;
  label->fitFloor = engine::Text::kFitFloor;  // long words (other languages) shrink to fit the box
  return label;
}

// The position is that of the button's centre. Label size and insets follow from the height: 100
// gives text of 42 and, without an icon, 25 kept free at both ends. A null icon means none.
engine::Button* PillButton(const std::string& name, engine::Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                           const Color& color, const std::string& label, const engine::Sprite* icon) {
  engine::RectTransform* rect = Placed(name, parent, anchor, Vec2(0.5f), pos, size);
  engine::Image* image = AddImage(rect, art::Pill(), color, true);
  auto* button = rect->gameObject().AddComponent<engine::Button>();
  button->targetGraphic = image;
  const float iconSpace = icon ? size.y * 0.7f : 0.0f;
  if (icon) {
    AddImage(Placed("Icon", &rect->transform(), Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(size.y * 0.3f, 0.0f),
                    Vec2(size.y * 0.6f)),
             *icon, Color::White());
  }
  // The label keeps clear of the pill's rounded ends.
  const float inset = size.y * 0.25f;
  AddText(Box("Label", &rect->transform(), Vec2(0.0f), Vec2(1.0f), Vec2(icon ? iconSpace : inset, 0.0f), Vec2(-inset, 0.0f)),
          label, size.y * 0.42f, Color::White(), engine::TextAnchor::MiddleCenter, true);
  return button;
}

/// Room a pop-up card keeps to the edges of its screen when it has to shrink.
constexpr float kPopupMargin = 30.0f;

// Returns the card, so callers can add buttons to it. To show, hide or remove the whole pop-up
// they need its parent, the dimmed full-screen root.
engine::RectTransform* Popup(const std::string& name, engine::Transform* parent, Vec2 cardSize,
                             const std::string& title, const std::string& body) {
  engine::RectTransform* root = Box(name, parent, Vec2(0.0f), Vec2(1.0f));
  // The dimmed layer takes raycasts, which stops taps beside the card from reaching what lies
  // behind.
  AddImage(root, engine::Sprite{}, kDim, true);
  engine::RectTransform* card = Placed("Card", &root->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), cardSize);
  // A card taller than a wide window shrinks to fit it whole, its buttons with it.
  card->gameObject().AddComponent<engine::ScaleToFitParent>()->margin = kPopupMargin;
  AddImage(card, art::RoundedCard(), Color::White(), true);
  AddText(Box("Title", &card->transform(), Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(50.0f, -170.0f), Vec2(-50.0f, -50.0f)),
          title, 60.0f, kInk, engine::TextAnchor::MiddleCenter, true);
  if (!body.empty()) {
    // The body text stays out of the lowest 35 percent, leaving room for buttons. On a card 1000
    // high it fills the heights from 350 to 820.
    AddText(Box("Body", &card->transform(), Vec2(0.0f, 0.35f), Vec2(1.0f, 1.0f), Vec2(70.0f, 0.0f), Vec2(-70.0f, -180.0f)),
            body, 40.0f, kSubtle, engine::TextAnchor::UpperCenter, false);
  }
  return card;
}

}  // namespace facet::scene_ui
