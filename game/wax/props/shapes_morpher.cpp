/*
 * Morphs a mesh through its target shapes by keeping a progress from 0 to 1 for each vertex and
 * axis. Start clones the mesh, gathers the shapes and weighs the vertices; only when all of that
 * succeeds does it set ready_, which Update and MovePoints check first. Each Update turns
 * dragging, pull-back or auto-completion into MovePoints calls, which change the progress and
 * rebuild mesh and collider from it. The mean progress decides when auto-completion begins and is
 * what the static events report.
 */
#include "game/wax/props/shapes_morpher.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace facet {

engine::UiEvent<ShapesMorpher&> ShapesMorpher::Spawned;
// Carries only the number, so a listener cannot tell which morpher sent it; Finished passes the
// morpher itself.
engine::UiEvent<float> ShapesMorpher::ProgressChanged;
engine::UiEvent<ShapesMorpher&> ShapesMorpher::Finished;

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

std::string Fixed(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
  return text;
}

}  // namespace

void ShapesMorpher::Start() {
  auto* renderer = gameObject().GetComponent<engine::MeshRenderer>();
  if (!renderer || !renderer->mesh()) {
    engine::log::Error("ShapesMorpher on " + gameObject().name + " has no mesh to morph");
    return;
  }
  // The mesh is changed every frame: give this object its own copy.
  mesh_ = renderer->mesh()->Clone();
  mesh_->MarkDynamic();
  renderer->SetMesh(mesh_);
  collider_ = gameObject().GetComponent<engine::MeshCollider>();

  // 1. The vertices of every target shape, in order.
  shapes_.clear();
  for (const engine::MeshPtr& shape : _interpolatedMeshes) {
    // Shapes are blended vertex by vertex at the same index, so each needs exactly as many
    // vertices as the mesh.
    if (!shape || shape->vertexCount() != mesh_->vertexCount()) {
      engine::log::Error("ShapesMorpher on " + gameObject().name + ": target shape " + std::to_string(shapes_.size()) +
                         " does not have the mesh's " + std::to_string(mesh_->vertexCount()) + " vertices");
      return;
    }
    shapes_.push_back(shape->vertices());
  }
  if (shapes_.size() < 2) {
    engine::log::Error("ShapesMorpher on " + gameObject().name + " needs at least two target shapes");
    return;
  }

  // 2. Every progress starts at 0; 3. the vertices that move least get the largest push.
  const std::vector<engine::Vec3>& first = shapes_.front();
  const std::vector<engine::Vec3>& last = shapes_.back();
  const int count = static_cast<int>(first.size());
  std::vector<float> distances(count);
  float dmin = std::numeric_limits<float>::max(), dmax = 0.0f;
  for (int k = 0; k < count; ++k) {
    distances[k] = glm::distance(first[k], last[k]);
    dmin = std::min(dmin, distances[k]);
    dmax = std::max(dmax, distances[k]);
  }
  _pointsNormalizedPos.clear();
  _distanceToStrength.clear();
  for (int k = 0; k < count; ++k) {
    _pointsNormalizedPos[k] = engine::Vec3(0.0f);
    // Shapes whose vertices all move alike give every vertex the largest push.
    const float t = dmax > dmin ? Clamp01((distances[k] - dmin) / (dmax - dmin)) : 0.0f;
    // If the distances run from 0 to 2, a vertex that travels 0 gets 5, one that travels 1 gets 3
    // and one that travels 2 gets 1.
    _distanceToStrength[k] = glm::mix(5.0f, 1.0f, t);
  }
  if (engine::Transform* point = _toolRaycastPoint.Get()) _lastHitPos = point->position();
  // Set before Spawned is sent, so that a listener can already use the methods that check it.
  ready_ = true;
  // With all progress at 0 this shows the first target shape, whatever shape the renderer's mesh
  // had.
  RebuildMesh();

  // 4.
  Spawned.Invoke(*this);
}

