/*
 * Stores a bone pose and puts it back, either blended or at once. SaveAnimation fills targets from
 * the bones' present state, and PlayAnimation and SetToAnimation read it, so a pose must be saved
 * or loaded first. Positions are not part of it.
 */
#include "game/wax/face_animation.h"

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace facet {

void FaceAnimation::PlayAnimation(float duration) {
  engine::TweenManager& tweens = engine::Tweens();
  for (const AnimationTarget& target : targets) {
    if (!target.t) continue;
    tweens.RotateLocal(target.t, target.targetRotation, duration).SetEase(engine::EaseType::InOutQuad);
    tweens.Scale(target.t, target.targetScale, duration).SetEase(engine::EaseType::InOutQuad);
  }
}

void FaceAnimation::SaveAnimation() {
  targets.clear();
  // The old pose is already cleared, so without a root bone the pose ends up empty.
  if (!rootBone) return;
  // The walk calls itself by name, which needs a std::function captured by reference.
  const std::function<void(engine::Transform&)> visit = [&](engine::Transform& bone) {
    targets.push_back({&bone, bone.localRotation(), bone.localScale()});
    for (engine::Transform* child : bone.children()) visit(*child);
  };
  visit(*rootBone);
}

void FaceAnimation::FixScales() {
  for (AnimationTarget& target : targets) {
    if (target.t) target.targetScale = target.t->localScale();
  }
}

void FaceAnimation::SetToAnimation() {
  for (const AnimationTarget& target : targets) {
    if (!target.t) continue;
    target.t->SetLocalRotation(target.targetRotation);
    target.t->SetLocalScale(target.targetScale);
  }
}

}  // namespace facet
