#pragma once
// Position, rotation (quaternion) and scale of an object relative to its parent, and the
// hierarchy. World values are derived from the parents' each time they are asked for: a scene
// holds many thousands of transforms (one per canvas tile and diamond) that are placed once and
// seldom read again, so they keep no cached world matrix. Consumers that read world poses every
// frame cache what they need themselves, keyed on worldRevision() or fed by a TransformFeed.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override;

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return EulerDegreesFromQuat(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEulerDegrees(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  /// World scale, ignoring any shear from rotated parents.
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return EulerDegreesFromQuat(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEulerDegrees(degrees)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

  /// The parent-relative pose as a matrix (translation * rotation * scale).
  Mat4 localMatrix() const;
  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
  Vec3 TransformVector(const Vec3& v) const;

  void Translate(const Vec3& delta) { SetPosition(position() + delta); }
  /// Rotates by Euler angles (degrees) in local space.
  void Rotate(const Vec3& eulerDegrees);
  void LookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));

  Transform* parent() const { return parent_; }
  /// Re-parents. With worldPositionStays the world pose is kept (local values recomputed);
  /// otherwise the local values are kept and the world pose follows the new parent.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  /// Direct child by name, or a path "a/b/c" of names; null when missing.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const Transform* ancestor) const;
  void DetachChildren();

  /// Bumped whenever the world pose of this transform changes (renderers and colliders cache).
  uint32_t worldRevision() const { return worldRevision_; }

  /// Changes to a layout-watched transform (its pose, parent, order, activity, components) are
  /// counted by NoteLayoutChange; an interface rectangle watches its own transform.
  bool layoutWatched() const { return layoutWatched_; }
  void SetLayoutWatched(bool watched) { layoutWatched_ = watched; }


 protected:
  /// Called after the world pose of this transform changed (position, rotation, scale or parent).
  virtual void OnTransformChanged() {}

 private:
  friend class Runtime;
  friend class GameObject;
  friend class TransformFeed;
  /// Bumps the world revision of this transform and its descendants and feeds them.
  void MarkDirty();
  void Enqueue();

  Vec3 localPosition_{0.0f};
  Quat localRotation_ = QuatIdentity();
  Vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint8_t watchMask_ = 0;   ///< bit i: TransformFeed i watches this transform
  uint8_t queuedMask_ = 0;  ///< bit i: already queued in feed i since its last Take
  bool layoutWatched_ = false;
  uint32_t worldRevision_ = 0;
};

/// A feed of the watched transforms whose world pose changed: consumers that cache something per
/// transform (collider bounds, draw batches) refresh only what moved instead of visiting every
/// object each frame. Up to eight feeds exist at once. A moved transform appears once per Take,
/// also when a parent moved it.
class TransformFeed {
 public:
  TransformFeed();
  ~TransformFeed();
  TransformFeed(const TransformFeed&) = delete;
  TransformFeed& operator=(const TransformFeed&) = delete;

  bool valid() const { return bit_ != 0; }
  void Watch(Transform& t) { t.watchMask_ |= bit_; }
  void Unwatch(Transform& t) { t.watchMask_ &= static_cast<uint8_t>(~bit_); }
  bool Watches(const Transform& t) const { return (t.watchMask_ & bit_) != 0; }
  /// Appends the live transforms that moved since the last Take to `out`.
  void Take(std::vector<Ref<Transform>>& out);

 private:
  friend class Transform;
  uint8_t bit_ = 0;
  int index_ = -1;
  std::vector<Ref<Transform>> moved_;
};

}  // namespace engine
