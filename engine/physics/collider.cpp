/*
 * Hits boxes and triangle meshes with world rays and reports the point, normal, distance and
 * triangle. RaycastShape moves the ray into the object's local space, lets the shape's
 * IntersectLocal find the nearest hit there, and carries the normal back to the world. Mesh
 * colliders hand the search to a MeshShape, an immutable triangle tree that several colliders may
 * hold at once. A change of shape ends in ShapeChanged, so that the world holding the collider
 * refreshes its box in the broadphase.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"

namespace engine {

GameObject& RaycastHit::gameObject() const { return collider->gameObject(); }
Transform& RaycastHit::transform() const { return collider->transform(); }

namespace {
// A zero direction component becomes a tiny one so that slab tests never compute 0 * inf.
inline float SafeInverse(float d) { return 1.0f / (d == 0.0f ? 1e-30f : d); }
}  // namespace

// The world's table holds a raw pointer to this collider, so it has to leave before it goes away.
// Remove also walks the components of the game object, which must still be reachable here.
Collider::~Collider() {
  if (world_) world_->Remove(*this);
}

// A second call while registered does nothing. Without a runtime the collider stays unregistered,
// because Physics() would otherwise hand back its shared fallback world; RaycastShape works either
// way.
void Collider::OnEnable() {
  if (world_) return;
  if (Runtime::Current()) Physics().Add(*this);
}

void Collider::OnDisable() {
  if (world_) world_->Remove(*this);
}

// Outside a world there is nothing to refresh, since joining one fits the bounds anyway.
void Collider::ShapeChanged() {
  if (world_) world_->Refit(*this);
}

namespace {
// The determinant is the volume scale of the pose: a uniform scale of 0.001 gives 1e-9 and passes,
// 0.00001 gives 1e-15 and fails. An infinite determinant passes the first test and is stopped by
// the second.
bool Invertible(const Mat4& m) {
  const float det = glm::determinant(glm::mat3(m));
  return std::abs(det) > 1e-12f && std::isfinite(det);
}
}  // namespace

bool Collider::PoseInvertible() const { return Invertible(transform().localToWorldMatrix()); }

Bounds Collider::bounds() const {
  Vec3 lo, hi;
  Bounds b;
  b.center = transform().position();
  // An empty shape still answers with a box centred on the object's position.
  if (!LocalBounds(lo, hi)) return b;
  const Mat4& m = transform().localToWorldMatrix();
  // Bounds of a transformed box: centre moves, extents are |M| applied to the half sizes.
  const Vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
  const glm::mat3 r(m);
  // Absolute values keep rotated axes from cancelling out. Half sizes (1, 1, 1) turned by 45
  // degrees about z give 0.707 + 0.707 = 1.414 along x, where signed entries would give 0.
  const glm::mat3 a(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
  b.center = Vec3(m * Vec4(c, 1.0f));
  b.extents = a * e;
  return b;
}

bool Collider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const Mat4& localToWorld = transform().localToWorldMatrix();
  if (!Invertible(localToWorld)) return false;
  const Mat4 worldToLocal = glm::inverse(localToWorld);
  const Vec3 o = Vec3(worldToLocal * Vec4(ray.origin, 1.0f));
  // The w of 0 leaves out the translation, and the result is not normalised on purpose. Under a
  // scale of 2 the direction (1, 0, 0) becomes (0.5, 0, 0), so a face 1 local unit away is met at
  // t = 2, the world distance.
  const Vec3 d = Vec3(worldToLocal * Vec4(ray.direction, 0.0f));
  float t = 0.0f;
  Vec3 n(0.0f), bary(0.0f);
  int tri = -1;
  if (!IntersectLocal(o, d, maxDistance, t, n, tri, bary)) return false;
  // Normals map with the inverse transpose of the local-to-world matrix.
  Vec3 wn = glm::transpose(glm::mat3(worldToLocal)) * n;
  const float len = glm::length(wn);
  // A degenerate triangle has a zero normal, which cannot be normalised; facing straight back
  // along the ray stands in for it.
  wn = len > 0.0f ? wn / len : -ray.direction;
  // Mesh triangles are hit from both sides, so the normal is turned against the ray whatever the
  // winding.
  if (glm::dot(wn, ray.direction) > 0.0f) wn = -wn;
  hit.point = ray.GetPoint(t);
  hit.normal = wn;
  hit.distance = t;
  hit.collider = const_cast<Collider*>(this);
  hit.triangleIndex = tri;
  hit.barycentric = bary;
  return true;
}

// ---- BoxCollider ----

void BoxCollider::SetCenter(const Vec3& center) {
  // Store first, then notify: a registered collider has its bounds read again inside ShapeChanged.
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(const Vec3& size) {
  size_ = glm::abs(size);
  ShapeChanged();
}

bool BoxCollider::LocalBounds(Vec3& min, Vec3& max) const {
  // The constructor stores the size as given, so the magnitude is taken here as well as in
  // SetSize.
  const Vec3 h = glm::abs(size_) * 0.5f;
  min = center_ - h;
  max = center_ + h;
  return true;
}

bool BoxCollider::IntersectLocal(const Vec3& origin, const Vec3& direction, float maxT, float& t,
                                 Vec3& localNormal, int& triangle, Vec3& barycentric) const {
  // The ray is inside the box between the last slab it enters and the first it leaves. For a box
  // of size 2 at the origin and a ray from (-5, 0, 0) along +x, the x slab gives 4 to 6 and the
  // others about -1e30 to 1e30, so the hit is at t = 4 on axis 0.
  const Vec3 h = glm::abs(size_) * 0.5f;
  const Vec3 lo = center_ - h, hi = center_ + h;
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    const float inv = SafeInverse(direction[i]);
    float t0 = (lo[i] - origin[i]) * inv, t1 = (hi[i] - origin[i]) * inv;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tEnter) {
      tEnter = t0;
      axis = i;
    }
    tExit = std::min(tExit, t1);
  }
  // Entering behind the origin means the origin is inside (or the box is behind): no hit.
  if (axis < 0 || tEnter > tExit || tEnter < 0.0f || tEnter > maxT) return false;
  t = tEnter;
  localNormal = Vec3(0.0f);
  // The face entered looks against the ray on that axis: moving along +x gives the normal (-1, 0,
  // 0).
  localNormal[axis] = direction[axis] > 0.0f ? -1.0f : 1.0f;
  triangle = -1;
  barycentric = Vec3(0.0f);
  return true;
}

// ---- MeshShape ----

MeshShape::MeshShape(std::vector<Vec3> vertices, std::vector<uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {
  const size_t n = indices_.size() / 3;
  size_t dropped = 0;
  triangles_.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t a = indices_[3 * i], b = indices_[3 * i + 1], c = indices_[3 * i + 2];
    // The range checks come first and short-circuit, so no vertex is read through a bad index. One
    // finite test covers nine coordinates, because a NaN or an infinity carries through the sum.
    const bool ok = a < vertices_.size() && b < vertices_.size() && c < vertices_.size() &&
                    std::isfinite(glm::dot(vertices_[a] + vertices_[b] + vertices_[c], Vec3(1.0f)));
    if (ok)
      triangles_.push_back(static_cast<uint32_t>(i));
    else
      ++dropped;
  }
  if (dropped > 0)
    log::Warning("Mesh collider: " + std::to_string(dropped) +
                 " triangle(s) with indices out of range or non-finite vertices were dropped");
  Build();
}

// The triangle list is taken over as it is, so triangles dropped when the first shape was built
// stay out. This shape is left untouched for the colliders that still hold it.
std::shared_ptr<const MeshShape> MeshShape::Refitted(std::vector<Vec3> vertices) const {
  if (vertices.size() != vertices_.size()) return nullptr;
  for (const Vec3& v : vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return nullptr;
  // make_shared cannot reach the private default constructor, hence the plain new.
  std::shared_ptr<MeshShape> shape(new MeshShape());
  shape->vertices_ = std::move(vertices);
  shape->indices_ = indices_;
  shape->triangles_ = triangles_;
  shape->nodes_ = nodes_;
  shape->Refit();
  return shape;
}

void MeshShape::Refit() {
  // Children come after their parent (the left one right after it), so one backward pass sees
  // every child before its parent.
  for (size_t i = nodes_.size(); i-- > 0;) {
    // Leaf boxes are measured from the moved corners, inner boxes merged from their two children.
    // The tree order in triangles_ is not changed.
    Node& node = nodes_[i];
    if (node.count > 0) {
      node.min = Vec3(std::numeric_limits<float>::max());
      node.max = Vec3(-std::numeric_limits<float>::max());
      for (uint32_t t = node.start; t < node.start + node.count; ++t) {
        const uint32_t tri = triangles_[t];
        for (int k = 0; k < 3; ++k) {
          node.min = glm::min(node.min, vertices_[indices_[3 * tri + k]]);
          node.max = glm::max(node.max, vertices_[indices_[3 * tri + k]]);
        }
      }
    } else {
      const Node& left = nodes_[i + 1];
      const Node& right = nodes_[node.start];
      node.min = glm::min(left.min, right.min);
      node.max = glm::max(left.max, right.max);
    }
  }
  if (!nodes_.empty()) {
    min_ = nodes_[0].min;
    max_ = nodes_[0].max;
  }
}

void MeshShape::Build() {
  nodes_.clear();
  if (triangles_.empty()) return;
  // Indexed by original triangle number, not by position in triangles_, so the sort below can
  // reorder triangles without moving centroids.
  std::vector<Vec3> centroid(indices_.size() / 3);
  for (uint32_t tri : triangles_)
    centroid[tri] = (vertices_[indices_[3 * tri]] + vertices_[indices_[3 * tri + 1]] +
                     vertices_[indices_[3 * tri + 2]]) / 3.0f;
  nodes_.reserve(2 * triangles_.size() / 4 + 1);
  // Top-down, median split on the longest axis of the centroids, leaves of up to 4 triangles. The
  // left child follows its parent; the parent stores the right child's index. Median splits keep
  // the recursion depth at log2 of the triangle count.
  auto build = [&](auto& self, uint32_t start, uint32_t count) -> uint32_t {
    // The node is addressed by its index because the recursive calls append to nodes_ and may move
    // it. Ten triangles split into 5 and 5 and then four leaves, which makes 7 nodes where 6 were
    // reserved.
    const uint32_t ni = static_cast<uint32_t>(nodes_.size());
    nodes_.push_back(Node{Vec3(std::numeric_limits<float>::max()), Vec3(-std::numeric_limits<float>::max()),
                          start, count});
    Vec3 cmin(std::numeric_limits<float>::max()), cmax(-std::numeric_limits<float>::max());
    for (uint32_t i = start; i < start + count; ++i) {
      const uint32_t tri = triangles_[i];
      for (int k = 0; k < 3; ++k) {
        nodes_[ni].min = glm::min(nodes_[ni].min, vertices_[indices_[3 * tri + k]]);
        nodes_[ni].max = glm::max(nodes_[ni].max, vertices_[indices_[3 * tri + k]]);
      }
      cmin = glm::min(cmin, centroid[tri]);
      cmax = glm::max(cmax, centroid[tri]);
    }
    if (count <= 4) return ni;
    const Vec3 ext = cmax - cmin;
    // Ties go to x, then y: extents (2, 5, 3) choose axis 1.
    const int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
    const uint32_t half = count / 2;
    // Only the partition around the median is needed, not a full sort. Splitting by count leaves
    // both halves non-empty even if all centroids coincide, so the recursion ends.
    std::nth_element(triangles_.begin() + start, triangles_.begin() + start + half,
                     triangles_.begin() + start + count,
                     [&](uint32_t a, uint32_t b) { return centroid[a][axis] < centroid[b][axis]; });
    // The left half must be built first, as that puts its root at ni + 1, where Refit and
    // Intersect look for it.
    self(self, start, half);
    const uint32_t right = self(self, start + half, count - half);
    nodes_[ni].start = right;
    nodes_[ni].count = 0;
    return ni;
  };
  build(build, 0, static_cast<uint32_t>(triangles_.size()));
  min_ = nodes_[0].min;
  max_ = nodes_[0].max;
}

namespace {
inline bool SlabHit(const Vec3& lo, const Vec3& hi, const Vec3& o, const Vec3& inv, float maxT, float& tNear) {
  const Vec3 t0 = (lo - o) * inv, t1 = (hi - o) * inv;
  const Vec3 a = glm::min(t0, t1), b = glm::max(t0, t1);
  // Clamping to 0 and maxT limits the test to the usable part of the ray. A box spanning 2 to 4
  // passes with maxT 3 and fails with maxT 1.
  const float enter = std::max(std::max(a.x, a.y), std::max(a.z, 0.0f));
  const float exit = std::min(std::min(b.x, b.y), std::min(b.z, maxT));
  tNear = enter;
  return enter <= exit;
}
}  // namespace

bool MeshShape::Intersect(const Vec3& origin, const Vec3& direction, float maxT, float& t, Vec3& normal,
                          int& triangle, Vec3& barycentric) const {
  if (nodes_.empty()) return false;
  const Vec3 inv(SafeInverse(direction.x), SafeInverse(direction.y), SafeInverse(direction.z));
  bool found = false;
  // Shrinks with each accepted hit, so that boxes and triangles farther away are skipped.
  float best = maxT;
  // Each inner node pops one entry and pushes two, so the stack grows by one per level. Halving a
  // 32-bit count reaches leaves after about 30 levels, well within 64.
  uint32_t stack[64];
  int sp = 0;
  stack[sp++] = 0;
  while (sp > 0) {
    const Node& node = nodes_[stack[--sp]];
    float tn;
    if (!SlabHit(node.min, node.max, origin, inv, best, tn)) continue;
    if (node.count == 0) {
      const uint32_t self = static_cast<uint32_t>(&node - nodes_.data());
      stack[sp++] = node.start;
      stack[sp++] = self + 1;
      continue;
    }
    for (uint32_t i = node.start; i < node.start + node.count; ++i) {
      const uint32_t tri = triangles_[i];
      const Vec3& v0 = vertices_[indices_[3 * tri]];
      const Vec3& v1 = vertices_[indices_[3 * tri + 1]];
      const Vec3& v2 = vertices_[indices_[3 * tri + 2]];
      // Moller-Trumbore, both faces.
      const Vec3 e1 = v1 - v0, e2 = v2 - v0;
      const Vec3 p = glm::cross(direction, e2);
      const float det = glm::dot(e1, p);
      // A determinant near zero means a ray parallel to the triangle or a triangle without area;
      // dividing by it would give useless weights.
      if (std::abs(det) < 1e-20f) continue;
      const float invDet = 1.0f / det;
      const Vec3 s = origin - v0;
      const float u = glm::dot(s, p) * invDet;
      if (u < 0.0f || u > 1.0f) continue;
      const Vec3 q = glm::cross(s, e1);
      const float v = glm::dot(direction, q) * invDet;
      if (v < 0.0f || u + v > 1.0f) continue;
      const float th = glm::dot(e2, q) * invDet;
      if (th < 0.0f || th > best) continue;
      best = th;
      found = true;
      normal = glm::cross(e1, e2);
      triangle = static_cast<int>(tri);
      // Weights of v0, v1 and v2 in that order, summing to 1; u = v = 0.25 gives (0.5, 0.25,
      // 0.25).
      barycentric = Vec3(1.0f - u - v, u, v);
    }
  }
  if (found) t = best;
  return found;
}

// ---- MeshCollider ----

MeshCollider::MeshCollider(std::vector<Vec3> vertices, std::vector<uint32_t> indices)
    : shape_(std::make_shared<const MeshShape>(std::move(vertices), std::move(indices))) {}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
  SetShape(std::make_shared<const MeshShape>(std::move(vertices), std::move(indices)));
}

void MeshCollider::SetMesh(const Mesh& mesh) { SetMesh(mesh.vertices(), mesh.indices()); }

// A null or empty shape is allowed: its LocalBounds answers false and the world takes the collider
// out of its tree.
void MeshCollider::SetShape(std::shared_ptr<const MeshShape> shape) {
  shape_ = std::move(shape);
  ShapeChanged();
}

void MeshCollider::UpdateVertices(const Mesh& mesh) {
  std::shared_ptr<const MeshShape> moved;
  // Equal index lists are required because the refitted tree keeps the old triangles. Refitted
  // answers null for another vertex count or a non-finite vertex, and the full rebuild follows.
  if (shape_ && shape_->indices() == mesh.indices()) moved = shape_->Refitted(mesh.vertices());
  if (moved) {
    SetShape(std::move(moved));
  } else {
    SetMesh(mesh);
  }
}

bool MeshCollider::LocalBounds(Vec3& min, Vec3& max) const {
  if (!shape_ || shape_->empty()) return false;
  min = shape_->min();
  max = shape_->max();
  return true;
}

bool MeshCollider::IntersectLocal(const Vec3& origin, const Vec3& direction, float maxT, float& t,
                                  Vec3& localNormal, int& triangle, Vec3& barycentric) const {
  return shape_ && shape_->Intersect(origin, direction, maxT, t, localNormal, triangle, barycentric);
}

}  // namespace engine
