#pragma once
// The keys (and a controller, whose buttons arrive as keys) of the game scene.
//
// On the board, while a section is chosen or painted and no pop-up is up:
//   arrows         the section choice (Select_Section) or the cursor, tile by tile (painting)
//   Enter, Space   choose the marked section; held while painting: paint, stroke after stroke
//   Tab, E         next colour still to paint      Shift+Tab, Q   previous colour
//   1 to 5         the tool modes in the tool bar's order      T   the next tool mode
//   H              to the buttons: the focus ring over the HUD; H again back to the board
// Everywhere else (the buttons, pop-ups, the level's end) the arrows move the focus ring and
// Enter activates (engine/ui/focus_navigator.h). Escape goes back as before.
#include "engine/core/component.h"
#include "engine/input/key_repeat.h"
#include "game/hud/section_key_choice.h"

namespace facet {

class DiamondHudKeys : public engine::Component {
 public:
  /// The focus ring is over the HUD's buttons instead of the keys driving the board.
  bool onButtons() const { return onButtons_; }

  void Update() override;
  void OnDisable() override;

 private:
  /// The board's keys this frame; false when the board does not take keys now.
  bool BoardKeys();
  void PaintKeys();
  void ReleaseBoard();

  bool onButtons_ = false;
  /// The board took the keys last frame; Enter and Space count once they were up after it took
  /// them (an Enter that closed a pop-up neither chooses a section nor paints).
  bool hadBoard_ = false;
  bool armed_ = false;
  engine::ArrowSteps arrows_;
  SectionKeyChoice sectionChoice_;
};

}  // namespace facet
