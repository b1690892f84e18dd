#pragma once
// PropsAutoplay: plays the props scene (facet --scene 5 --autoplay) as a person would: drags
// slowly along the nail, lane by lane, until it has taken its finished shape, then opens the
// frame's tab, taps Insert, lets the picture glide in and quits the game.
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/autoplay/autoplay_toolkit.h"

namespace facet {

class PropsAutoplay : public engine::Component {
 public:
  /// Seconds the scene is left to settle before the first touch.
  float settleSeconds = 0.6f;
  /// Finger travel per frame while shaping, pixels (slow enough not to start a pull-back).
  float dragPixelsPerFrame = 7.0f;
  /// Strokes tried before giving up on the nail.
  int maxStrokes = 60;

  void Start() override;

  int strokes() const { return strokes_; }

 private:
  engine::Routine Play();
  engine::Routine Stroke(engine::Vec2 from, engine::Vec2 to);
  engine::Routine TapButton(const char* name);
  autoplay::Finger finger_;
  int strokes_ = 0;
};

}  // namespace facet
