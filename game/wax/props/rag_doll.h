#pragma once
// RagDoll: lets its object's animation run for a random 1 to 4 seconds from start, then stops the
// Animator on the object and hands its limbs to physics: each limb is a stick from its bone's
// pivot to its tip, each joined at its pivot to the limb it hangs from, and the whole figure falls
// limp under the world's gravity and comes to rest on the floor.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/physics/stick_body.h"

namespace facet {

class RagDoll : public engine::Component {
 public:
  static constexpr float kMinSeconds = 1.0f;
  static constexpr float kMaxSeconds = 4.0f;

  /// One limb: the bone that carries it (its pivot is the limb's start), the tip in the bone's
  /// own space, the limb it hangs from (-1 for the body's root) and its thickness.
  struct Limb {
    engine::Ref<engine::Transform> bone;
    engine::Vec3 localTip{0.0f, 1.0f, 0.0f};
    int parent = -1;
    float radius = 0.1f;
  };

  // Scene data.
  std::vector<Limb> limbs;
  /// World height of the floor the figure lands on.
  float floorY = 0.0f;
  /// The nudge (world units per second) the root limb's tip gets when the figure goes limp, so
  /// that a figure standing balanced still falls.
  engine::Vec3 push{1.2f, 0.0f, 0.0f};

  void Start() override;
  void Update() override;

  /// The time picked at start, seconds (0 before).
  float delay() const { return delay_; }
  /// Whether the animation has been stopped (the limbs are limp).
  bool stopped() const { return stopped_; }
  /// Whether the limp figure has come to rest.
  bool resting() const { return resting_; }
  /// Goes limp at once (the delay's end does it otherwise).
  void GoLimp();
  /// The solver behind the limp limbs (null before), and each limb's start and tip point in it.
  const engine::StickBody* body() const { return body_.get(); }
  int StartPoint(size_t limb) const { return joints_[limb].start; }
  int TipPoint(size_t limb) const { return joints_[limb].tip; }

 private:
  struct Joint {
    int start = -1, tip = -1, side = -1;  ///< points; `side` fixes the limb's turn about its axis
    engine::Vec3 restDirection{0.0f}, restSide{0.0f};
    engine::Quat restRotation = engine::QuatIdentity();
  };
  engine::Routine StopLater();
  void PoseBones();
  int PointNear(const engine::Vec3& at, float radius);

  float delay_ = 0.0f;
  bool stopped_ = false;
  bool resting_ = false;
  float restSeconds_ = 0.0f;
  std::unique_ptr<engine::StickBody> body_;
  std::vector<Joint> joints_;
};

}  // namespace facet
