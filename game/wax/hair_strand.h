#pragma once
// HairStrand: one hair on the character's skin, a thin tapering line of six points that leans at
// random. Tied to wax or to a cotton swab it stretches from its root on the skin to where its
// body is carried, and past a distance it snaps out: the root springs free, a puff plays on the
// skin and the character flinches.
#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/template.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

namespace facet {

class SpreadCore;

class HairStrand : public engine::Component {
 public:
  /// Distance from the root at which a hair tied to wax snaps.
  static constexpr float WAX_SNAP_DISTANCE = 7.5f;
  static constexpr int POINT_COUNT = 6;
  /// How far each sideways step of the drawn hair turns towards a fresh random one (0..1).
  static constexpr float CURL_TURN = 0.35f;

  // Scene data.
  engine::LineRenderer* line = nullptr;
  float bindOffset = 0.0f;
  float height = 0.2f;
  bool dontProject = false;
  float stretchDistance = 7.5f;
  engine::Template particle_Snap;

  // State.
  std::array<engine::Vec3, POINT_COUNT> cachedLocalPoints{};
  std::array<engine::Vec3, POINT_COUNT> cachedWorldPoints{};

  engine::Transform& CachedTransform() { return transform(); }
  bool snapped() const { return snapped_; }
  bool tied() const { return static_cast<bool>(tie_); }

  void Start() override;
  /// Lays the strand onto the skin below it (a ray along its down direction).
  void ProjectOntoHost();
  /// Draws the line and caches its points (at start).
  void BuildLine();
  /// Ties the strand to the vertex of `core` nearest to it (`index` is not used: the nearest
  /// vertex always is).
  void BindToMeshVertex(SpreadCore& core, int index);
  /// Ties the strand to vertex `vertex` of `core`, found nearest beforehand.
  void TieToVertex(SpreadCore& core, int vertex);
  /// Ties the strand to an object that carries it (its parent moves it).
  void BindToTransform(engine::Transform* t);

 private:
  engine::Routine FollowVertex(engine::Ref<SpreadCore> core, int vertex);
  engine::Routine FollowCarrier();
  /// Pins line point 0 to the root on the skin, so the hair stretches up to the strand.
  void PinRoot();
  void Snap();

  bool built_ = false;
  bool snapped_ = false;
  engine::RoutineHandle tie_;
};

}  // namespace facet
