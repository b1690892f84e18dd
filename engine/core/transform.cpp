/*
 * Stores each pose relative to its parent and works out world values by walking up the parent
 * chain on every read. Pose and parent changes end in MarkDirty, which bumps the revision of the
 * whole subtree and queues watched transforms in their feeds. A consumer empties its feed with
 * Take, which also lets those transforms be queued again. The global feed table links each bit of
 * a transform's masks to a live feed.
 */
#include "engine/core/transform.h"
#include "engine/core/layout_change.h"
#include "engine/core/visible_change.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

namespace {
// Slot i belongs to bit i of watchMask_ and queuedMask_; eight slots fill their uint8_t, so more
// feeds would need wider masks.
TransformFeed* g_feeds[8] = {};
}  // namespace

// With all slots taken, bit_ stays 0 and index_ stays -1: valid() is false and Watch has no
// effect.
TransformFeed::TransformFeed() {
  for (int i = 0; i < 8; ++i) {
    if (!g_feeds[i]) {
      g_feeds[i] = this;
      index_ = i;
      bit_ = static_cast<uint8_t>(1u << i);
      return;
    }
  }
}

TransformFeed::~TransformFeed() {
  if (index_ < 0) return;
  // The queued bits must be cleared, or a later feed in this slot would miss these transforms
  // because they would look queued already.
  for (const Ref<Transform>& r : moved_)
    if (Transform* t = r.Get()) t->queuedMask_ &= static_cast<uint8_t>(~bit_);
  g_feeds[index_] = nullptr;
}

// Transforms destroyed since they were queued resolve to null and are dropped.
void TransformFeed::Take(std::vector<Ref<Transform>>& out) {
  for (const Ref<Transform>& r : moved_)
    if (Transform* t = r.Get()) {
      t->queuedMask_ &= static_cast<uint8_t>(~bit_);
      out.push_back(r);
    }
  moved_.clear();
}

Transform::~Transform() = default;

// Queues only in feeds that watch this transform and do not hold it yet: with watch bits 011 and
// queued bits 001, only feed 1 receives it.
void Transform::Enqueue() {
  const uint8_t pending = watchMask_ & static_cast<uint8_t>(~queuedMask_);
  if (!pending) return;
  for (int i = 0; i < 8; ++i) {
    const uint8_t bit = static_cast<uint8_t>(1u << i);
    if ((pending & bit) && g_feeds[i]) g_feeds[i]->moved_.emplace_back(this);
  }
  queuedMask_ |= pending;
}

// Runs even when the new value equals the old one, so setting the same pose still counts as a
// change. A parent is handled before its descendants.
void Transform::MarkDirty() {
  NoteVisibleChange();
  ++worldRevision_;
  OnTransformChanged();
  if (watchMask_) Enqueue();
  if (children_.empty()) return;
  // Iterative walk: deep hierarchies do not grow the stack.
  std::vector<Transform*> stack(children_.begin(), children_.end());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    ++t->worldRevision_;
    t->OnTransformChanged();
    if (t->watchMask_) t->Enqueue();
    for (Transform* c : t->children_) stack.push_back(c);
  }
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

Mat4 Transform::localMatrix() const {
  // Scaling the rotation's columns gives rotation * scale without a full matrix product.
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  Mat4 m(1.0f);
  m[0] = Vec4(r[0] * localScale_.x, 0.0f);
  m[1] = Vec4(r[1] * localScale_.y, 0.0f);
  m[2] = Vec4(r[2] * localScale_.z, 0.0f);
  m[3] = Vec4(localPosition_, 1.0f);
  return m;
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 m = localMatrix();
  // Ancestors multiply from the left, nearest first, so the root's pose is applied last.
  for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
  // Each parent maps the point by its own pose in turn: scale, then rotation, then translation.
  Vec3 p = localPosition_;
  for (const Transform* t = parent_; t; t = t->parent_)
    p = t->localPosition_ + t->localRotation_ * (t->localScale_ * p);
  return p;
}
Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
  return glm::normalize(q);
}
Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)) : p;
  MarkDirty();
}
void Transform::SetRotation(const Quat& q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  MarkDirty();
}
// Each call marks the subtree dirty, so the revision rises by two, while a feed still lists the
// transform once.
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f)); }
// The 0 in w leaves out translation; rotation and scale still apply.
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0.0f)); }

// Multiplying on the right turns about the object's own axes.
void Transform::Rotate(const Vec3& eulerDegrees) { SetLocalRotation(localRotation_ * QuatFromEulerDegrees(eulerDegrees)); }

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 dir = target - position();
  // A target at the object's own position gives no direction to normalize, so the rotation is
  // kept.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Parenting to a descendant would close a loop, and the walks up the parent chain would never
  // end.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
  if (layoutWatched_ || (parent_ && parent_->layoutWatched_) || (parent && parent->layoutWatched_)) NoteLayoutChange();
  // The world pose is derived through parent_, so it must be read before the link changes.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = Vec3(parent_->worldToLocalMatrix() * Vec4(worldPos, 1.0f));
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
      const Vec3 ps = parent_->lossyScale();
      // World scale 6 under a parent scale of 2 becomes local 3. An axis where the parent's scale
      // is 0 gets 0, which avoids the division.
      localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                         ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  MarkDirty();
  // Whether the object is active in the hierarchy can differ under the new parent.
  gameObject().PropagateActive();
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  return index >= 0 && index < childCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

// For "a/b", takes the first child named "a", then looks for "b" in it. There is no backtracking:
// a second child named "a" is not tried. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : current->children_) {
      if (c->gameObject().name == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return current == this ? nullptr : const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  const auto at = std::find(s.begin(), s.end(), this);
  // Out-of-range indexes go to the nearest end: with four siblings, 9 becomes 3.
  index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
  if (at - s.begin() == index) return;
  s.erase(at);
  // The index counts positions after the removal: moving A to 2 in A, B, C leaves B, C, then gives
  // B, C, A.
  s.insert(s.begin() + index, this);
  // The order of siblings is their drawing order and their order in a layout group.
  NoteVisibleChange();
  if (layoutWatched_) NoteLayoutChange();
}

void Transform::SetAsLastSibling() {
  // The size is one past the last index; SetSiblingIndex clamps it.
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

// SetParent removes the child from children_, which is what ends this loop; each child keeps its
// world pose.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace engine
