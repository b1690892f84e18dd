#include "game/wax/props/rag_doll.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"

namespace facet {
namespace {

/// Below this speed (world units per second) for this long, the figure is at rest.
constexpr float kRestSpeed = 0.05f;
constexpr float kRestSeconds = 0.5f;
/// Points closer than this are one joint.
constexpr float kSameJoint = 1e-3f;

/// A rotation whose first axis is `direction` and second lies towards `side`.
engine::Quat Frame(const engine::Vec3& direction, const engine::Vec3& side) {
  const engine::Vec3 y = glm::normalize(direction);
  engine::Vec3 x = side - y * glm::dot(side, y);
  if (glm::length(x) < 1e-5f) x = std::abs(y.x) < 0.9f ? engine::Vec3(1, 0, 0) : engine::Vec3(0, 0, 1);
  x = glm::normalize(x - y * glm::dot(x, y));
  const engine::Vec3 z = glm::cross(x, y);
  return glm::quat_cast(glm::mat3(x, y, z));
}

}  // namespace

void RagDoll::Start() {
  delay_ = engine::Rand().Range(kMinSeconds, kMaxSeconds);
  StartRoutine(StopLater());
}

engine::Routine RagDoll::StopLater() {
  co_await engine::WaitForSeconds(delay_);
  GoLimp();
}

int RagDoll::PointNear(const engine::Vec3& at, float radius) {
  for (size_t i = 0; i < body_->pointCount(); ++i) {
    if (glm::distance(body_->Point(static_cast<int>(i)), at) < kSameJoint) return static_cast<int>(i);
  }
  return body_->AddPoint(at, radius);
}

void RagDoll::GoLimp() {
  if (stopped_) return;
  stopped_ = true;
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetEnabled(false);
  body_ = std::make_unique<engine::StickBody>();
  body_->floorY = floorY;
  joints_.assign(limbs.size(), Joint{});
  for (size_t i = 0; i < limbs.size(); ++i) {
    engine::Transform* bone = limbs[i].bone.Get();
    if (!bone) continue;
    Joint& j = joints_[i];
    const engine::Vec3 start = bone->position();
    const engine::Vec3 tip = bone->TransformPoint(limbs[i].localTip);
    j.start = PointNear(start, limbs[i].radius);
    j.tip = body_->AddPoint(tip, limbs[i].radius);
    body_->AddStick(j.start, j.tip);
    // A limb hangs from its parent at its pivot: the pivot is held at its distance from both ends
    // of the parent, so the two stay joined there.
    const int parent = limbs[i].parent;
    if (parent >= 0 && static_cast<size_t>(parent) < i && joints_[static_cast<size_t>(parent)].start >= 0) {
      Joint& p = joints_[static_cast<size_t>(parent)];
      if (j.start != p.start) body_->AddStick(j.start, p.start);
      if (j.start != p.tip) body_->AddStick(j.start, p.tip);
      if (p.side < 0 && j.start != p.start && j.start != p.tip) p.side = j.start;
    }
    j.restDirection = tip - start;
    j.restRotation = bone->rotation();
  }
  // Each limb's turn about its own axis follows a joint off that axis (its first child's pivot),
  // or its parent's tip.
  for (size_t i = 0; i < limbs.size(); ++i) {
    Joint& j = joints_[i];
    if (j.start < 0) continue;
    if (j.side < 0 && limbs[i].parent >= 0) j.side = joints_[static_cast<size_t>(limbs[i].parent)].tip;
    if (j.side == j.start || j.side == j.tip) j.side = -1;
    if (j.side >= 0) j.restSide = body_->Point(j.side) - body_->Point(j.start);
  }
  if (!joints_.empty() && joints_[0].tip >= 0) body_->Push(joints_[0].tip, push, 1.0f / 30.0f);
}

void RagDoll::Update() {
  if (!body_ || resting_) return;
  const float dt = engine::GetTime().deltaTime;
  body_->Step(dt, engine::Physics().gravity);
  PoseBones();
  restSeconds_ = body_->MaxSpeed() < kRestSpeed ? restSeconds_ + dt : 0.0f;
  if (restSeconds_ >= kRestSeconds) resting_ = true;
}

void RagDoll::PoseBones() {
  // Parents first (the limbs are listed so), so that a child's world placement is set last.
  for (size_t i = 0; i < limbs.size(); ++i) {
    engine::Transform* bone = limbs[i].bone.Get();
    const Joint& j = joints_[i];
    if (!bone || j.start < 0) continue;
    const engine::Vec3 start = body_->Point(j.start);
    const engine::Vec3 direction = body_->Point(j.tip) - start;
    engine::Quat turn;
    if (j.side >= 0) {
      const engine::Vec3 side = body_->Point(j.side) - start;
      turn = Frame(direction, side) * glm::inverse(Frame(j.restDirection, j.restSide));
    } else {
      turn = glm::rotation(glm::normalize(j.restDirection), glm::normalize(direction));
    }
    bone->SetPositionAndRotation(start, glm::normalize(turn * j.restRotation));
  }
}

}  // namespace facet
