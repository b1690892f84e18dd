#include "engine/platform/desktop/message_box.h"

#include <SDL.h>

namespace engine {

bool ShowErrorMessage(const std::string& title, const std::string& text) {
  // SDL shows this before or without SDL_Init, on its own connection to the display.
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace engine
