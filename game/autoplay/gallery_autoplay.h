#pragma once
// GalleryAutoplay: the gallery's step of the autoplay (facet --autoplay): once the gallery has settled, taps the
// highlighted level as a player would, by injecting a pointer press and release at the centre of
// its button's screen rectangle.
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/autoplay/autoplay_toolkit.h"

namespace facet {

class GalleryAutoplay : public engine::Component {
 public:
  /// Seconds the gallery is left to settle before the tap.
  float settleSeconds = 1.0f;
  /// Seconds after a tap before trying again when the game has not started.
  float retrySeconds = 3.0f;
  /// Taps tried before giving up.
  int maxTaps = 3;
  /// Drags that scroll the highlighted level into view: at most kMaxScrolls, each over
  /// kScrollFrames frames, then scrollSettleSeconds for the list to come to rest.
  static constexpr int kMaxScrolls = 30;
  static constexpr int kScrollFrames = 8;
  float scrollSettleSeconds = 0.8f;

  void Start() override;

  int taps() const { return taps_; }

 private:
  engine::Routine Play();
  /// Logs why the autoplay cannot go on and ends the run with a failure status.
  void GiveUp(const std::string& why);
  autoplay::Finger finger_;
  int taps_ = 0;
  int scrolls_ = 0;
};

}  // namespace facet
