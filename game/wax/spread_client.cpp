/*
 * Shapes a patch of wax by editing the vertex records of its SpreadCore. Fitting, spreading and
 * following share one pattern: find a new world place for a vertex, store it in the mesh's space,
 * then have the core write the mesh once for the whole pass. The patch is fitted and hidden at
 * start, shown by EnableWax, stroked through HandleRaycastInput and at last tied to a tool, when a
 * routine drags the vertices frame by frame. These passes also mark the hair coverage stale,
 * because that figure is cached between moves.
 */
#include "game/wax/spread_client.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/wax/hair_strand.h"
#include "game/wax/spread_core.h"
#include "game/wax/tool.h"

namespace facet {

SpreadCore* SpreadClient::Core() {
  // A failed search is not remembered: while _core is null the next call looks again, so callers
  // check the result for null.
  if (!_core) _core = gameObject().GetComponentInChildren<SpreadCore>(true);
  return _core;
}

void SpreadClient::Start() {
  FitToTarget();
  gameObject().SetActive(false);
}

// Works in two stages: the whole patch drops onto the body along its own down axis, then every
// vertex is laid separately along its own normal. A miss in the first stage is only logged, and
// the vertices are still fitted from where the patch stands.
void SpreadClient::FitToTarget() {
  fitted_ = true;
  engine::PhysicsWorld& physics = engine::Physics();
  const engine::Vec3 down = -transform().up();
  if (auto hit = physics.Raycast(engine::Ray(transform().position(), down))) {
    transform().SetPosition(hit->point);
  } else {
    engine::log::Info("DID NOT HIT");
  }
  SpreadCore* core = Core();
  if (!core) return;
  core->Initialize();
  engine::Transform* root = core->MeshTransform();
  // The records keep the world values they had before the move above (they are not refreshed),
  // and the results are stored in the mesh's space as it now stands.
  const engine::Mat4 toMesh = root->worldToLocalMatrix();
  const engine::Quat toMeshRotation = glm::inverse(root->rotation());
  for (VertexData& d : core->meshData) {
    // The ray starts raycastOffset outside the vertex and runs back through it. With the default
    // values it starts 2 units out and is 12 long, so it finds a body up to 10 units beneath the
    // vertex. A vertex whose ray misses keeps its old place and normal.
    const engine::Ray ray(d.worldVertex + d.worldNormal * raycastOffset, -d.worldNormal);
    if (auto hit = physics.Raycast(ray, raycastDistance * 3.0f)) {
      const engine::Vec3 p = hit->point + hit->normal * d.originalDepth;
      d.vertex = engine::Vec3(toMesh * engine::Vec4(p, 1.0f));
      d.normal = toMeshRotation * hit->normal;
    }
  }
  core->UpdateMeshByData();
  coverageStale_ = true;
}

// Turns successive touch positions into strokes. The first hit only records a point, since a
// stroke needs two; a miss clears init, so the next hit starts afresh instead of smearing the wax
// across the gap.
void SpreadClient::HandleRaycastInput(engine::Vec2 position) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  auto hit = engine::Physics().Raycast(camera->ScreenPointToRay(position));
  if (!hit) {
    init = false;
    return;
  }
  if (!init) {
    init = true;
    previousPos = currentPos = hit->point;
    return;
  }
  previousPos = currentPos;
  currentPos = hit->point;
  MoveVerticesInDirection(previousPos, currentPos, testRadius, testCurve, testPower, hit->transform().position());
}

const std::vector<engine::Vec2>& SpreadClient::GetVerticesInRadius(const engine::Vec3& point, float radius,
                                                                   const engine::FloatCurve& falloff) {
  radiusResult.clear();
  SpreadCore* core = Core();
  if (!core || !(radius > 0.0f)) return radiusResult;
  const float r2 = radius * radius;
  for (size_t i = 0; i < core->meshData.size(); ++i) {
    const engine::Vec3 delta = core->meshData[i].worldVertex - point;
    const float d2 = glm::dot(delta, delta);
    // The falloff is asked at 1 for a vertex on the point and at 0 on the rim, by squared
    // distance: halfway out it is asked at 1 - 0.25 = 0.75. The index travels as a float, which is
    // exact up to 16,777,216.
    if (d2 <= r2) radiusResult.emplace_back(static_cast<float>(i), falloff.Evaluate(1.0f - d2 / r2));
  }
  return radiusResult;
}

