#pragma once
// WaxPhaseHint: the line at the top of the wax game's screen that tells the player what to do in
// the current phase; it pops in whenever its words change. While wax is spread a bar under it
// fills with the part of the patch's hairs the wax covers, and the line says when that is enough.
// The celebration's words follow the result. On a window wide enough the card stands in the
// column left of the character, or else in the header row, rather than over the face.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/i18n/translate.h"
#include "game/wax/game_phase.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace facet {

class WaxPhaseHint : public engine::Component {
 public:
  /// Part of a patch's hairs the wax should cover before the player moves on.
  static constexpr float ENOUGH_COVER = 0.9f;

  engine::Text* text_Hint = nullptr;
  /// The card behind the text, popped with it (optional).
  engine::Transform* transform_Card = nullptr;
  /// The card's rectangle, placed for the window's shape (optional).
  engine::RectTransform* rect_Card = nullptr;
  /// The character's width on screen as a part of the window's height (the camera's views show
  /// the body, arms included, at about this width).
  static constexpr float CHARACTER_WIDTH = 0.62f;
  /// The narrowest side column, in interface units, the card moves into.
  static constexpr float NARROWEST_COLUMN = 380.0f;
  /// Text per phase, by the phase's number.
  std::array<std::string, 7> hints;
  /// The line once enough wax is spread, and the celebration's line when some hairs held on.
  std::string hint_Enough = Tr("That's enough wax! Tap Next");
  std::string hint_SomeLeft = Tr("Nearly smooth!");
  /// The coverage bar (shown while wax is spread) and its filled image (optional).
  engine::GameObject* object_Cover = nullptr;
  engine::Image* image_CoverFill = nullptr;

  void Update() override;

  const std::string& shownText() const { return shownText_; }
  /// Whether the card stands in the side column (false: over the middle, under the header).
  bool cardBeside() const { return beside_; }
  /// Whether the card stands in the header row, between Back and Restart.
  bool cardInHeader() const { return inHeader_; }

 private:
  /// Places the card for the window's shape when that changed.
  void PlaceCard();

  engine::Vec2 placedFor_{0.0f};
  engine::Vec2 centredAt_{0.0f}, centredSize_{0.0f}, centredAnchor_{0.0f}, centredPivot_{0.0f};
  bool remembered_ = false;
  bool beside_ = false;
  bool inHeader_ = false;
  std::string shownText_;
  bool firstShown_ = false;
};

}  // namespace facet
