#pragma once
// Haptic pulses as rumble on the first connected SDL game controller; nothing without one.
#include <SDL.h>

#include <cstdint>
#include <memory>

#include "engine/haptics/haptics.h"

namespace engine {

/// Rumble strength (0..1 of the low- and high-frequency motors) and length of a pulse.
struct RumblePulse {
  float low = 0;
  float high = 0;
  uint32_t ms = 0;
};
RumblePulse RumbleFor(HapticKind kind);

class SdlRumbleDevice final : public HapticDevice {
 public:
  SdlRumbleDevice();
  ~SdlRumbleDevice() override;
  void Play(HapticKind kind) override;
  /// Drops the open controller so the next pulse looks again (a controller came or went).
  void Refresh();

 private:
  SDL_GameController* Controller();
  SDL_GameController* controller_ = nullptr;
  bool subsystem_ = false;
};

}  // namespace engine
