#pragma once
// SpreadClient: one patch of wax lying on the character's skin. At start it wraps itself onto
// the body below it and hides; spatula strokes push the vertices near the finger along the
// stroke and lay them back onto the body; when it is tied to the peeling tool every vertex
// follows the tool at its own speed (the nearest fastest), so the strip peels off from the
// tool's side and drags its hairs along. All queries are rays against the scene's colliders.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/curves.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace facet {

class HairStrand;
class SpreadCore;
class Tool;

class SpreadClient : public engine::Component {
 public:
  /// World units per frame a vertex moves towards the tool at full speed while peeling.
  static constexpr float PEEL_SPEED = 0.2f;
  /// How far across the skin a point may lie from the nearest wax vertex and still be under the
  /// wax (stretched wax keeps its vertices at most about a unit apart, see SpreadCore::RefreshLocked).
  static constexpr float COVER_REACH = 0.8f;
  /// How far above the skin a vertex may lie and still cover it (the wax's depth and more).
  static constexpr float COVER_HEIGHT = 4.0f;

  // Scene data.
  engine::Vec2 maxScale{10.0f};
  float raycastOffset = 2.0f;
  float raycastDistance = 4.0f;
  engine::GameObject* root_Hair = nullptr;
  float testRadius = 1.5f;
  engine::FloatCurve testCurve = engine::FloatCurve::Linear(0.0f, 1.0f);
  float testPower = 1.0f;

  // State.
  std::vector<engine::Vec2> radiusResult;
  std::vector<engine::Ref<HairStrand>> boundStrands;
  engine::Vec3 previousPos{0.0f};
  engine::Vec3 currentPos{0.0f};
  bool init = false;

  SpreadCore* Core();
  engine::Transform& CachedTransform() { return transform(); }

  void Start() override;
  void FitToTarget();
  void HandleRaycastInput(engine::Vec2 position);
  void EndInput() { init = false; }
  /// (vertex index, falloff weight) of every vertex within `radius` of `point`; the list is
  /// reused by the next call.
  const std::vector<engine::Vec2>& GetVerticesInRadius(const engine::Vec3& point, float radius,
                                                       const engine::FloatCurve& falloff);
  void MoveVerticesInDirection(const engine::Vec3& startPoint, const engine::Vec3& endPoint, float radius,
                               const engine::FloatCurve& falloff, float power, const engine::Vec3& hostRoot);
  void EnableWax();
  void LockWaxToTool(Tool& tool);
  /// Ties every active hair under root_Hair whose root the wax covers to its nearest vertex of
  /// this wax (boundStrands); a hair with no wax over it stays on the skin when the strip goes.
  void TieStrands();
  /// Whether the wax lies over this point of the skin.
  bool Covers(const engine::Vec3& skinPoint);
  /// Part (0..1) of the active hairs under root_Hair that the wax covers; 1 when there are none.
  /// Worked out again only after the wax has moved.
  float HairCoverage();
  void BindToTransform(engine::Transform* t);
  void StopBind();
  bool following() const { return static_cast<bool>(_bindFunction); }

  /// What the follow routine works from: each vertex's offset from the tool when it was tied,
  /// and its speed (1 at the tool down to 0.1 for the farthest vertex).
  struct FollowSet {
    std::vector<engine::Vec3> offsets;
    std::vector<float> speeds;
  };
  FollowSet PrepareFollow(const engine::Vec3& anchor);
  /// One frame of following: every vertex moves towards `at` + its offset by at most its speed
  /// × PEEL_SPEED, and the mesh is written once.
  void FollowFrame(const engine::Vec3& at, const FollowSet& set);
  engine::Vec2 GetConstraints();
  bool IsAtMaxSize() { return GetConstraints() == engine::Vec2(0.0f); }

 private:
  engine::Routine Follow(engine::Ref<engine::Transform> t);

  SpreadCore* _core = nullptr;
  engine::RoutineHandle _bindFunction;
  bool fitted_ = false;
  float coverage_ = 0.0f;
  bool coverageStale_ = true;
};

}  // namespace facet