void ShapesMorpher::Update() {
  if (!ready_) return;
  const engine::Input& input = engine::GetInput();
  const float dt = engine::GetTime().deltaTime;

  // 1. Input, ignored while the shape finishes by itself.
  if (!_isAutocompleting) {
    if (input.GetPointer()) {
      Manipulate();
    } else if (input.GetPointerUp()) {
      // Clearing the flag makes the next touch begin with a marking hit again.
      _currentManipulateForce = 0.0f;
      _manipulating = false;
    }
  }

  // 2. The pull-back fades out with its timer.
  if (!_isAutocompleting && _retractionTimer > 0.0f) {
    // The force goes in negated, the reverse of a push, around the last point hit. With a
    // _retractionTime of 2, it is at full strength when the timer is at 2 and at half when it is
    // at 1.
    MovePoints(_lastHitPos, -_retractionForce * (_retractionTimer / _retractionTime), _verticalFlow, _horizontalFlow,
               MoveMode::Flow);
    _retractionTimer -= dt;
  }

  // 3. Auto-completion.
  if (!_isAutocompleting && CalculatePercantage() >= _autocompletePercentage) _isAutocompleting = true;
  if (_isAutocompleting) MovePoints(_lastHitPos, 0.0f, 0.0f, 0.0f, MoveMode::Autocomplete);

  // 4. Notifications.
  const float progress = CalculatePercantage();
  ProgressChanged.Invoke(progress);
  // The exact comparison can be met because CalculatePercantage clamps to 1 while auto-completion
  // lets progress run past it. _finished makes the event fire once.
  if (!_finished && progress == 1.0f) {
    _finished = true;
    Finished.Invoke(*this);
  }
}

void ShapesMorpher::Manipulate() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera || !ready_) return;
  const engine::Ray ray = camera->ScreenPointToRay(engine::GetInput().pointerPosition());
  const std::optional<engine::RaycastHit> hit = engine::Physics().Raycast(ray);
  if (hit) {
    if (engine::Transform* point = _toolRaycastPoint.Get()) point->SetPosition(hit->point);
    if (!_manipulating) {
      // The first hit of a touch only marks where it began, so that a new touch elsewhere does
      // not count the jump from the last one as movement.
      _manipulating = true;
      _lastHitPos = hit->point;
    } else {
      // Force follows how far the hit moved since the last call: with a ratio of 10, a move of
      // 0.02 gives 0.2 and anything from 0.1 up gives 1. A pointer held still gives 0 and pushes
      // nothing.
      const float force = Clamp01(glm::distance(_lastHitPos, hit->point) * _distanceToPowerRatio);
      _currentManipulateForce = force;
      MovePoints(hit->point, force * _strength, _verticalStrength, _horizontalStrength, MoveMode::Push);
      _lastHitPos = hit->point;
      // Every push this strong sets the timer back to full, so the pull-back starts afresh.
      if (force >= _retractionActivateMaxStrength) _retractionTimer = _retractionTime;
    }
  }
  engine::log::Info("Nail progress " + Fixed(CalculatePercantage()));
}

