/*
 * Finds the colliders a ray meets by keeping an enlarged box for each fitted collider in a
 * balanced binary tree. The proxy table, the tree leaves and the colliders point at each other by
 * index, and these links must change together. A query first takes up transforms that moved, then
 * walks the tree and gives the colliders it reaches an exact test at their current pose. The walk
 * and the list of outdated proxies use scratch storage shared by the world's queries, so one query
 * must finish before the next begins.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

namespace {
constexpr int32_t kNull = -1;

inline float SafeInverse(float d) { return 1.0f / (d == 0.0f ? 1e-30f : d); }

// Surface area drives the insertion cost, as larger boxes are met by more rays. A box of 2 by 3 by
// 4 gives 2 * (6 + 12 + 8) = 52.
inline float Area(const Vec3& lo, const Vec3& hi) {
  const Vec3 e = hi - lo;
  return 2.0f * (e.x * e.y + e.y * e.z + e.z * e.x);
}

inline bool SlabHit(const Vec3& lo, const Vec3& hi, const Vec3& o, const Vec3& inv, float maxT, float& tNear) {
  const Vec3 t0 = (lo - o) * inv, t1 = (hi - o) * inv;
  const Vec3 a = glm::min(t0, t1), b = glm::max(t0, t1);
  const float enter = std::max(std::max(a.x, a.y), std::max(a.z, 0.0f));
  const float exit = std::min(std::min(b.x, b.y), std::min(b.z, maxT));
  // A box around the origin gives 0. The value orders children in Traverse and means nothing when
  // the test fails.
  tNear = enter;
  return enter <= exit;
}
}  // namespace

PhysicsWorld& Physics() {
  if (Runtime* rt = Runtime::Current()) return rt->Get<PhysicsWorld>();
  static PhysicsWorld fallback;
  return fallback;
}

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(&runtime) {}

PhysicsWorld::~PhysicsWorld() {
  // Colliders can outlive the world. Clearing their links keeps their destructors from calling
  // Remove on a world that is gone.
  for (Proxy& p : proxies_) {
    p.collider->world_ = nullptr;
    p.collider->proxy_ = -1;
  }
}

// A leaf has height 0, so an empty tree and a tree of one collider both answer 0.
int PhysicsWorld::treeHeight() const { return root_ == kNull ? 0 : nodes_[root_].height; }

bool PhysicsWorld::Accept(const Collider& c, uint32_t layerMask) const {
  if (!c.isActiveAndEnabled()) return false;
  if (layerMask == kAllLayers) return true;
  const int layer = c.gameObject().layer;
  // The range check keeps the shift within 32 bits, so a layer outside 0 to 31 matches only
  // kAllLayers. Layer 3 with mask 8 gives 8 >> 3 = 1 and is accepted.
  return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u) != 0;
}

// ---- colliders ----

void PhysicsWorld::Add(Collider& c) {
  if (c.world_ == this) return;
  // A collider belongs to one world at a time, since it has room for a single proxy index.
  if (c.world_) c.world_->Remove(c);
  c.world_ = this;
  c.proxy_ = static_cast<int32_t>(proxies_.size());
  // The proxy starts without a leaf; Fit below inserts one if the shape has usable bounds.
  proxies_.push_back(Proxy{&c, &c.transform(), c.transform().worldRevision(), kNull});
  feed_.Watch(c.transform());
  Fit(static_cast<uint32_t>(c.proxy_));
}

void PhysicsWorld::Remove(Collider& c) {
  if (c.world_ != this || c.proxy_ < 0) return;
  const uint32_t index = static_cast<uint32_t>(c.proxy_);
  // The leaf goes first, while the proxy entry still names it.
  if (proxies_[index].leaf != kNull) RemoveLeaf(proxies_[index].leaf);
  const uint32_t last = static_cast<uint32_t>(proxies_.size() - 1);
  if (index != last) {
    // The last proxy fills the gap to keep the table dense: removing index 2 of 5 moves entry 4
    // into slot 2. Its collider and its leaf both store the index and must be told, or later hits
    // would reach the wrong collider.
    proxies_[index] = proxies_[last];
    proxies_[index].collider->proxy_ = static_cast<int32_t>(index);
    if (proxies_[index].leaf != kNull) nodes_[proxies_[index].leaf].proxy = index;
  }
  proxies_.pop_back();
  // The feed keeps watching while another collider of this world sits on the same object.
  bool others = false;
  for (Component* comp : c.gameObject().components())
    if (auto* o = dynamic_cast<Collider*>(comp); o && o != &c && o->world_ == this) others = true;
  if (!others) feed_.Unwatch(c.transform());
  c.world_ = nullptr;
  c.proxy_ = -1;
}

void PhysicsWorld::Refit(Collider& c) {
  if (c.world_ == this && c.proxy_ >= 0) Fit(static_cast<uint32_t>(c.proxy_));
}

// False for an empty shape, a pose that cannot be inverted or bounds that are not finite. Such a
// collider stays registered without a leaf, so queries do not meet it.
bool PhysicsWorld::WorldBounds(const Collider& c, Vec3& min, Vec3& max) const {
  Vec3 lo, hi;
  if (!c.LocalBounds(lo, hi) || !c.PoseInvertible()) return false;
  const Bounds b = c.bounds();
  min = b.Min();
  max = b.Max();
  // The area catches sizes that overflow and the sum catches a bad position. A NaN let in here
  // would spread to the parent boxes and upset the cost comparisons.
  return std::isfinite(Area(min, max)) && std::isfinite(min.x + min.y + min.z);
}

void PhysicsWorld::Fit(uint32_t index) {
  Proxy& p = proxies_[index];
  // Recorded even when no leaf results, so the same pose is not fitted again by the next sync.
  p.revision = p.transform->worldRevision();
  Vec3 lo, hi;
  if (WorldBounds(*p.collider, lo, hi)) {
    // Leaves keep a margin of a tenth of the largest extent: small moves stay inside it and need
    // no re-insertion, as long as the fat box is not much larger than the shape has become.
    const float margin = 0.1f * std::max(std::max(hi.x - lo.x, hi.y - lo.y), hi.z - lo.z) + 1e-4f;
    if (p.leaf != kNull) {
      const Node& leaf = nodes_[p.leaf];
      const bool inside = glm::all(glm::lessThanEqual(leaf.min, lo)) && glm::all(glm::lessThanEqual(hi, leaf.max));
      // A fresh leaf is two margins larger than the shape, and up to four are tolerated. A unit
      // cube gets a leaf of about 1.2; shrunk to 0.5 it allows only about 0.7, so the leaf is
      // replaced.
      const bool snug = glm::all(glm::lessThanEqual(leaf.max - leaf.min, (hi - lo) + Vec3(4.0f * margin)));
      if (inside && snug) return;
    }
    // Leaf boxes are not edited in place, because the best position in the tree depends on the
    // box.
    if (p.leaf != kNull) RemoveLeaf(p.leaf);
    p.leaf = InsertLeaf(lo - Vec3(margin), hi + Vec3(margin), index);
  } else if (p.leaf != kNull) {
    RemoveLeaf(p.leaf);
    p.leaf = kNull;
  }
}

void PhysicsWorld::SyncTransforms() {
  // Only colliders whose transform moved since the last sync are refitted.
  moved_.clear();
  feed_.Take(moved_);
  for (const Ref<Transform>& ref : moved_) {
    Transform* t = ref.Get();
    // The reference can come back empty, and then there is nothing left to fit.
    if (!t) continue;
    for (Component* comp : t->gameObject().components()) {
      auto* c = dynamic_cast<Collider*>(comp);
      if (!c || c->world_ != this || c->proxy_ < 0) continue;
      const auto index = static_cast<uint32_t>(c->proxy_);
      // A collider already fitted at this revision, for instance by ShapeChanged or after a ray,
      // is skipped.
      if (proxies_[index].revision != t->worldRevision()) Fit(index);
    }
  }
  if (runtime_) syncedFrame_ = runtime_->time().frameCount;
}

void PhysicsWorld::SyncIfNewFrame() {
  // With a runtime the sync runs once per frame, on the first query. Without one there is no frame
  // number to compare, so each query syncs.
  if (!runtime_ || runtime_->time().frameCount != syncedFrame_) SyncTransforms();
}

// ---- queries ----

template <class Visit>
void PhysicsWorld::Traverse(const Vec3& origin, const Vec3& invDir, float& maxT, Visit&& visit) const {
  if (root_ == kNull) return;
  stack_.clear();
  stack_.push_back(root_);
  while (!stack_.empty()) {
    const Node& node = nodes_[stack_.back()];
    stack_.pop_back();
    float tn;
    // Tested again after popping, because maxT may have shrunk since the node was pushed.
    if (!SlabHit(node.min, node.max, origin, invDir, maxT, tn)) continue;
    if (node.child1 == kNull) {
      // The visitor gets maxT by reference and can lower it to cut the rest of the walk short.
      visit(node.proxy, maxT);
      continue;
    }
    // Visit the nearer child first so that the nearest hit shrinks maxT early.
    const Node& a = nodes_[node.child1];
    const Node& b = nodes_[node.child2];
    float ta, tb;
    const bool ha = SlabHit(a.min, a.max, origin, invDir, maxT, ta);
    const bool hb = SlabHit(b.min, b.max, origin, invDir, maxT, tb);
    if (ha && hb) {
      if (ta <= tb) {
        stack_.push_back(node.child2);
        stack_.push_back(node.child1);
      } else {
        stack_.push_back(node.child1);
        stack_.push_back(node.child2);
      }
    } else if (ha) {
      stack_.push_back(node.child1);
    } else if (hb) {
      stack_.push_back(node.child2);
    }
  }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
  SyncIfNewFrame();
  // Written as a negated comparison so that NaN is refused along with negative distances.
  if (!(maxDistance >= 0.0f)) return std::nullopt;
  const Vec3 inv(SafeInverse(ray.direction.x), SafeInverse(ray.direction.y), SafeInverse(ray.direction.z));
  std::optional<RaycastHit> best;
  float maxT = maxDistance;
  stale_.clear();
  Traverse(ray.origin, inv, maxT, [&](uint32_t proxy, float& limit) {
    const Proxy& p = proxies_[proxy];
    // Only noted here: Fit may remove and insert nodes, which must not happen while Traverse holds
    // references into the tree.
    if (p.revision != p.transform->worldRevision()) stale_.push_back(proxy);
    if (!Accept(*p.collider, layerMask)) return;
    RaycastHit hit;
    if (p.collider->RaycastShape(ray, limit, hit)) {
      // Later candidates must be at least as near. At an equal distance the collider tested last
      // wins.
      limit = hit.distance;
      best = hit;
    }
  });
  // Candidates that moved since they were fitted were tested at their true pose; re-fit them now.
  for (uint32_t proxy : stale_)
    if (proxy < proxies_.size() && proxies_[proxy].revision != proxies_[proxy].transform->worldRevision())
      Fit(proxy);
  return best;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) {
  SyncIfNewFrame();
  std::vector<RaycastHit> hits;
  if (!(maxDistance >= 0.0f)) return hits;
  const Vec3 inv(SafeInverse(ray.direction.x), SafeInverse(ray.direction.y), SafeInverse(ray.direction.z));
  float maxT = maxDistance;
  stale_.clear();
  Traverse(ray.origin, inv, maxT, [&](uint32_t proxy, float& limit) {
    const Proxy& p = proxies_[proxy];
    if (p.revision != p.transform->worldRevision()) stale_.push_back(proxy);
    if (!Accept(*p.collider, layerMask)) return;
    RaycastHit hit;
    // The limit is left alone, so the walk covers the whole distance. A collider adds at most one
    // hit, its nearest, even if the ray crosses it several times.
    if (p.collider->RaycastShape(ray, limit, hit)) hits.push_back(hit);
  });
  for (uint32_t proxy : stale_)
    if (proxy < proxies_.size() && proxies_[proxy].revision != proxies_[proxy].transform->worldRevision())
      Fit(proxy);
  // Colliders at the same distance come in no fixed order, as this sort is not stable.
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

// ---- dynamic tree (insertion by surface-area cost, AVL-style rotations) ----

int32_t PhysicsWorld::AllocateNode() {
  // Freed nodes form a list linked through child1 and are used again first. Otherwise nodes_ grows
  // and may move, so references to nodes must not be held across this call.
  if (freeList_ != kNull) {
    const int32_t n = freeList_;
    freeList_ = nodes_[n].child1;
    nodes_[n] = Node{Vec3(0.0f), Vec3(0.0f), kNull, kNull, kNull, 0, 0};
    return n;
  }
  nodes_.push_back(Node{Vec3(0.0f), Vec3(0.0f), kNull, kNull, kNull, 0, 0});
  return static_cast<int32_t>(nodes_.size() - 1);
}

void PhysicsWorld::FreeNode(int32_t n) {
  nodes_[n].child1 = freeList_;
  nodes_[n].height = -1;
  freeList_ = n;
}

// Adds a leaf and one new inner node that joins it to the chosen sibling, then repairs the boxes
// and heights above. The returned index is what the proxy keeps.
int32_t PhysicsWorld::InsertLeaf(const Vec3& min, const Vec3& max, uint32_t proxy) {
  const int32_t leaf = AllocateNode();
  nodes_[leaf].min = min;
  nodes_[leaf].max = max;
  nodes_[leaf].proxy = proxy;
  if (root_ == kNull) {
    root_ = leaf;
    return leaf;
  }
  // Descend towards the sibling that adds the least surface area.
  int32_t index = root_;
  while (nodes_[index].child1 != kNull) {
    const Node& n = nodes_[index];
    const float area = Area(n.min, n.max);
    const float combined = Area(glm::min(n.min, min), glm::max(n.max, max));
    const float cost = 2.0f * combined;
    // Going deeper still enlarges this node, and that growth is charged to both children. With an
    // area of 10 and a combined area of 12, stopping costs 24 and descending carries 4, so a leaf
    // child with a merged area of 5 costs 9 and the descent goes on.
    const float inherit = 2.0f * (combined - area);
    auto childCost = [&](int32_t c) {
      const Node& cn = nodes_[c];
      const float merged = Area(glm::min(cn.min, min), glm::max(cn.max, max));
      // A leaf child would need a new parent of the merged size, while an inner child already has
      // its box and only grows.
      return (cn.child1 == kNull ? merged : merged - Area(cn.min, cn.max)) + inherit;
    };
    const float cost1 = childCost(n.child1), cost2 = childCost(n.child2);
    if (cost < cost1 && cost < cost2) break;
    index = cost1 < cost2 ? n.child1 : n.child2;
  }
  const int32_t sibling = index;
  const int32_t oldParent = nodes_[sibling].parent;
  const int32_t parent = AllocateNode();
  // Taken after both allocations, since either could have moved the nodes.
  Node& p = nodes_[parent];
  p.parent = oldParent;
  p.min = glm::min(nodes_[sibling].min, min);
  p.max = glm::max(nodes_[sibling].max, max);
  p.height = nodes_[sibling].height + 1;
  p.child1 = sibling;
  p.child2 = leaf;
  if (oldParent != kNull) {
    if (nodes_[oldParent].child1 == sibling)
      nodes_[oldParent].child1 = parent;
    else
      nodes_[oldParent].child2 = parent;
  } else {
    root_ = parent;
  }
  nodes_[sibling].parent = parent;
  nodes_[leaf].parent = parent;
  RefitUpwards(parent);
  return leaf;
}

// The sibling takes the place of the parent, so two nodes are freed, the leaf and its parent. Only
// a leaf that is also the root has no sibling.
void PhysicsWorld::RemoveLeaf(int32_t leaf) {
  if (leaf == root_) {
    root_ = kNull;
    FreeNode(leaf);
    return;
  }
  const int32_t parent = nodes_[leaf].parent;
  const int32_t grand = nodes_[parent].parent;
  const int32_t sibling = nodes_[parent].child1 == leaf ? nodes_[parent].child2 : nodes_[parent].child1;
  if (grand != kNull) {
    if (nodes_[grand].child1 == parent)
      nodes_[grand].child1 = sibling;
    else
      nodes_[grand].child2 = sibling;
    nodes_[sibling].parent = grand;
    FreeNode(parent);
    RefitUpwards(grand);
  } else {
    // The sibling becomes the root with its own box and height unchanged, so nothing above needs a
    // refit.
    root_ = sibling;
    nodes_[sibling].parent = kNull;
    FreeNode(parent);
  }
  FreeNode(leaf);
}

// Must start at an inner node, because both children are read. Walks to the root and restores each
// height and box from the children.
void PhysicsWorld::RefitUpwards(int32_t index) {
  while (index != kNull) {
    // A rotation puts another node on top of this subtree, and the walk has to go on from that
    // one.
    index = Balance(index);
    Node& n = nodes_[index];
    const Node& a = nodes_[n.child1];
    const Node& b = nodes_[n.child2];
    n.height = 1 + std::max(a.height, b.height);
    n.min = glm::min(a.min, b.min);
    n.max = glm::max(a.max, b.max);
    index = n.parent;
  }
}

int32_t PhysicsWorld::Balance(int32_t iA) {
  Node* A = &nodes_[iA];
  // Below height 2 both children are leaves and cannot differ.
  if (A->child1 == kNull || A->height < 2) return iA;
  const int32_t iB = A->child1, iC = A->child2;
  Node* B = &nodes_[iB];
  Node* C = &nodes_[iC];
  // Positive when child2 is the deeper side. A difference of one is accepted; from two on the
  // deeper child moves up.
  const int32_t balance = C->height - B->height;
  // Changes only the downward link, or the root when there is no parent. The upward links are set
  // by the caller.
  auto replaceInParent = [&](int32_t parent, int32_t from, int32_t to) {
    if (parent == kNull) {
      root_ = to;
    } else if (nodes_[parent].child1 == from) {
      nodes_[parent].child1 = to;
    } else {
      nodes_[parent].child2 = to;
    }
  };
  if (balance > 1) {  // rotate C up
    // C is at least two levels high here, so it has two children.
    const int32_t iF = C->child1, iG = C->child2;
    Node* F = &nodes_[iF];
    Node* G = &nodes_[iG];
    C->child1 = iA;
    // C has to take over the parent before the next line overwrites it with C.
    C->parent = A->parent;
    A->parent = iC;
    replaceInParent(C->parent, iA, iC);
    // The taller grandchild stays near the top and the shorter one moves under A. With heights B
    // 0, F 1 and G 0, A becomes 1 and C 2, where the subtree was 3 high.
    if (F->height > G->height) {
      C->child2 = iF;
      A->child2 = iG;
      G->parent = iA;
      // A is measured before C, because C now contains it.
      A->min = glm::min(B->min, G->min);
      A->max = glm::max(B->max, G->max);
      C->min = glm::min(A->min, F->min);
      C->max = glm::max(A->max, F->max);
      A->height = 1 + std::max(B->height, G->height);
      C->height = 1 + std::max(A->height, F->height);
    } else {
      C->child2 = iG;
      A->child2 = iF;
      F->parent = iA;
      A->min = glm::min(B->min, F->min);
      A->max = glm::max(B->max, F->max);
      C->min = glm::min(A->min, G->min);
      C->max = glm::max(A->max, G->max);
      A->height = 1 + std::max(B->height, F->height);
      C->height = 1 + std::max(A->height, G->height);
    }
    return iC;
  }
  // The mirror case: A gives up child1 and receives the shorter child of B in its place.
  if (balance < -1) {  // rotate B up
    const int32_t iD = B->child1, iE = B->child2;
    Node* D = &nodes_[iD];
    Node* E = &nodes_[iE];
    B->child1 = iA;
    B->parent = A->parent;
    A->parent = iB;
    replaceInParent(B->parent, iA, iB);
    if (D->height > E->height) {
      B->child2 = iD;
      A->child1 = iE;
      E->parent = iA;
      A->min = glm::min(C->min, E->min);
      A->max = glm::max(C->max, E->max);
      B->min = glm::min(A->min, D->min);
      B->max = glm::max(A->max, D->max);
      A->height = 1 + std::max(C->height, E->height);
      B->height = 1 + std::max(A->height, D->height);
    } else {
      B->child2 = iE;
      A->child1 = iD;
      D->parent = iA;
      A->min = glm::min(C->min, D->min);
      A->max = glm::max(C->max, D->max);
      B->min = glm::min(A->min, E->min);
      B->max = glm::max(A->max, E->max);
      A->height = 1 + std::max(C->height, D->height);
      B->height = 1 + std::max(A->height, E->height);
    }
    return iB;
  }
  return iA;
}

}  // namespace engine
