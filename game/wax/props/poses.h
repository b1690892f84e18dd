#pragma once
// poses: gives the Animator on its object a pose number when it starts: the one set, when it lies
// in 1..12, or else a random one from 1 to 11. The number goes to the animator's int parameter
// "pose".
#include "engine/core/component.h"

namespace facet {

class poses : public engine::Component {
 public:
  static constexpr int kMaxPose = 12;
  static constexpr int kRandomPoses = 11;

  /// The pose to take; 0 or less, or more than kMaxPose, picks a random one.
  int pose = 0;

  void Start() override;
};

}  // namespace facet
