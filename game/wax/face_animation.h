#pragma once
// FaceAnimation: one expression of the character's face, a pose of its bones (local rotation and
// scale per bone) that it blends to over a given time.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Transform;
}

namespace facet {

struct AnimationTarget {
  engine::Transform* t = nullptr;
  engine::Quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Vec3 targetScale{1.0f};
};

class FaceAnimation : public engine::Component {
 public:
  std::string animationName;
  engine::Transform* rootBone = nullptr;
  std::vector<AnimationTarget> targets;

  /// Tweens every bone of the pose to its rotation and scale over `duration` (in-out-quad).
  void PlayAnimation(float duration);
  /// Stores the current local rotation and scale of every bone under and including rootBone.
  void SaveAnimation();
  /// Re-reads only the scales of the stored bones.
  void FixScales();
  /// Applies the stored pose at once.
  void SetToAnimation();
};

}  // namespace facet