void SpreadClient::MoveVerticesInDirection(const engine::Vec3& start, const engine::Vec3& end, float radius,
                                           const engine::FloatCurve& falloff, float power, const engine::Vec3&) {
  SpreadCore* core = Core();
  if (!core) return;
  const float distance = glm::distance(start, end);
  // A stroke that stays on one point has no direction and pushes nothing.
  if (!(distance > 0.0f)) return;
  const engine::Vec3 dir = (end - start) / distance;
  // A stroke aimed within about 53 degrees of the patch's own position (cosine above 0.6) is
  // dropped, so wax can be pushed outwards or sideways but not gathered back in.
  const engine::Vec3 towardsCentre = transform().position() - end;
  const float centreDistance = glm::length(towardsCentre);
  if (centreDistance > 0.0f && glm::dot(towardsCentre / centreDistance, dir) > 0.6f) return;

  engine::PhysicsWorld& physics = engine::Physics();
  engine::Transform* root = core->MeshTransform();
  const engine::Mat4 toWorld = root->localToWorldMatrix();
  const engine::Mat4 toMesh = root->worldToLocalMatrix();
  const engine::Quat rotation = root->rotation();
  const engine::Quat toMeshRotation = glm::inverse(rotation);
  // The list is reused by later calls: walk a copy-free view of it before anything else asks.
  const std::vector<engine::Vec2>& inRadius = GetVerticesInRadius(end, radius, falloff);
  for (const engine::Vec2& entry : inRadius) {
    VertexData& d = core->meshData[static_cast<size_t>(entry.x)];
    if (d.locked) continue;
    // The push scales with the stroke's length: a stroke of 0.2 at power 1 and weight 0.75 moves
    // the vertex 0.15 along the stroke, before it is laid back on the body.
    const engine::Vec3 p = d.worldVertex + dir * (distance * power * entry.y);
    const engine::Ray ray(p + d.worldNormal * raycastOffset, -d.worldNormal);
    auto hit = physics.Raycast(ray, raycastDistance + SpreadCore::OFFSET);
    // With no body under the new place the vertex stays where it was, so wax is not pushed out
    // over an edge.
    if (!hit) continue;
    const engine::Vec3 laid = hit->point + glm::normalize(hit->normal) * d.originalDepth;
    d.vertex = engine::Vec3(toMesh * engine::Vec4(laid, 1.0f));
    d.normal = toMeshRotation * hit->normal;
    // The next radius search and the next ray start from the world values, so they have to follow
    // the new mesh-space ones.
    d.UpdateWorldPositions(toWorld, rotation);
  }
  core->UpdateMeshByData();
  coverageStale_ = true;
  // A vertex stretched a full MAX_VERT_DISTANCE from a neighbour stays where it is from now on, so
  // the wax thins out to a limit instead of tearing into long spikes.
  core->RefreshLocked();
}

void SpreadClient::EnableWax() { gameObject().SetActive(true); }

void SpreadClient::LockWaxToTool(Tool& tool) {
  BindToTransform(tool.transform_Hold);
  TieStrands();
}

void SpreadClient::TieStrands() {
  boundStrands.clear();
  SpreadCore* core = Core();
  if (!core || !root_Hair) return;
  std::vector<HairStrand*> strands;
  for (HairStrand* strand : root_Hair->GetComponentsInChildren<HairStrand>()) {
    if (Covers(strand->transform().position())) strands.push_back(strand);
  }
  for (HairStrand* strand : strands) boundStrands.emplace_back(strand);
  // Each strand follows its nearest vertex (as BindToMeshVertex finds it), all found in one pass.
  std::vector<engine::Vec3> roots;
  roots.reserve(strands.size());
  for (HairStrand* strand : strands) roots.push_back(strand->transform().position());
  // Only strands that Covers accepted get here, which takes at least one vertex, so no index is
  // the -1 that stands for an empty mesh.
  const std::vector<int> nearest = core->GetNearestVertices(roots);
  for (size_t i = 0; i < strands.size(); ++i) strands[i]->TieToVertex(*core, nearest[i]);
}

// Splits the way from the skin point to a vertex into a height along the vertex normal and a
// sideways rest, by Pythagoras. A vertex 0.6 to the side and 1.25 up gives 1.9225 - 1.5625 = 0.36,
// below 0.64, so it covers the point. This relies on worldNormal having unit length.
bool SpreadClient::Covers(const engine::Vec3& skinPoint) {
  SpreadCore* core = Core();
  if (!core) return false;
  const float reach2 = COVER_REACH * COVER_REACH;
  for (const VertexData& d : core->meshData) {
    const engine::Vec3 along = d.worldVertex - skinPoint;
    const float height = glm::dot(along, d.worldNormal);
    if (std::abs(height) > COVER_HEIGHT) continue;
    if (glm::dot(along, along) - height * height < reach2) return true;
  }
  return false;
}

