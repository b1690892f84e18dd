/*
 * Turns SDL game controller events into key input. `pads_` holds one entry per open controller
 * under SDL's instance id: the added event creates it, axis events look it up, and the removed
 * event closes and erases it. Buttons go through a fixed table to a PadButton and from there to a
 * key, while the left stick's two axes are kept in the entry and passed on as a pair.
 */
#include "engine/platform/desktop/sdl_gamepad.h"

#include "engine/core/log.h"

namespace engine {
namespace {

bool PadButtonFromSdl(Uint8 button, PadButton* out) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: *out = PadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: *out = PadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: *out = PadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: *out = PadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_BACK: *out = PadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_START: *out = PadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: *out = PadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: *out = PadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: *out = PadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: *out = PadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: *out = PadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: *out = PadButton::DpadRight; return true;
    default: return false;
  }
}

}  // namespace

// The result is remembered so that the destructor quits the subsystem only if this call started
// it.
SdlGamepads::SdlGamepads() { subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

SdlGamepads::~SdlGamepads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::Handle(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is a device index here; SDL counts the opens, so the rumble's own open is kept.
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) return true;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      // A controller already in the map gives its extra open back here, which leaves one open per
      // entry to close later.
      if (pads_.count(id)) {
        SDL_GameControllerClose(c);
        return true;
      }
      pads_[id].controller = c;
      const char* name = SDL_GameControllerName(c);
      log::Info(std::string("Game controller: ") + (name ? name : "unnamed"));
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      // In this event `which` is an instance id, so it is the map key itself.
      auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) return true;
      // Release must run before the erase, which destroys the stick's state.
      it->second.stick.Release(input);
      SDL_GameControllerClose(it->second.controller);
      pads_.erase(it);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      PadButton button;
      // Buttons outside the table inject nothing, but the event still counts as handled.
      if (PadButtonFromSdl(e.cbutton.button, &button))
        input.InjectKey(KeyForPadButton(button), e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_.find(e.caxis.which);
      if (it == pads_.end()) return true;
      Pad& pad = it->second;
      // Full right gives 1.0; full left, -32768, gives about -1.00003.
      const float v = static_cast<float>(e.caxis.value) / 32767.0f;
      // An event carries one axis, so the other keeps its last value for Move.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad.x = v;
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad.y = v;
      else return true;
      pad.stick.Move(pad.x, pad.y, input);
      return true;
    }
    default: return false;
  }
}

}  // namespace engine
