#pragma once
// DiamondCamera: the camera controller of the game scene. It frames the whole canvas or the
// section being painted by moving the main camera there in 1.5 s, keeps an input-only camera
// (camera_Raycast) at the framing position so that the tool's rays and projections see a stable
// view, carries the tool along, and blends the main camera towards a close-up pose by the pinch
// zoom level while a section is framed. With the alternate-camera preference a second camera does
// the section move instead.
//
// Framing places the camera on the line through the area's centre along the viewing direction, at
// the distance at which the area's width (and, for a section, also its height) fills the screen.
// Where that would leave part of the area outside the board area (the part of the screen the
// interface leaves free: on a landscape or tablet window, or under a tall interface), the camera
// instead stands where the whole area fits inside the board area with a margin. A change of the
// screen's size (or of the board area) frames the same area again at once.
#include <functional>
#include <vector>

#include "engine/core/instance.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Camera;
}

namespace facet {

class DiamondSection;
class DiamondTexture;
class DiamondTool;

/// Invoked when a framing move arrives.
using CameraCallback = std::function<void()>;

class DiamondCamera : public engine::SceneSingleton<DiamondCamera> {
 public:
  /// Seconds of a framing move.
  static constexpr float kMoveSeconds = 1.5f;
  /// Depth of the screen points the fit measures at.
  static constexpr float kFitDepth = 10.0f;
  /// Zoom change per press of the development keys Y (out) and H (in).
  static constexpr float kKeyZoomStep = 0.1f;

  // --- scene set-up ----------------------------------------------------------------------------
  /// Used only for screen <-> world conversions and input rays.
  engine::Ref<engine::Camera> camera_Raycast;
  /// The camera the canvas is seen and pointed at through: the game camera's ray camera when the
  /// scene has one, else the main camera.
  static engine::Camera* ViewCamera();
  /// Its rotation is the viewing rotation of every framing.
  engine::Ref<engine::Transform> bind_TextureCamera;
  /// The close-up pose of the zoom blend, and the local pose of the alternate camera's section move.
  engine::Ref<engine::Transform> bind_AlternateCamera;
  engine::Ref<engine::Camera> alternateCamera;
  /// The canvas framed at the start and the tool carried along (the scene sets them; a camera on
  /// its own finds the scene's).
  engine::Ref<DiamondTexture> canvas;
  engine::Ref<DiamondTool> tool;
  /// The part of the screen the board is framed into, in pixels from the bottom-left (the HUD's
  /// free area); unset: the whole screen.
  std::function<engine::Rect()> boardArea;
  /// Room kept between a framed area and the board area's edges, as a share of its smaller side.
  static constexpr float kBoardMargin = 0.03f;
  /// Sensitivity of the pinch zoom.
  float zoomPower = 3.0f;
  /// Present on the component; no behaviour reads them.
  float leftBound = 0.0f;
  float rightBound = 0.0f;
  engine::Vec3 center{0.0f};
  float range_Camera = 0.0f;

  // --- run-time state --------------------------------------------------------------------------
  /// Made by Initialize ("Camera_Bind"): the current framing position and the viewing rotation.
  engine::Ref<engine::Transform> bind_MainCamera;
  /// Position of the last section framing.
  engine::Vec3 currentFocusPoint{0.0f};
  /// 0 = the section framing, 1 = the close-up pose.
  float currentZoomLevel = 0.0f;
  bool isMoving = false;
  bool sectionFocus = false;

  /// Called once by the game controller at scene start: frames the canvas at once.
  void Initialize();
  /// Frames the whole canvas; `completion` (whether the picture is done) is not used here.
  void FocusOnTexture(DiamondTexture* texture, bool instantly, CameraCallback callback, bool completion);
  /// Frames one section.
  void FocusOnSection(DiamondSection* section, CameraCallback callback, bool instant);
  /// The position from which the width between the two points fills the screen.
  engine::Vec3 GetPositionFor(const engine::Vec3& worldLeft, const engine::Vec3& worldRight,
                              const engine::Vec3& worldCenter);
  /// The same, also fitting the height between top and bottom; the larger distance wins.
  engine::Vec3 GetPositionFor(const engine::Vec3& worldLeft, const engine::Vec3& worldRight,
                              const engine::Vec3& worldCenter, const engine::Vec3& worldTop,
                              const engine::Vec3& worldBottom);
  /// Changes the zoom level by zoomPower x n_diff, kept within 0..1 (the pinch root is not used).
  void HandleZoom(float n_diff, const engine::Vec3& pos_PinchRoot);

  void Update() override;

  /// The board area, the whole screen when none is set (pixels from the bottom-left).
  engine::Rect BoardArea() const;
  /// Corners of the box a framing must show: a section's tiles, or the whole canvas.
  static std::vector<engine::Vec3> SectionBox(DiamondSection* section);
  static std::vector<engine::Vec3> CanvasBox(DiamondTexture* texture);

 private:
  /// `fitted` when every point seen from there lies inside the board area, else the position
  /// from which they all fit inside it with kBoardMargin to spare.
  engine::Vec3 KeepInBoard(const std::vector<engine::Vec3>& points, const engine::Vec3& fitted);
  /// Frames the last framed section or canvas again, at once, for a new screen size.
  void Refit();
  /// Puts the close-up pose on the ray through the board area's centre (`atBoard`) or back where
  /// the scene set it (on the screen's centre line).
  void AimCloseUp(bool atBoard);
  float HorizontalFit(const engine::Vec3& worldLeft, const engine::Vec3& worldRight);
  engine::Vec3 FitPosition(const engine::Vec3& worldCenter, float distance);
  engine::Transform* RaycastTransform();
  engine::Transform* CamTransform();
  DiamondTool* Tool();

  engine::Ref<engine::Transform> _raycastTransform;
  engine::Ref<engine::Transform> _camTransform;
  /// What the last framing showed, for a new screen size.
  engine::Ref<DiamondSection> framedSection_;
  engine::Ref<DiamondTexture> framedTexture_;
  engine::Vec2 framedScreen_{0.0f};
  engine::Rect framedArea_{};
  engine::Vec3 closeUpHome_{0.0f};
  bool closeUpKept_ = false;
};

}  // namespace facet
