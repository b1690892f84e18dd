#pragma once
// Game controllers through SDL's game controller API: every controller plugged in is opened, and
// its buttons and left stick arrive as the keys they stand for (engine/input/gamepad_keys.h).
#include <SDL.h>

#include <unordered_map>

#include "engine/input/gamepad_keys.h"
#include "engine/input/input.h"

namespace engine {

class SdlGamepads {
 public:
  SdlGamepads();
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  /// Applies a controller event (added, removed, button, axis); false for every other event.
  bool Handle(const SDL_Event& e, Input& input);

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    StickArrows stick;
    float x = 0.0f, y = 0.0f;
  };
  bool subsystem_ = false;
  std::unordered_map<SDL_JoystickID, Pad> pads_;
};

}  // namespace engine
