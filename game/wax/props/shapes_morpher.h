#pragma once
// ShapesMorpher: lets the player reshape a mesh (a fingernail) by dragging on it. Every vertex has
// a progress along x, y and z (0..1); pushing near a vertex raises its progress, and each of its
// coordinates blends through the target shapes by that coordinate's progress. A fast push starts
// a pull-back that fades over _retractionTime; from _autocompletePercentage on the shape finishes
// by itself and further touches are ignored.
//
// The morphed mesh is the mesh of the MeshRenderer on the same object (given its own copy at
// start); a MeshCollider on the object, when there is one, follows every change so that rays keep
// hitting the surface the player sees.
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/curves.h"
#include "engine/render/mesh.h"
#include "engine/ui/selectable.h"

namespace engine {
class MeshCollider;
class MeshRenderer;
}  // namespace engine

namespace facet {

class ShapesMorpher : public engine::Component {
 public:
  /// Raised when a morpher has set itself up (at start).
  static engine::UiEvent<ShapesMorpher&> Spawned;
  /// Raised every frame with the progress (0..1).
  static engine::UiEvent<float> ProgressChanged;
  /// Raised once, the first time the progress is exactly 1.
  static engine::UiEvent<ShapesMorpher&> Finished;

  /// The target shapes in order: the first is the start, the last the finished shape. All must
  /// have the morphed mesh's vertex count.
  std::vector<engine::MeshPtr> _interpolatedMeshes;
  /// Push strength.
  float _strength = 1.0f;
  /// Brush falloff over distance / _falloffRadius (0..1).
  engine::FloatCurve _falloffCurve = engine::FloatCurve::Linear(1.0f, 0.0f);
  /// Brush radius in world units.
  float _falloffRadius = 1.0f;
  /// Follows the touch point on the surface.
  engine::Ref<engine::Transform> _toolRaycastPoint;
  /// Influence on the x and z progress, and on the y progress, while pushing.
  float _horizontalStrength = 1.0f;
  float _verticalStrength = 1.0f;
  /// The same during the pull-back.
  float _horizontalFlow = 1.0f;
  float _verticalFlow = 1.0f;
  /// Touch movement (world units) to push force.
  float _distanceToPowerRatio = 3.0f;
  /// Extra push as the progress grows.
  float _progressToPowerRatio = 1.0f;
  /// Push force from which a pull-back starts.
  float _retractionActivateMaxStrength = 0.3f;
  /// Pull-back duration, seconds.
  float _retractionTime = 2.0f;
  /// Pull-back strength.
  float _retractionForce = 40.0f;
  /// Pull-back force over a vertex's average progress.
  engine::FloatCurve _retractionForceToDistance = engine::FloatCurve::Constant(1.0f);
  /// Progress at which the shape finishes by itself.
  float _autocompletePercentage = 0.9f;
  /// Kept with the tuning values; the auto-completion grows every progress by the frame time.
  float _autocompleteSpeed = 0.6f;

  // ---- state ----
  /// Per vertex, its progress along x, y and z.
  std::unordered_map<int, engine::Vec3> _pointsNormalizedPos;
  /// Per vertex, its push multiplier from 1 (moves most) to 5 (moves least).
  std::unordered_map<int, float> _distanceToStrength;
  engine::Vec3 _lastHitPos{0.0f};
  float _currentManipulateForce = 0.0f;
  bool _manipulating = false;
  bool _isAutocompleting = false;
  bool _finished = false;
  bool _isComplete = false;
  float _retractionTimer = 0.0f;

  void Start() override;
  void Update() override;

  /// One frame of touch input: casts a ray from the main camera through the pointer and pushes
  /// the points around the hit by how far the touch moved since the last frame.
  void Manipulate();
  /// The progress 0..1: 1 once finished, else the mean of every vertex's average progress.
  float CalculatePercantage() const;
  /// Puts every vertex at its finished position at once.
  void CompleteNail();

  /// How the points around a touch move.
  enum class MoveMode {
    Push,          ///< pushing: the push grows with the progress
    Flow,          ///< pulling back: the pull-back curve over the progress
    Autocomplete,  ///< finishing by itself: every progress grows by the frame time
  };
  /// Moves the points around world point `p` with strength `s` and the vertical and horizontal
  /// influences, then rebuilds the mesh.
  void MovePoints(const engine::Vec3& p, float s, float vertical, float horizontal, MoveMode mode);

  /// The mesh being morphed (null before start).
  const engine::MeshPtr& morphedMesh() const { return mesh_; }
  /// Whether the set-up found usable target shapes.
  bool ready() const { return ready_; }

 private:
  /// Blends every vertex through the shapes by its progress and hands the mesh over.
  void RebuildMesh();
  void ApplyMesh(std::vector<engine::Vec3> vertices);
  engine::Vec3 Blend(int vertex, const engine::Vec3& t) const;
  /// Every progress has reached 1 (further growth changes nothing that shows).
  bool AllFinished() const;

  engine::MeshPtr mesh_;
  std::vector<std::vector<engine::Vec3>> shapes_;
  engine::Ref<engine::MeshCollider> collider_;
  bool ready_ = false;
};

}  // namespace facet
