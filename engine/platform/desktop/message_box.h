#pragma once
// A message the player must see before the game can go on, in a small window of its own (for a
// start that stops before the game's window opens). This header includes no SDL.
#include <string>

namespace engine {

/// Shows `text` under `title` with one button and waits until it is closed. False when no window
/// can be shown (no display): the caller has printed the message anyway.
bool ShowErrorMessage(const std::string& title, const std::string& text);

}  // namespace engine
