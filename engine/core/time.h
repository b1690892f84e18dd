#pragma once
// Frame time. The runtime advances it once per frame, from a real clock or, in tests and headless
// runs, from a simulated fixed-step clock.
#include <cstdint>

namespace engine {

struct Time {
  /// Seconds of game time since the previous frame (0 in the first frame's Start calls).
  float deltaTime = 0.0f;
  /// deltaTime without the time scale.
  float unscaledDeltaTime = 0.0f;
  /// Seconds of game time since the runtime started.
  double time = 0.0;
  /// Seconds of real (or simulated) time since the runtime started, unscaled.
  double realtimeSinceStartup = 0.0;
  /// Frames begun since the runtime started (the first frame is 1).
  int64_t frameCount = 0;
  /// Game time runs this much faster than real time.
  float timeScale = 1.0f;
  /// Frames per second the runtime paces itself to (the game sets 30). 0 or less: as fast as possible.
  int targetFrameRate = 60;
  /// The longest step a real-clock frame may take (a stall does not make the game jump).
  float maximumDeltaTime = 1.0f / 3.0f;
};

/// The running runtime's time (reads the defaults when none runs).
const Time& GetTime();
/// Sets the target frame rate of the running runtime.
void SetTargetFrameRate(int fps);

}  // namespace engine
