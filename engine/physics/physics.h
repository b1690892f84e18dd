#pragma once
// The physics world: the enabled colliders of the current runtime and ray casts against them.
//
// Colliders sit in a dynamic bounding-volume tree over their world bounds. Their poses are polled
// lazily: the first query of each frame (and SyncTransforms) compares every collider's
// Transform::worldRevision() with the one its bounds were made from and re-fits only the changed
// ones; queries never scan all colliders. The exact test of a candidate always uses its current
// pose, so an object moved later in the same frame is not hit where it was; one moved into the ray
// within the same frame is found after SyncTransforms() or from the next frame on.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/ray.h"

namespace engine {

/// Every layer (GameObject::layer 0..31).
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

class PhysicsWorld : public RuntimeService {
 public:
  explicit PhysicsWorld(Runtime& runtime);
  ~PhysicsWorld() override;

  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  /// Standard gravity, metres (world units) per second squared, downwards along -Y.
  static inline const Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

  /// The world's gravity vector (world units per second squared). Everything that falls reads it
  /// (particles with a gravity modifier); a scene may turn it, e.g. towards its camera's view axis.
  Vec3 gravity = kDefaultGravity;

  /// The nearest hit along the ray within maxDistance world units, on a collider whose object's
  /// layer is in layerMask.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                    uint32_t layerMask = kAllLayers);
  /// Every hit along the ray within maxDistance (one per collider), nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                     uint32_t layerMask = kAllLayers);
  /// Re-fits the bounds of every collider whose transform moved since it was last fitted.
  void SyncTransforms();

  /// Registered (enabled and active) colliders.
  size_t colliderCount() const { return proxies_.size(); }
  /// Height of the broadphase tree (diagnostics; a balanced tree stays near log2 of the count).
  int treeHeight() const;

  // Called by Collider (internal).
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Refit(Collider& collider);

 private:
  struct Proxy {
    Collider* collider;
    const Transform* transform;  ///< the collider's own, cached: the poll reads only this
    uint32_t revision;
    int32_t leaf;  ///< tree leaf, or -1 when the shape is empty or degenerate
  };
  struct Node {
    Vec3 min, max;
    int32_t parent;
    int32_t child1;  ///< -1 for a leaf
    int32_t child2;
    int32_t height;  ///< 0 for a leaf
    uint32_t proxy;  ///< leaf: index in proxies_
  };

  void SyncIfNewFrame();
  bool WorldBounds(const Collider& c, Vec3& min, Vec3& max) const;
  void Fit(uint32_t proxyIndex);
  template <class Visit>
  void Traverse(const Vec3& origin, const Vec3& invDir, float& maxT, Visit&& visit) const;
  bool Accept(const Collider& c, uint32_t layerMask) const;

  int32_t AllocateNode();
  void FreeNode(int32_t node);
  int32_t InsertLeaf(const Vec3& min, const Vec3& max, uint32_t proxy);
  void RemoveLeaf(int32_t leaf);
  int32_t Balance(int32_t a);
  void RefitUpwards(int32_t node);

  PhysicsWorld() = default;  // the fallback world used when no runtime is current
  friend PhysicsWorld& Physics();

  Runtime* runtime_ = nullptr;
  std::vector<Proxy> proxies_;
  std::vector<Node> nodes_;
  int32_t root_ = -1;
  int32_t freeList_ = -1;
  int64_t syncedFrame_ = -1;
  mutable std::vector<int32_t> stack_;
  std::vector<uint32_t> stale_;
  TransformFeed feed_;  ///< transforms of this world's colliders that moved
  std::vector<Ref<Transform>> moved_;
};

/// The physics world of the current runtime.
PhysicsWorld& Physics();

}  // namespace engine
