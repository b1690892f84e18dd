/*
 * Turns a haptic kind into a two-motor rumble pulse and sends it to a game controller. The
 * controller is looked up when a pulse is played, so one plugged in later is picked up and a
 * detached one is replaced without restarting.
 */
#include "engine/platform/desktop/sdl_haptics.h"

namespace engine {

RumblePulse RumbleFor(HapticKind kind) {
  switch (kind) {
    case HapticKind::Selection: return {0.0f, 0.25f, 20};
    case HapticKind::LightImpact: return {0.2f, 0.3f, 30};
    case HapticKind::MediumImpact: return {0.45f, 0.5f, 45};
    case HapticKind::HeavyImpact: return {0.8f, 0.7f, 70};
    case HapticKind::Success: return {0.3f, 0.6f, 90};
    case HapticKind::Warning: return {0.6f, 0.4f, 120};
    case HapticKind::Failure: return {0.9f, 0.5f, 180};
    case HapticKind::None: return {};
  }
  return {};
}

SdlRumbleDevice::SdlRumbleDevice() { subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

SdlRumbleDevice::~SdlRumbleDevice() {
  // The controller has to be closed while its subsystem is still up, and the subsystem is shut
  // down only if this object's own init succeeded.
  if (controller_) SDL_GameControllerClose(controller_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlRumbleDevice::Refresh() {
  if (controller_ && !SDL_GameControllerGetAttached(controller_)) {
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
  }
}

SDL_GameController* SdlRumbleDevice::Controller() {
  if (!subsystem_) return nullptr;
  Refresh();
  if (controller_) return controller_;
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count && !controller_; ++i)
    if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
  return controller_;
}

void SdlRumbleDevice::Play(HapticKind kind) {
  const RumblePulse p = RumbleFor(kind);
  // A length of zero is how None, or a value outside the enum, comes out of RumbleFor; it returns
  // before any controller is opened.
  if (p.ms == 0) return;
  if (SDL_GameController* c = Controller())
    SDL_GameControllerRumble(c, static_cast<Uint16>(p.low * 0xFFFF), static_cast<Uint16>(p.high * 0xFFFF), p.ms);
}

}  // namespace engine
