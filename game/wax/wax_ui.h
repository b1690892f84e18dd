#pragma once
// WaxUI: the wax game's Next and Restart buttons. Next moves the game on (the space key too);
// Restart goes back to the start-up scene.
#include "engine/core/instance.h"

namespace engine {
class Button;
}

namespace facet {

class WaxUI : public engine::SceneSingleton<WaxUI> {
 public:
  engine::Button* button_Next = nullptr;
  engine::Button* button_Restart = nullptr;

  void Start() override;
  void Update() override;

  void ShowNext();
  void HideNext();
  /// Whether the Next button is offered.
  bool nextShown() const { return nextShown_; }

 private:
  void Next();
  bool nextShown_ = false;
  bool wired_ = false;
};

}  // namespace facet
