#pragma once
// PictureFrame: fits a picture into a frame, at once (SnapPicture) or gliding in along a curve
// over `duration` seconds (InsertPicture). Fitting turns the frame's body by 90 degrees about its
// own forward axis for a picture that is not wider than tall (every such fit turns it again), and
// sizes and places targetTransform, the pose a fitted picture takes.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/render/curves.h"

namespace facet {

class PictureFrame : public engine::Component {
 public:
  /// Where a fitted picture goes (not a child of `frame`, so that it stays upright).
  engine::Ref<engine::Transform> targetTransform;
  /// The frame's body.
  engine::Ref<engine::Transform> frame;
  /// Fraction of the frame's width left free around the picture.
  float margin = 0.1f;
  /// The frame's size in world units (x the long side).
  engine::Vec2 frameSize{1.0f, 1.0f};
  /// Length of an insertion, seconds.
  float duration = 1.0f;
  /// Progress of an insertion (0..1) over its normalised time (0..1).
  engine::FloatCurve animationCurve = engine::FloatCurve::Linear(0.0f, 1.0f);
  /// The picture of TestInsert and TestSnap, and its size in pixels.
  engine::Ref<engine::Transform> pictureTransform;
  engine::Vec2 pictureSize{1.0f, 1.0f};

  void Awake() override;

  /// Fits, then glides the picture from where it is to the target's pose (a routine of this
  /// component). It ends at the last blended pose, without a final snap.
  engine::RoutineHandle InsertPicture(engine::Vec2 size, engine::Transform* picture);
  /// Fits, then puts the picture at the target's position and rotation and multiplies its scale
  /// by the target's x scale.
  void SnapPicture(engine::Vec2 size, engine::Transform* picture);
  /// InsertPicture and SnapPicture with pictureSize and pictureTransform.
  engine::RoutineHandle TestInsert();
  void TestSnap();

 private:
  void Fit(engine::Vec2 size);
  engine::Routine Insert(engine::Ref<engine::Transform> picture);

  /// targetTransform's scale when the frame woke: each fit sizes the target from it, so that
  /// fits do not compound.
  engine::Vec3 targetRestScale_{1.0f};
};

}  // namespace facet
