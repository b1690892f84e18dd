/*
 * Sizes and places a target pose from a picture's proportions, then brings the picture to it,
 * either in one step or blended frame by frame in a routine. Both ways call Fit first, so the
 * target is ready before its pose is read. Every fit scales from the rest scale stored in Awake,
 * so Awake has to run before the first fit.
 */
#include "game/wax/props/picture_frame.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace facet {

namespace {

// The weighted sum of two unit quaternions is shorter than unit length, hence the normalise at the
// end.
engine::Quat Nlerp(const engine::Quat& a, const engine::Quat& b, float t) {
  const engine::Quat to = glm::dot(a, b) < 0.0f ? -b : b;  // the short way round
  return glm::normalize(engine::Quat(a.w + (to.w - a.w) * t, a.x + (to.x - a.x) * t, a.y + (to.y - a.y) * t,
                                     a.z + (to.z - a.z) * t));
}

}  // namespace

void PictureFrame::Awake() {
  if (engine::Transform* target = targetTransform.Get()) targetRestScale_ = target->localScale();
}

void PictureFrame::Fit(engine::Vec2 size) {
  if (size.x <= size.y) {
    if (engine::Transform* body = frame.Get()) body->Rotate(engine::Vec3(0.0f, 0.0f, 90.0f));
  }
  engine::Transform* target = targetTransform.Get();
  if (!target) return;
  const float larger = std::max(size.x, size.y);
  // With a frame width of 1, a margin of 0.1 and a size of (1, 0.5) the factor is 0.9. A size of
  // zero leaves the scale alone instead of dividing by it.
  if (larger > 0.0f) target->SetLocalScale(targetRestScale_ * (frameSize.x * (1.0f - margin) / larger));
  target->SetPosition(transform().position());
}

void PictureFrame::SnapPicture(engine::Vec2 size, engine::Transform* picture) {
  Fit(size);
  engine::Transform* target = targetTransform.Get();
  if (!picture || !target) return;
  picture->SetPositionAndRotation(target->position(), target->rotation());
  picture->SetLocalScale(picture->localScale() * target->localScale().x);
}

engine::RoutineHandle PictureFrame::InsertPicture(engine::Vec2 size, engine::Transform* picture) {
  Fit(size);
  if (!picture || !targetTransform.Get()) return {};
  // The Ref lets the routine notice, on any later frame, that the picture was destroyed.
  return StartRoutine(Insert(engine::Ref<engine::Transform>(picture)));
}

engine::Routine PictureFrame::Insert(engine::Ref<engine::Transform> picture) {
  engine::log::Info("Coroutine started");
  engine::Transform* target = targetTransform.Get();
  engine::Transform* start = picture.Get();
  if (!target || !start) co_return;
  // Start and end poses are read once, so moving the target during the glide does not bend its
  // path.
  const engine::Vec3 targetPosition = target->position();
  const engine::Quat targetRotation = target->rotation();
  const float targetScale = target->localScale().x;
  const engine::Vec3 startPosition = start->position();
  const engine::Quat startRotation = start->rotation();
  const engine::Vec3 startScale = start->localScale();
  float elapsed = 0.0f;
  while (elapsed < duration) {
    engine::Transform* moving = picture.Get();
    if (!moving) co_return;  // the picture went away
    const float c = animationCurve.Evaluate(elapsed / duration);
    moving->SetPosition(glm::mix(startPosition, targetPosition, c));
    moving->SetLocalScale(glm::mix(startScale, startScale * targetScale, c));
    moving->SetRotation(Nlerp(startRotation, targetRotation, c));
    co_await engine::NextFrame();
    elapsed += engine::GetTime().deltaTime;
  }
}

engine::RoutineHandle PictureFrame::TestInsert() { return InsertPicture(pictureSize, pictureTransform.Get()); }

void PictureFrame::TestSnap() { SnapPicture(pictureSize, pictureTransform.Get()); }

}  // namespace facet
