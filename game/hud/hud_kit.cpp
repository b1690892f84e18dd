/*
 * Builds small UI trees out of engine objects, each placed by a Box. Node creates and places one
 * object, the Add functions put graphics on an object that already exists, and Picture, Label and
 * the two button makers combine both steps. Siblings are created from back to front, shadow first,
 * so the order of the calls is the drawing order. Nothing is kept here between calls: the caller
 * gets a pointer to the new object or component and styles or wires it further.
 */
#include "game/hud/hud_kit.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/content/hud_icons.h"
#include "game/hud/diamond_hud_builder.h"

namespace facet::hud_kit {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;

GameObject* Node(const std::string& name, Transform* parent, const Box& box) {
  GameObject* o = engine::CreateUiObject(name, parent);
  auto* rect = o->GetComponent<engine::RectTransform>();
  rect->SetAnchors(box.anchorMin, box.anchorMax);
  rect->SetPivot(box.pivot);
  // With both anchors at one point this is the plain size; with anchors apart it is added to the
  // stretched size, so zero from Fill() matches the parent exactly.
  rect->SetSizeDelta(box.size);
  rect->SetAnchoredPosition(box.position);
  return o;
}

engine::Image* AddImage(GameObject* o, const engine::PicturePtr& picture, Color color, bool raycast) {
  auto* image = o->AddComponent<engine::Image>();
  if (picture) image->SetPicture(picture);
  image->SetColor(color);
  image->raycastTarget = raycast;
  return image;
}

engine::Image* AddPanel(GameObject* o, Color color, int radius, bool raycast) {
  auto* image = o->AddComponent<engine::Image>();
  image->SetSprite(HudIcons::RoundedPanel(radius));
  image->type = engine::Image::Type::Sliced;
  image->SetColor(color);
  image->raycastTarget = raycast;
  return image;
}

// Call this before adding the card's content, as children made later are drawn over the face.
engine::Image* AddCard(GameObject* o, Color face, int radius, bool raycast) {
  const auto part = [o](const std::string& name, Vec2 offset, Vec2 grow) {
    GameObject* p = Node(name, &o->transform(), Span(Vec2(0), Vec2(1), offset, grow));
    p->AddComponent<engine::LayoutElement>()->ignoreLayout = true;
    return p;
  };
  const float e = HudLook::kEdgeWidth;
  // The growth is shared by two opposite sides, hence twice the edge width. The radius grows by
  // one width so that the corners stay concentric: an edge of 3 round a face of radius 32 needs
  // 35.
  AddPanel(part("Shadow", Vec2(0, -10), Vec2(2 * e)), Color(0, 0, 0, 0.3f), radius + static_cast<int>(e));
  AddPanel(part("Edge", Vec2(0), Vec2(2 * e)), HudLook::kCardEdge, radius + static_cast<int>(e));
  return AddPanel(part("Face", Vec2(0), Vec2(0)), face, radius, raycast);
}

engine::Image* Picture(const std::string& name, Transform* parent, const Box& box, const engine::PicturePtr& picture,
                       Color color) {
  return AddImage(Node(name, parent, box), picture, color);
}

engine::Text* AddLabel(GameObject* o, const std::string& text, float size, Color color, bool bold,
                       engine::TextAnchor align) {
  auto* label = o->AddComponent<engine::Text>();
  label->SetText(text);
  label->fontSize = size;
  label->bold = bold;
  label->alignment = align;
  label->wrap = true;
  label->SetColor(color);
  // Taps pass through the words to the graphic beneath, so a button's label doesn't block its
  // face.
  label->raycastTarget = false;
  label->fitFloor = engine::Text::kFitFloor;  // long words (other languages) shrink to fit the box
  return label;
}

engine::Text* Label(const std::string& name, Transform* parent, const Box& box, const std::string& text, float size,
                    Color color, bool bold, engine::TextAnchor align) {
  return AddLabel(Node(name, parent, box), text, size, color, bold, align);
}

engine::Button* RoundButton(const std::string& name, Transform* parent, const Box& box, const engine::PicturePtr& icon,
                            Color face, Color ink) {
  GameObject* o = Node(name, parent, box);
  Picture("Shadow", &o->transform(), Span(Vec2(0), Vec2(1), Vec2(0, -6)), HudIcons::Disc(), HudLook::kShadow);
  GameObject* faceObject = Node("Face", &o->transform(), Fill());
  engine::Image* disc = AddImage(faceObject, HudIcons::Disc(), face, true);
  // The icon covers the middle 60 % of the disc, 60 units on a 100-unit button, and as a child of
  // the face it moves with it.
  if (icon) Picture("Icon", &faceObject->transform(), Span(Vec2(0.2f), Vec2(0.8f)), icon, ink);
  auto* button = o->AddComponent<engine::Button>();
  button->targetGraphic = disc;
  return button;
}

engine::Button* PillButton(const std::string& name, Transform* parent, const Box& box, const std::string& text,
                           Color face, Color ink, float fontSize) {
  GameObject* o = Node(name, parent, box);
  AddPanel(Node("Shadow", &o->transform(), Span(Vec2(0), Vec2(1), Vec2(0, -8))), HudLook::kShadow, 40);
  // Only the face takes raycasts; the shadow keeps the default of false.
  engine::Image* faceImage = AddPanel(Node("Face", &o->transform(), Fill()), face, 40, true);
  // The label keeps clear of the pill's rounded ends.
  AddLabel(Node("Label", &o->transform(), Span(Vec2(0), Vec2(1), Vec2(0), Vec2(-24, 0))), text, fontSize, ink);
  auto* button = o->AddComponent<engine::Button>();
  button->targetGraphic = faceImage;
  return button;
}

}  // namespace facet::hud_kit
