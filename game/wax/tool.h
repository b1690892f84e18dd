#pragma once
// Tool: what the player holds during one step of the wax game: a spatula that spreads wax, the
// same kind of tool peeling the strip off, or a cotton swab rolled on or pulled off along a fixed
// track. It reads the primary pointer every frame, moves its hold point, drives its wax and tells
// the phase manager when its step is done.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/wax/game_phase.h"
#include "game/wax/tool_type.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace facet {

class SpreadClient;

class Tool : public engine::Component {
 public:
  /// How far the peeling tool lifts the strip before it comes off, world units from its start.
  static constexpr float PEEL_DISTANCE = 20.0f;
  /// Swab track travel per screen height of finger movement: removing, applying.
  static constexpr float QTIP_REMOVE_GAIN = 80.0f;
  static constexpr float QTIP_APPLY_GAIN = 30.0f;

  // Scene data.
  engine::Transform* transform_Hold = nullptr;
  engine::Transform* transform_Tool = nullptr;
  bool flipAxis = false;
  bool leftRight = false;
  ToolType toolType = ToolType::Wax_Spread;
  engine::Transform* transform_QTipStart = nullptr;
  engine::Transform* transform_QTipEnd = nullptr;
  float heightPerStep_Peel = 0.05f;
  engine::GameObject* hideWhenInactive = nullptr;
  engine::GameObject* bind_QTip = nullptr;
  bool positionAtRightExtreme = false;
  /// The part of a swab that rolls as it moves along its track (its stick and cotton), turning
  /// about its own local x (the swab's length, laid so that a positive turn rolls it towards the
  /// track's end); none: the swab slides.
  engine::Transform* transform_Roll = nullptr;
  /// Radius the swab rolls on: it turns one radian per this distance along the track.
  float rollRadius = 0.6f;

  // State.
  engine::Vec2 inputOffset{0.0f};
  engine::Ref<SpreadClient> client;
  bool flipQTip = false;
  engine::Vec2 lastPos{0.0f};
  bool disabled = true;
  bool peel = false;
  float peelHeight = 0.0f;
  engine::Vec3 peelStart{0.0f};
  bool firstInput = false;

  /// Whether the tool's per-frame work runs (it is switched off while it flies away).
  bool working() const { return working_; }
  bool finishing() const { return finishing_; }

  void Start() override;
  void Update() override;

  void EnableTool(GamePhase gamePhase, SpreadClient* stepClient);
  void DisableTool();

 private:
  void UpdateQTip();
  void UpdateWax();
  /// Sets `disabled`, waits until the pointer is up, then moves the game on.
  engine::Routine Finish();
  void PeelAway();
  /// The peeled strip is off: its hairs and the wax go, and the game moves on.
  void FinishPeel();
  /// Places the hold point where a ray from `origin` along `direction` meets the body.
  void PlaceOnBody(const engine::Vec3& origin, const engine::Vec3& direction);
  void SetToolUp(const engine::Vec3& up);
  /// Turns the rolling part for a move of the hold point from `from` to `to`: by the distance
  /// along the track (towards its end positive) over the roll radius.
  void Roll(const engine::Vec3& from, const engine::Vec3& to);
  void ShowTool(bool shown);

  bool working_ = true;
  bool finishing_ = false;
  bool started_ = false;
};

}  // namespace facet
