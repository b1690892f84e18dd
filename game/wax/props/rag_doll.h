#pragma once
// RagDoll: lets its object's animation run for a random 1 to 4 seconds from start, then stops the
// Animator on the object, so that the figure stays where the animation left it.
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace facet {

class RagDoll : public engine::Component {
 public:
  static constexpr float kMinSeconds = 1.0f;
  static constexpr float kMaxSeconds = 4.0f;

  void Start() override;

  /// The time picked at start, seconds (0 before).
  float delay() const { return delay_; }
  /// Whether the animation has been stopped.
  bool stopped() const { return stopped_; }

 private:
  engine::Routine StopLater();
  float delay_ = 0.0f;
  bool stopped_ = false;
};

}  // namespace facet
