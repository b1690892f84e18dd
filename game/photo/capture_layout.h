#pragma once
// CaptureLayout: places the photo capture screen for the window's shape. An upright window keeps
// the phone layout (the live picture above, the row of the live square and the drill board below
// it, the photo strip and the shutter at the foot), the row shrinking when a banner lifts the foot
// into it. A landscape window puts the live picture and
// the strip in a left column, the frame's top under the header, and the 3D row in the right part,
// moved and sized so that it fits there. On every shape the captions stand over the two pieces, wherever the banner leaves the
// interface. It follows the window when it is resized.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Camera;
}

namespace facet {

class CaptureLayout : public engine::Component {
 public:
  /// Width over height above which the landscape layout is used.
  static constexpr float kLandscapeAspect = 1.15f;

  engine::Ref<engine::Camera> camera;
  /// The 3D row: its root, and the half sizes of the rectangle its pieces cover around it (in its
  /// own plane, facing the camera).
  engine::Ref<engine::Transform> row;
  engine::Vec2 rowHalfSize{1.0f};
  /// The live square's and the drill board's centres and half sides, in the row's space (their
  /// captions go over them).
  engine::Vec3 liveCentre{0.0f}, boardCentre{0.0f};
  float liveHalfSide = 0.5f, boardHalfSide = 0.5f;
  engine::Ref<engine::RectTransform> liveFrame, strip, liveLabel, boardLabel;
  /// The header's pieces (the Back button, the title): in landscape the live frame's top stays
  /// under the lowest of them.
  std::vector<engine::Ref<engine::RectTransform>> header;
  /// The footer's pieces (the shutter, the Photos button): the row stays above the highest of them.
  std::vector<engine::Ref<engine::RectTransform>> footer;

  /// Lays the screen out for the current window now (Update does it when the window changes).
  void Apply();
  void Update() override;

 private:
  struct Anchors {
    engine::Ref<engine::RectTransform> rect;
    engine::Vec2 min{0.0f}, max{1.0f};
  };
  void Remember();
  /// The corners of the row's rectangle around `centre`.
  std::vector<engine::Vec3> RowCorners(const engine::Vec3& centre) const;
  /// Whether the row, where it stands, is seen inside `area` (screen pixels).
  bool RowInside(const engine::Rect& area) const;
  /// Moves the row so that it is seen as large as fits inside `area`, the camera staying put.
  void FitRow(const engine::Rect& area);
  void PlaceCaptions();
  /// Places `caption` over the piece at `centre`, as wide as the piece or its words on one line
  /// (`leastHalfWidth`, a share of the screen's width each side, for a caption without words) and
  /// starting no further left than `leftmost` (screen pixels); answers its right edge in pixels.
  float PlaceCaption(engine::RectTransform* caption, const engine::Vec3& centre, float halfSide, float leastHalfWidth,
                     float leftmost);

  bool remembered_ = false;
  engine::Vec2 laidOutFor_{0.0f};
  engine::Rect captionsFor_{};
  engine::Vec3 rowHome_{0.0f};
  std::vector<Anchors> phone_;
};

}  // namespace facet
