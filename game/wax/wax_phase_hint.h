#pragma once
// WaxPhaseHint: the line at the top of the wax game's screen that tells the player what to do in
// the current phase; it pops in whenever the phase changes.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "game/wax/game_phase.h"

namespace engine {
class Text;
}

namespace facet {

class WaxPhaseHint : public engine::Component {
 public:
  engine::Text* text_Hint = nullptr;
  /// The card behind the text, popped with it (optional).
  engine::Transform* transform_Card = nullptr;
  /// Text per phase, by the phase's number.
  std::array<std::string, 7> hints;

  void Update() override;

 private:
  GamePhase shown_ = GamePhase::None;
};

}  // namespace facet
