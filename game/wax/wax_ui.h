#pragma once
// WaxUI: the wax game's buttons. Next moves the game on (the space key too); Back (the back key
// too) leaves for the scene that opened the game; Restart plays it again from the start. When the
// game is over the end card says how it went and offers Again and Done.
#include <string>

#include "engine/core/instance.h"
#include "engine/i18n/translate.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace facet {

class WaxUI : public engine::SceneSingleton<WaxUI> {
 public:
  engine::Button* button_Next = nullptr;
  engine::Button* button_Restart = nullptr;
  engine::Button* button_Back = nullptr;
  /// The end card and what is on it (all optional).
  engine::GameObject* panel_End = nullptr;
  engine::Text* text_EndTitle = nullptr;
  engine::Text* text_EndBody = nullptr;
  engine::Button* button_Again = nullptr;
  engine::Button* button_Done = nullptr;

  /// The end card's words when every hair came off, and when some held on.
  std::string title_Smooth = Tr("Silky smooth!");
  std::string body_Smooth = Tr("Every hair came off.");
  std::string title_SomeLeft = Tr("Nearly there!");
  std::string body_SomeLeft = Tr("A few hairs held on where there was no wax. Spread it over them all next time.");

  void Start() override;
  void Update() override;

  void ShowNext();
  void HideNext();
  /// Whether the Next button is offered.
  bool nextShown() const { return nextShown_; }
  /// Shows the end card for a game that took every hair off (`smooth`) or left some.
  void ShowEndCard(bool smooth);
  bool endCardShown() const { return endShown_; }

  /// Leaves for the scene that opened the game (Back, the back key, Done).
  void Leave();
  /// Plays the game again from the start (Restart, Again).
  void PlayAgain();

 private:
  void Next();
  bool nextShown_ = false;
  bool endShown_ = false;
  bool leaving_ = false;
  bool wired_ = false;
};

}  // namespace facet
