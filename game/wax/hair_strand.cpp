/*
 * Draws a hair as a curled line and, once it is tied to wax or to a carrier, stretches it from its
 * root until it snaps. Start drops the strand onto the skin and builds the line; a bind call
 * starts a routine that replaces any earlier tie. Each frame that routine compares the strand's
 * position with the root's cached world point, then either pins the line's first point there or
 * calls Snap. The bind methods build the line themselves, since the routines need those cached
 * points.
 */
#include "game/wax/hair_strand.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particles.h"
#include "engine/tween/tween.h"
#include "game/wax/spread_core.h"
#include "game/wax/wax_manager.h"
#include "game/wax/wax_sounds.h"

namespace facet {

namespace {
/// Turns `t` so that its up is `up`, keeping its forward as far as it can.
void AlignUp(engine::Transform& t, const engine::Vec3& up) {
  // Written as a negated comparison so that a NaN length is turned away as well as a zero one.
  if (!(glm::length(up) > 1e-6f)) return;
  const engine::Vec3 u = glm::normalize(up);
  // Takes the part along the new up out of the forward direction. If the two are parallel nothing
  // is left, as with forward and up both (0, 0, 1), and the right direction serves instead.
  engine::Vec3 f = t.forward() - u * glm::dot(t.forward(), u);
  if (glm::length(f) < 1e-4f) f = t.right() - u * glm::dot(t.right(), u);
  if (glm::length(f) < 1e-4f) return;
  t.SetRotation(glm::quatLookAtLH(glm::normalize(f), u));
}
}  // namespace

void HairStrand::Start() {
  if (!dontProject) ProjectOntoHost();
  BuildLine();
}

void HairStrand::ProjectOntoHost() {
  // The ray runs against the strand's own up, so the strand must stand above the surface with its
  // up pointing away from it. On a miss it stays where it was placed.
  const engine::Ray ray(transform().position(), -transform().up());
  if (auto hit = engine::Physics().Raycast(ray)) {
    transform().SetPosition(hit->point);
    AlignUp(transform(), hit->normal);
  } else {
    engine::log::Error("Hair: " + gameObject().name + " could not bind to host");
  }
}

void HairStrand::BuildLine() {
  if (built_) return;
  // The shape is random, so a second run would change the hair and move its cached root.
  built_ = true;
  engine::Random& random = engine::Rand();
  engine::Vec3 p(0.0f);
  // Each sideways step turns only part of the way towards a fresh random one, so that a hair
  // seen from the front curls instead of zigzagging.
  engine::Vec2 side(0.0f);
  for (int i = 0; i < POINT_COUNT; ++i) {
    if (i > 0) {
      const engine::Vec2 fresh(random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f));
      // The first step takes the random direction whole. Later ones move part of the way: if
      // CURL_TURN were 0.3, going from 0.4 towards -0.4 would give 0.16.
      side = i == 1 ? fresh : side + (fresh - side) * CURL_TURN;
      p += engine::Vec3(side.x, height, side.y);
    }
    cachedLocalPoints[i] = p;
    // Point 0 is the strand's own position at this moment, and it stays the fixed root that both
    // ties measure from. Start therefore projects the strand first.
    cachedWorldPoints[i] = transform().TransformPoint(p);
  }
  if (!line) line = gameObject().GetComponent<engine::LineRenderer>();
  if (!line) return;
  // In local space the line moves with the strand, which is why PinRoot has to convert the root's
  // world point.
  line->SetUseWorldSpace(false);
  line->startWidth = 0.15f;
  line->endWidth = 0.0f;
  line->SetPoints(std::vector<engine::Vec3>(cachedLocalPoints.begin(), cachedLocalPoints.end()));
}

// The index passed in is ignored in favour of the vertex nearest to the strand.
void HairStrand::BindToMeshVertex(SpreadCore& core, int) { TieToVertex(core, core.GetNearestVertex(transform().position())); }

