#pragma once
// The building blocks of the in-game interface's look (the HUD and the finished view over it):
// nodes placed by a box in their parent, plain and rounded images, the layered cards, labels, and
// the round and pill buttons with their shadows. The menu scenes build theirs with
// game/scenes/scene_ui.h, in the gallery's look.
#include <string>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/image/picture.h"
#include "engine/ui/graphic.h"
#include "game/hud/diamond_hud_builder.h"

namespace engine {
class Button;
class GameObject;
class Transform;
}  // namespace engine

namespace facet::hud_kit {

/// Where a node sits in its parent: its anchors, pivot, anchored position and size.
struct Box {
  engine::Vec2 anchorMin{0.5f};
  engine::Vec2 anchorMax{0.5f};
  engine::Vec2 pivot{0.5f};
  engine::Vec2 position{0.0f};
  engine::Vec2 size{100.0f};
};

/// A box of a fixed size at one anchor of its parent.
inline Box At(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size, engine::Vec2 pivot = engine::Vec2(0.5f)) {
  return {anchor, anchor, pivot, position, size};
}
/// A box stretched between two anchors, moved by `position` and grown by `grow`.
inline Box Span(engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 position = engine::Vec2(0.0f),
                engine::Vec2 grow = engine::Vec2(0.0f)) {
  return {anchorMin, anchorMax, engine::Vec2(0.5f), position, grow};
}
/// The whole parent.
inline Box Fill() { return Span(engine::Vec2(0.0f), engine::Vec2(1.0f)); }

engine::GameObject* Node(const std::string& name, engine::Transform* parent, const Box& box);
/// A plain image (no picture: a flat colour).
engine::Image* AddImage(engine::GameObject* o, const engine::PicturePtr& picture, engine::Color color, bool raycast = false);
/// A rounded panel of corner `radius`, 9-sliced.
engine::Image* AddPanel(engine::GameObject* o, engine::Color color, int radius = 32, bool raycast = false);
/// Makes `o` a card: a soft shadow, an edge line and an opaque face, as children drawn before
/// anything else on it. Answers the face. The parts stay out of a layout group on `o`.
engine::Image* AddCard(engine::GameObject* o, engine::Color face, int radius, bool raycast = false);
/// A node with a plain image.
engine::Image* Picture(const std::string& name, engine::Transform* parent, const Box& box,
                       const engine::PicturePtr& picture, engine::Color color);
/// A wrapping, centred label on `o` (bold unless told otherwise); too long for its box, it shrinks
/// to fit (to 70 % of its size, then wrapped).
engine::Text* AddLabel(engine::GameObject* o, const std::string& text, float size, engine::Color color, bool bold = true,
                       engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
/// A node with a label (plain unless told otherwise).
engine::Text* Label(const std::string& name, engine::Transform* parent, const Box& box, const std::string& text,
                    float size, engine::Color color, bool bold = false,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
/// A round button: shadow, disc (the hit target) and an icon.
engine::Button* RoundButton(const std::string& name, engine::Transform* parent, const Box& box,
                            const engine::PicturePtr& icon, engine::Color face = HudLook::kPanel,
                            engine::Color ink = HudLook::kInk);
/// A pill-shaped button with a label: shadow, face (the hit target) and label, in drawing order.
engine::Button* PillButton(const std::string& name, engine::Transform* parent, const Box& box, const std::string& text,
                           engine::Color face, engine::Color ink, float fontSize);

}  // namespace facet::hud_kit