// The cached value depends on coverageStale_, which is raised when vertices move; a change among
// the hairs alone does not raise it. Any new code that moves vertices must raise it too.
float SpreadClient::HairCoverage() {
  if (!coverageStale_) return coverage_;
  coverageStale_ = false;
  int covered = 0, total = 0;
  if (root_Hair) {
    for (HairStrand* strand : root_Hair->GetComponentsInChildren<HairStrand>()) {
      ++total;
      if (Covers(strand->transform().position())) ++covered;
    }
  }
  coverage_ = total > 0 ? static_cast<float>(covered) / static_cast<float>(total) : 1.0f;
  return coverage_;
}

// The old follow is stopped first, so two routines never pull the same vertices. Passing null
// therefore just unties the wax.
void SpreadClient::BindToTransform(engine::Transform* t) {
  StopBind();
  if (!t) return;
  _bindFunction = StartRoutine(Follow(engine::Ref<engine::Transform>(t)));
}

void SpreadClient::StopBind() {
  if (_bindFunction) StopRoutine(_bindFunction);
  _bindFunction = {};
}

// Freezes the patch's shape relative to the tool. Speeds fall with distance: if the farthest
// vertex is 5 away, one at 2 gets 1 - 2/5 = 0.6. The farthest would get 0 and never leave, hence
// the floor of 0.1.
SpreadClient::FollowSet SpreadClient::PrepareFollow(const engine::Vec3& anchor) {
  FollowSet set;
  SpreadCore* core = Core();
  if (!core) return set;
  const size_t n = core->meshData.size();
  set.offsets.resize(n);
  set.speeds.assign(n, 1.0f);
  const engine::Mat4 toWorld = core->MeshTransform()->localToWorldMatrix();
  float maxDist = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    set.offsets[i] = engine::Vec3(toWorld * engine::Vec4(core->meshData[i].vertex, 1.0f)) - anchor;
    maxDist = std::max(maxDist, glm::distance(anchor, core->meshData[i].worldVertex));
  }
  // Every vertex at the tool itself (maxDist 0) moves at full speed rather than dividing by zero.
  if (maxDist > 0.0f) {
    for (size_t i = 0; i < n; ++i) {
      const float d = glm::distance(anchor, core->meshData[i].worldVertex);
      set.speeds[i] = std::clamp(1.0f - d / maxDist, 0.1f, 1.0f);
    }
  }
  return set;
}

void SpreadClient::FollowFrame(const engine::Vec3& at, const FollowSet& set) {
  SpreadCore* core = Core();
  if (!core) return;
  engine::Transform* root = core->MeshTransform();
  const engine::Mat4 toWorld = root->localToWorldMatrix();
  const engine::Mat4 toMesh = root->worldToLocalMatrix();
  // The set was measured earlier, so the smaller count keeps both arrays in range should the
  // number of records differ.
  const size_t n = std::min(core->meshData.size(), set.offsets.size());
  for (size_t i = 0; i < n; ++i) {
    VertexData& d = core->meshData[i];
    const engine::Vec3 current = engine::Vec3(toWorld * engine::Vec4(d.vertex, 1.0f));
    const engine::Vec3 target = at + set.offsets[i];
    const engine::Vec3 delta = target - current;
    const float len = glm::length(delta);
    const float step = set.speeds[i] * PEEL_SPEED;
    // Landing exactly on the target when it is within one step prevents overshoot and also avoids
    // dividing by a zero length. At speed 0.6 the step is 0.12, so a vertex 0.5 away covers 0.24
    // of the gap in this frame.
    const engine::Vec3 moved = len <= step ? target : current + delta * (step / len);
    d.worldVertex = moved;
    d.vertex = engine::Vec3(toMesh * engine::Vec4(moved, 1.0f));
  }
  core->UpdateMeshByData();
  coverageStale_ = true;
}

// The offsets are measured once, before the loop, so the strip keeps aiming for the shape it had
// when tied. The routine ends by itself when the target no longer exists.
engine::Routine SpreadClient::Follow(engine::Ref<engine::Transform> t) {
  if (!Core() || !t) co_return;
  const FollowSet set = PrepareFollow(t->position());
  while (engine::Transform* target = t.Get()) {
    FollowFrame(target->position(), set);
    co_await engine::NextFrame();
  }
}

engine::Vec2 SpreadClient::GetConstraints() {
  SpreadCore* core = Core();
  const engine::Bounds b = core ? core->GetBounds() : engine::Bounds{};
  const engine::Vec3 size = b.Size();
  return engine::Vec2(maxScale.x >= size.x ? 1.0f : 0.0f, maxScale.y >= size.z ? 1.0f : 0.0f);
}

}  // namespace facet
