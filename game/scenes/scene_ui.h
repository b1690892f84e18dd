#pragma once
// Building blocks of the menu scenes' interfaces (gallery, capture, the mini-games): boxes
// anchored in their parent, images, texts, pill buttons and dimmed pop-up cards in the gallery's
// look (game/content/gallery_art.h).
#include <string>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace engine {
class Button;
class RectTransform;
class Transform;
}  // namespace engine

namespace facet::scene_ui {

/// The gallery's palette.
inline const engine::Color kInk{0.29f, 0.20f, 0.33f, 1.0f};
inline const engine::Color kSubtle{0.55f, 0.47f, 0.60f, 1.0f};
inline const engine::Color kAccent{0.93f, 0.38f, 0.60f, 1.0f};
inline const engine::Color kVideo{0.58f, 0.36f, 0.93f, 1.0f};
inline const engine::Color kDim{0.12f, 0.08f, 0.16f, 0.55f};

/// A box stretched between two anchors of its parent, inset by the offsets.
engine::RectTransform* Box(const std::string& name, engine::Transform* parent, engine::Vec2 anchorMin,
                           engine::Vec2 anchorMax, engine::Vec2 offsetMin = engine::Vec2(0.0f),
                           engine::Vec2 offsetMax = engine::Vec2(0.0f));
/// A box of a fixed size placed by an anchor point and a pivot.
engine::RectTransform* Placed(const std::string& name, engine::Transform* parent, engine::Vec2 anchor,
                              engine::Vec2 pivot, engine::Vec2 pos, engine::Vec2 size);
/// An image on the box (9-sliced when the sprite has a border).
engine::Image* AddImage(engine::RectTransform* rect, const engine::Sprite& sprite, const engine::Color& color,
                        bool raycast = false);
/// A text on the box; too long for it, it shrinks to fit (to 70 % of its size, then wrapped).
engine::Text* AddText(engine::RectTransform* rect, const std::string& text, float size, const engine::Color& color,
                      engine::TextAnchor alignment, bool bold);
/// A pill button with a centred white label (and an optional icon on its left).
engine::Button* PillButton(const std::string& name, engine::Transform* parent, engine::Vec2 anchor, engine::Vec2 pos,
                           engine::Vec2 size, const engine::Color& color, const std::string& label,
                           const engine::Sprite* icon = nullptr);
/// A full-screen dimmed pop-up with a card; returns the card. The pop-up's root is the card's parent.
engine::RectTransform* Popup(const std::string& name, engine::Transform* parent, engine::Vec2 cardSize,
                             const std::string& title, const std::string& body);

}  // namespace facet::scene_ui