void HairStrand::TieToVertex(SpreadCore& core, int vertex) {
  BuildLine();
  // A bad index, such as -1 or any on an empty mesh, leaves an existing tie running.
  if (vertex < 0 || static_cast<size_t>(vertex) >= core.meshData.size()) return;
  if (tie_) StopRoutine(tie_);
  tie_ = StartRoutine(FollowVertex(engine::Ref<SpreadCore>(&core), vertex));
}

void HairStrand::BindToTransform(engine::Transform*) {
  BuildLine();
  if (tie_) StopRoutine(tie_);
  // A distance of 2 becomes something between 1 and 2, so hairs bound together let go at different
  // moments.
  stretchDistance *= engine::Rand().Range(0.5f, 1.0f);
  tie_ = StartRoutine(FollowCarrier());
}

engine::Routine HairStrand::FollowVertex(engine::Ref<SpreadCore> core, int vertex) {
  snapped_ = false;
  // The gap between vertex and strand when the tie starts is kept in world space, so the strand
  // does not jump onto the vertex.
  const engine::Vec3 offset = core->meshData[static_cast<size_t>(vertex)].worldVertex - transform().position();
  // The wax may go before its hairs do: the tie ends with it, leaving the strand where it is.
  while (SpreadCore* c = core.Get()) {
    // Checked again each frame, as the mesh may have fewer vertices than when the tie was made.
    if (static_cast<size_t>(vertex) >= c->meshData.size()) break;
    const VertexData& v = c->meshData[static_cast<size_t>(vertex)];
    engine::Transform* root = c->MeshTransform();
    AlignUp(transform(), v.worldNormal);
    transform().SetPosition(root->TransformPoint(v.vertex) + root->TransformDirection(v.normal) * bindOffset - offset);
    const float d = glm::distance(transform().position(), cachedWorldPoints[0]);
    if (!snapped_ && d < WAX_SNAP_DISTANCE) PinRoot();
    // The loop goes on after the snap, so the loose hair still travels with the wax.
    if (!snapped_ && d > WAX_SNAP_DISTANCE) Snap();
    co_await engine::NextFrame();
  }
}

// Moves nothing itself: it watches how far the strand has been carried from its root, and runs
// until the routine is stopped.
engine::Routine HairStrand::FollowCarrier() {
  snapped_ = false;
  for (;;) {
    const float d = glm::distance(transform().position(), cachedWorldPoints[0]);
    if (!snapped_ && d < stretchDistance) PinRoot();
    if (!snapped_ && d > stretchDistance) Snap();
    co_await engine::NextFrame();
  }
}

void HairStrand::PinRoot() {
  if (line) line->SetPoint(0, transform().InverseTransformPoint(cachedWorldPoints[0]));
}

void HairStrand::Snap() {
  // Set first, because it stops the ties from calling PinRoot, which would overwrite the tween of
  // point 0 below.
  snapped_ = true;
  engine::log::Info("Hair " + gameObject().name + " snapped");
  if (WaxManager* manager = WaxManager::Instance()) manager->StartRoutine(manager->PlayOuchAndStop());
  if (WaxSounds* sounds = WaxSounds::Instance()) sounds->Play(WaxSound::Snap);
  if (line) {
    // The root end springs back to its rest position in the strand's own space.
    engine::Ref<engine::LineRenderer> target(line);
    engine::Tweens()
        .TweenVec3(
            target, [](engine::LineRenderer& l) { return l.points().empty() ? engine::Vec3(0.0f) : l.points()[0]; },
            [](engine::LineRenderer& l, engine::Vec3 p) { l.SetPoint(0, p); }, cachedLocalPoints[0], 0.35f)
        .SetEase(engine::EaseType::InOutBounce);
  }
  if (particle_Snap) {
    engine::GameObject* puff = particle_Snap.Instantiate(cachedWorldPoints[0], transform().rotation());
    if (auto* burst = puff->GetComponentInChildren<engine::ParticleBurst>()) burst->Play();
  }
}

}  // namespace facet
