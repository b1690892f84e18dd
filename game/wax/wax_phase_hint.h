#pragma once
// WaxPhaseHint: the line at the top of the wax game's screen that tells the player what to do in
// the current phase; it pops in whenever its words change. While wax is spread a bar under it
// fills with the part of the patch's hairs the wax covers, and the line says when that is enough.
// The celebration's words follow the result.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "game/wax/game_phase.h"

namespace engine {
class GameObject;
class Image;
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
  /// Text per phase, by the phase's number.
  std::array<std::string, 7> hints;
  /// The line once enough wax is spread, and the celebration's line when some hairs held on.
  std::string hint_Enough = "That's enough wax! Tap Next";
  std::string hint_SomeLeft = "Nearly smooth!";
  /// The coverage bar (shown while wax is spread) and its filled image (optional).
  engine::GameObject* object_Cover = nullptr;
  engine::Image* image_CoverFill = nullptr;

  void Update() override;

  const std::string& shownText() const { return shownText_; }

 private:
  std::string shownText_;
  bool firstShown_ = false;
};

}  // namespace facet
