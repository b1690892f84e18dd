#pragma once
// DiamondFinishedView: the finished painting as a diamond mosaic, in the game scene.
//
// After the celebration of a finished level a "View" button pops up beside the next-level button.
// It opens the view: the HUD fades, the canvas sinks out of sight and the mosaic
// (DiamondCompletedPainting) grows one diamond per frame where the canvas lay, in front of the
// camera. Dragging turns the mosaic a little, the wheel or a pinch zooms, "Skip" finishes the
// growth at once, and "Done" or the back key brings the canvas and the level's end back. A
// finished level opened from the gallery (RequestView) goes straight into the view, and "Done"
// goes back to the gallery.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/instance.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/image/picture.h"
#include "engine/tween/tween.h"
#include "game/gallery/share_folder.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace facet {

class DiamondCompletedPainting;
class TimelapseExport;

class DiamondFinishedView : public engine::SceneSingleton<DiamondFinishedView> {
 public:
  // --- designer values ---------------------------------------------------------------------------
  /// Seconds of the canvas sinking away and coming back.
  static constexpr float kMakeWaySeconds = 0.6f;
  /// How far the canvas sinks (world units, away from the camera).
  static constexpr float kMakeWayDrop = 4.0f;
  /// Height of the mosaic above the canvas plane (world units).
  static constexpr float kMosaicLift = 0.1f;
  /// Largest turn of the mosaic by dragging, each way, in degrees; and degrees per screen width.
  static constexpr float kMaxTurnDegrees = 30.0f;
  static constexpr float kTurnPerScreen = 90.0f;
  /// Zoom range (1: the framing of the whole picture) and sensitivity per screen width of pinch.
  static constexpr float kMinZoom = 1.0f;
  static constexpr float kMaxZoom = 4.0f;
  static constexpr float kPinchPower = 3.0f;
  /// Zoom factor per wheel notch when the platform reports the wheel as scrolling.
  static constexpr float kWheelStep = 1.12f;
  /// The View button pops like the next-level button: after this delay, over this long.
  static constexpr float kButtonDelay = 1.0f;
  static constexpr float kButtonPopSeconds = 0.5f;
  static constexpr float kHudFadeSeconds = 0.3f;
  /// Seconds a message stays on screen.
  static constexpr float kMessageSeconds = 4.0f;

  // --- scene references --------------------------------------------------------------------------
  engine::Ref<engine::Button> button_View;
  engine::Ref<engine::Button> button_Done;
  engine::Ref<engine::Button> button_Skip;
  /// The view's own controls, shown while it is open.
  engine::Ref<engine::GameObject> panel_View;
  /// The HUD's controls, faded out while the view is open.
  engine::Ref<engine::CanvasGroup> group_Hud;
  /// The two ways to share the painting, and the time-lapse's progress bar with its Cancel button
  /// on their panel.
  engine::Ref<engine::Button> button_SharePicture;
  engine::Ref<engine::Button> button_ShareTimelapse;
  engine::Ref<engine::GameObject> panel_ExportProgress;
  engine::Ref<engine::Image> image_ExportProgress;
  engine::Ref<engine::Text> text_ExportProgress;
  engine::Ref<engine::Button> button_CancelExport;
  /// A line of text for the player (where a file went, what went wrong), on its panel.
  engine::Ref<engine::GameObject> panel_Message;
  engine::Ref<engine::Text> text_Message;

  // --- the gallery's entry -----------------------------------------------------------------------
  /// Asks the next game scene to show the level with id `levelID` (a catalogue level or an own
  /// picture) as a finished painting instead of starting it again.
  static void RequestView(const std::string& levelID);
  /// True once, when the game scene starting `levelID` should show it as a finished painting.
  static bool TakeViewRequest(const std::string& levelID);

  // --- operation ---------------------------------------------------------------------------------
  /// Opens the view over the finished canvas. `fromGallery`: "Done" returns to the gallery.
  void Open(bool fromGallery);
  /// Closes it: the mosaic goes, the canvas and the level's end come back (or the gallery loads).
  void Close();
  /// Places the rest of the mosaic at once.
  void SkipGrowth();
  /// The view is open (also during the frame in which it closed, so that the back key that closed
  /// it is not taken by the HUD too).
  bool IsOpen() const;
  bool OpenedFromGallery() const { return fromGallery_; }
  /// The mosaic of the open view, or null.
  DiamondCompletedPainting* Mosaic() const;
  /// Current zoom factor and turn (degrees about the screen's vertical and horizontal axes).
  float zoom() const { return zoom_; }
  engine::Vec2 turn() const { return turn_; }
  /// Writes the share picture of the painting (1080 x 1080 PNG) into the pictures' ShareFolder
  /// and tells the player where it is: the whole mosaic as the renderer draws it, seen
  /// square on with a thin margin (a growing mosaic is finished first, and the picture taken once
  /// it stands and the canvas has made way). Where nothing can render pictures, the painting is
  /// drawn flat instead.
  void SharePicture();
  /// Fraction of the share picture's width left as margin on each side.
  static constexpr float kShareMargin = 0.04f;
  /// Field of view of the share picture's camera, in degrees: narrow, so that the grid keeps
  /// nearly square cells.
  static constexpr float kShareFieldOfView = 20.0f;
  /// Writes the time-lapse of the painting into the videos' ShareFolder on a worker thread;
  /// the progress bar follows it and a message tells where it went (or what went wrong).
  void ShareTimelapse();
  /// Stops the time-lapse being written: its worker ends, the unfinished file is removed and the
  /// player is told.
  void CancelTimelapse();
  /// The export in progress or last run (null before the first).
  const TimelapseExport* timelapseExport() const { return export_.get(); }
  /// The file a share of `kind` writes (in ShareFolder), named after the level, `what` it is and the time.
  static std::filesystem::path ShareFile(ShareKind kind, const std::string& levelID, const std::string& what,
                                         const std::string& extension);
  /// Shows a line of text for kMessageSeconds.
  void ShowMessage(const std::string& text);

  DiamondFinishedView();
  ~DiamondFinishedView() override;

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void WatchForLevelEnd();
  void FollowExport();
  void ShowExportProgress(float progress);
  void TakeSharePicture();
  void HandleInput();
  void ApplyCameraAndTurn();
  void ShowViewButton(bool shown);
  void SetCanvasShown(bool shown);
  void FadeHud(bool shown);
  void SetToolMarkerShown(bool shown);

  bool open_ = false;
  bool fromGallery_ = false;
  bool sawCelebration_ = false;
  int64_t closedFrame_ = -1;
  engine::Ref<engine::GameObject> mosaic_;
  engine::PicturePtr picture_;
  // Camera framing saved when the view opened: pose, and the point on the mosaic plane it looks at.
  engine::Vec3 savedCameraPosition_{0.0f};
  engine::Quat savedCameraRotation_{1, 0, 0, 0};
  engine::Vec3 pivot_{0.0f};
  float baseDistance_ = 1.0f;
  float zoom_ = 1.0f;
  engine::Vec2 turn_{0.0f};
  bool dragging_ = false;
  engine::Vec2 lastPointer_{0.0f};
  bool pinching_ = false;
  float lastPinchDistance_ = 0.0f;
  engine::TweenHandle messageTween_;
  std::unique_ptr<TimelapseExport> export_;
  bool exportReported_ = true;
  bool picturePending_ = false;
};

}  // namespace facet