// Changes the progress of every vertex and then rebuilds the mesh once. Push and Flow weigh each
// vertex by its distance from `p`; Autocomplete ignores the point and the strengths and just adds
// the frame time.
void ShapesMorpher::MovePoints(const engine::Vec3& p, float s, float vertical, float horizontal, MoveMode mode) {
  if (!ready_) return;
  if (mode == MoveMode::Autocomplete && AllFinished()) return;  // the blend holds every shape at its last
  engine::log::Info("Moving points");
  const float dt = engine::GetTime().deltaTime;
  const std::vector<engine::Vec3>& current = mesh_->vertices();
  const engine::Mat4 toWorld = transform().localToWorldMatrix();
  const float radius = _falloffRadius > 0.0f ? _falloffRadius : std::numeric_limits<float>::min();
  const int count = static_cast<int>(current.size());
  for (int k = 0; k < count; ++k) {
    engine::Vec3& progress = _pointsNormalizedPos[k];
    if (mode == MoveMode::Autocomplete) {
      // Not clamped here, since Blend clamps when it reads. An axis at 0.7 needs 0.3 seconds more,
      // one at 0 a full second.
      progress += engine::Vec3(dt);
      continue;
    }
    // The hit point is in world space, so the vertex has to be brought there before measuring.
    const engine::Vec3 w(toWorld * engine::Vec4(current[k], 1.0f));
    const float average = (progress.x + progress.y + progress.z) / 3.0f;
    const float m = _distanceToStrength[k];
    const float g = _falloffCurve.Evaluate(std::clamp(glm::distance(p, w) / radius, 0.0f, 1.0f));
    const float l = mode == MoveMode::Flow ? _retractionForceToDistance.Evaluate(average)
                                           : average * _progressToPowerRatio + 1.0f;
    // With l = 2, s = 0.5, g = 0.5 and m = 3 the push is 1.5; a horizontal strength of 0.1 then
    // adds 0.15 to x and z.
    const float push = l * s * g * m;
    progress.x = std::clamp(push * horizontal + progress.x, 0.0f, 1.0f);
    progress.z = std::clamp(push * horizontal + progress.z, 0.0f, 1.0f);
    progress.y = std::clamp(push * vertical + progress.y, 0.0f, 1.0f);
  }
  RebuildMesh();
}

engine::Vec3 ShapesMorpher::Blend(int vertex, const engine::Vec3& t) const {
  engine::Vec3 out;
  for (int c = 0; c < 3; ++c) {
    if (shapes_.size() == 2) {
      out[c] = glm::mix(shapes_[0][vertex][c], shapes_[1][vertex][c], Clamp01(t[c]));
    } else if (t[c] < 0.5f) {
      out[c] = glm::mix(shapes_[0][vertex][c], shapes_[1][vertex][c], Clamp01(2.0f * t[c]));
    } else {
      out[c] = glm::mix(shapes_[1][vertex][c], shapes_[2][vertex][c], Clamp01(2.0f * t[c] - 1.0f));
    }
  }
  return out;
}

void ShapesMorpher::RebuildMesh() {
  const int count = static_cast<int>(shapes_.front().size());
  std::vector<engine::Vec3> vertices(count);
  // Computed from the target shapes and not from the current vertices, so rounding errors do not
  // build up over many frames.
  for (int k = 0; k < count; ++k) vertices[k] = Blend(k, _pointsNormalizedPos[k]);
  ApplyMesh(std::move(vertices));
}

void ShapesMorpher::ApplyMesh(std::vector<engine::Vec3> vertices) {
  mesh_->SetVertices(std::move(vertices));
  mesh_->RecalculateNormals();
  // Keeps the collider on the morphed surface, so that the next raycast hits what is seen.
  if (engine::MeshCollider* collider = collider_.Get()) collider->UpdateVertices(*mesh_);
}

// Stricter than a mean of 1, which values past 1 can reach while some vertex still lags behind.
bool ShapesMorpher::AllFinished() const {
  for (const auto& [vertex, p] : _pointsNormalizedPos)
    if (p.x < 1.0f || p.y < 1.0f || p.z < 1.0f) return false;
  return true;
}

float ShapesMorpher::CalculatePercantage() const {
  if (_finished) return 1.0f;
  if (_pointsNormalizedPos.empty()) return 0.0f;
  float sum = 0.0f;
  // A single vertex at (1, 0.5, 0) counts as 0.5.
  for (const auto& [vertex, p] : _pointsNormalizedPos) sum += (p.x + p.y + p.z) / 3.0f;
  return Clamp01(sum / static_cast<float>(_pointsNormalizedPos.size()));
}

void ShapesMorpher::CompleteNail() {
  if (!ready_) return;
  // Shows the last shape directly and leaves the stored progress as it is, so the reported
  // percentage does not change and no event is sent from here.
  ApplyMesh(shapes_.back());
  _isComplete = true;
}

}  // namespace facet
