#pragma once
// CaptureAutoplay: the capture scene's autoplay (facet --scene 4 --autoplay). Once the camera has
// shown a picture (or a moment has passed without one), it taps the shutter once (which stores
// nothing without a camera picture), then the photo library button once, as a player would, and
// ends the run.
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/autoplay/autoplay_toolkit.h"

namespace facet {

class CaptureAutoplay : public engine::Component {
 public:
  /// Seconds to wait for the first camera picture, and to leave each step on the screen.
  float cameraWaitSeconds = 3.0f;
  float stepSeconds = 1.0f;

  void Start() override;

 private:
  engine::Routine Play();
  /// Taps the button called `name`; false when it is not on the screen.
  bool TapButton(const char* name);
  /// Taps where the shutter shows while it is off (no camera picture), as a player would try it.
  bool TapOffShutter();
  autoplay::Finger finger_;
};

}  // namespace facet
