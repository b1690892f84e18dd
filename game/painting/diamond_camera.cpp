/*
 * Turns a canvas or a section into a camera position and carries the view and the tool there. A
 * framing measures the distance at which the area fills the screen, lets KeepInBoard replace the
 * result when the area would leave the board area, and then puts the ray camera there at once
 * while the visible camera glides or jumps. What was framed, and on which screen, is remembered so
 * that Update can frame it again after a change. The isMoving flag keeps Update's zoom blend and
 * refit away from a camera that a tween is driving. Initialize must run first, since it makes the
 * pose the blend starts from.
 */
#include "game/painting/diamond_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/painting/camera_fit.h"
#include "game/painting/diamond_tool.h"
#include "game/services/ground/debug_controls.h"

namespace facet {

// The transform is looked up on first use and kept. The result is null as long as no ray camera is
// set, so callers test it.
engine::Transform* DiamondCamera::RaycastTransform() {
  if (!_raycastTransform)
    if (engine::Camera* c = camera_Raycast.Get()) _raycastTransform = &c->transform();
  return _raycastTransform.Get();
}

engine::Transform* DiamondCamera::CamTransform() {
  if (!_camTransform)
    if (engine::Camera* c = engine::Camera::main()) _camTransform = &c->transform();
  return _camTransform.Get();
}

DiamondTool* DiamondCamera::Tool() {
  if (!tool) tool = engine::FindFirstObjectOfType<DiamondTool>(true);
  return tool.Get();
}

void DiamondCamera::Initialize() {
  // The order matters here: the ray camera gets the viewing rotation before the first framing,
  // because FitPosition steps back along that camera's forward direction.
  bind_MainCamera = &engine::GameObject::Create("Camera_Bind")->transform();
  if (engine::Transform* view = bind_TextureCamera.Get()) {
    bind_MainCamera->SetRotation(view->rotation());
    if (engine::Transform* raycast = RaycastTransform()) raycast->SetRotation(view->rotation());
  }
  if (DiamondData::UseAlternateCamera())
    if (engine::Camera* alternate = alternateCamera.Get()) alternate->SetEnabled(true);
  if (!canvas) canvas = engine::FindFirstObjectOfType<DiamondTexture>();
  // A canvas that was not found is passed on as null; FocusOnTexture then only warns and leaves
  // the cameras where they are.
  FocusOnTexture(canvas.Get(), true, nullptr, false);
}

// --- fit -------------------------------------------------------------------------------------------

float DiamondCamera::HorizontalFit(const engine::Vec3& worldLeft, const engine::Vec3& worldRight) {
  // In a perspective view the visible width grows in proportion to depth, so one measurement at
  // kFitDepth is enough. If the screen spans 8 units at depth 10 and the area is 12 wide, the
  // distance is 10 * 12 / 8 = 15. Both screen points lie at the same depth, so the camera's
  // current position cancels out and it need not be moved before measuring. Without a camera or a
  // measurable span the distance is 0.
  engine::Camera* camera = camera_Raycast.Get();
  if (!camera) return 0.0f;
  const engine::Vec2 screen = engine::GetInput().screenSize();
  const engine::Vec3 s0 = camera->ScreenToWorldPoint(engine::Vec3(0.0f, 0.0f, kFitDepth));
  const engine::Vec3 s1 = camera->ScreenToWorldPoint(engine::Vec3(screen.x, 0.0f, kFitDepth));
  const float across = glm::distance(s1, s0);
  return across > 0.0f ? kFitDepth * glm::distance(worldRight, worldLeft) / across : 0.0f;
}

engine::Vec3 DiamondCamera::FitPosition(const engine::Vec3& worldCenter, float distance) {
  engine::Transform* raycast = RaycastTransform();
  const engine::Vec3 forward = raycast ? raycast->forward() : engine::Vec3(0.0f, 0.0f, 1.0f);
  // Stepping back against the viewing direction keeps the centre point in the middle of the screen
  // at any distance.
  return worldCenter - forward * distance;
}

engine::Vec3 DiamondCamera::GetPositionFor(const engine::Vec3& worldLeft, const engine::Vec3& worldRight,
                                           const engine::Vec3& worldCenter) {
  return FitPosition(worldCenter, HorizontalFit(worldLeft, worldRight));
}

engine::Vec3 DiamondCamera::GetPositionFor(const engine::Vec3& worldLeft, const engine::Vec3& worldRight,
                                           const engine::Vec3& worldCenter, const engine::Vec3& worldTop,
                                           const engine::Vec3& worldBottom) {
  const float horizontal = HorizontalFit(worldLeft, worldRight);
  float vertical = 0.0f;
  if (engine::Camera* camera = camera_Raycast.Get()) {
    const engine::Vec2 screen = engine::GetInput().screenSize();
    // The height is measured like the width, between the top and bottom of the screen's middle
    // column. With a width that needs distance 15 and a height of 7 against a visible 14, which
    // needs 5, the larger value 15 is taken so that both fit.
    const engine::Vec3 s2 = camera->ScreenToWorldPoint(engine::Vec3(screen.x * 0.5f, screen.y, kFitDepth));
    const engine::Vec3 s3 = camera->ScreenToWorldPoint(engine::Vec3(screen.x * 0.5f, 0.0f, kFitDepth));
    const float up = glm::distance(s2, s3);
    if (up > 0.0f) vertical = kFitDepth * glm::distance(worldTop, worldBottom) / up;
  }
  return FitPosition(worldCenter, std::max(vertical, horizontal));
}

// --- the board area --------------------------------------------------------------------------------

engine::Rect DiamondCamera::BoardArea() const {
  // The callback is asked anew on each call, so a layout change is noticed without anyone
  // announcing it.
  const engine::Vec2 screen = engine::GetInput().screenSize();
  return boardArea ? boardArea() : engine::Rect{0.0f, 0.0f, screen.x, screen.y};
}

std::vector<engine::Vec3> DiamondCamera::SectionBox(DiamondSection* section) {
  // No corners means nothing to keep inside the board, and KeepInBoard then returns the plain fit
  // unchanged.
  if (!section || section->tiles.empty()) return {};
  engine::Bounds b = section->GetDimensions(section->tileScale);
  // Diamonds stand on the tiles: half a tile of height around their plane.
  b.extents.y = std::max(b.extents.y, section->tileScale * 0.5f);
  return BoxCorners(b.center, b.extents);
}

std::vector<engine::Vec3> DiamondCamera::CanvasBox(DiamondTexture* texture) {
  if (!texture || texture->tiles.empty()) return {};
  engine::Bounds b = texture->GetDimensions(texture->tileScale);
  b.extents.y = std::max(b.extents.y, texture->tileScale * 0.5f);
  return BoxCorners(b.center, b.extents);
}

engine::Vec3 DiamondCamera::KeepInBoard(const std::vector<engine::Vec3>& points, const engine::Vec3& fitted) {
  engine::Camera* camera = camera_Raycast.Get();
  // The lens calculation holds for a perspective view only, so an orthographic camera keeps the
  // plain fit, as does an empty set of points.
  if (!camera || points.empty() || camera->orthographic) return fitted;
  const engine::Vec2 screen = engine::GetInput().screenSize();
  const engine::Rect area = BoardArea();
  // An area of a pixel or less in either direction has no usable room to fit into, so the plain
  // fit stands.
  if (area.width <= 1.0f || area.height <= 1.0f) return fitted;
  CameraLens lens;
  // The viewing rotation of the framing is used rather than whatever the ray camera holds, so that
  // the test and the new position match the pose the visible camera will take.
  lens.rotation = bind_TextureCamera ? bind_TextureCamera->rotation() : camera->transform().rotation();
  lens.fieldOfView = camera->fieldOfView;
  lens.screen = screen;
  lens.nearClip = camera->nearClipPlane;
  // The margin applies only when a new position is needed: a plain fit that just touches the
  // area's edges passes this test and stays.
  if (PointsInsideArea(points, lens, fitted, area)) return fitted;
  // The margin comes from the smaller side and is taken off all four edges. An area of 1000 x 600
  // pixels gives 0.03 * 600 = 18, leaving 964 x 564 for the points.
  const float margin = kBoardMargin * std::min(area.width, area.height);
  const engine::Rect inner{area.x + margin, area.y + margin, area.width - 2.0f * margin, area.height - 2.0f * margin};
  return FitPointsInArea(points, lens, inner);
}

void DiamondCamera::AimCloseUp(bool atBoard) {
  engine::Transform* closeUp = bind_AlternateCamera.Get();
  engine::Camera* camera = camera_Raycast.Get();
  // The offsets below are in the ray camera's own space, so they make sense only while the
  // close-up pose is its direct child.
  if (!closeUp || !camera || closeUp->parent() != &camera->transform()) return;
  // The pose the scene set is stored before the first change. Each later call starts from it, so
  // repeated framings do not add up their shifts.
  if (!closeUpKept_) {
    closeUpHome_ = closeUp->localPosition();
    closeUpKept_ = true;
  }
  engine::Vec3 local = closeUpHome_;
  const engine::Vec2 screen = engine::GetInput().screenSize();
  if (atBoard && screen.x > 0.0f && screen.y > 0.0f && !camera->orthographic) {
    // Along the ray through the board area's centre, as deep as the close-up pose lies.
    const engine::Vec2 c = BoardArea().center();
    // The centre is turned into a share of the half screen, from -1 to 1, and scaled by the half
    // height visible at the pose's depth. With a 60 degree view, a depth of 5 and a centre at 60%
    // of the screen's height, y becomes 0.2 * 0.577 * 5, about 0.58. The x value also needs the
    // aspect ratio, because the field of view is vertical.
    const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    local.x = (2.0f * c.x / screen.x - 1.0f) * tanHalf * (screen.x / screen.y) * closeUpHome_.z;
    local.y = (2.0f * c.y / screen.y - 1.0f) * tanHalf * closeUpHome_.z;
  }
  closeUp->SetLocalPosition(local);
}

void DiamondCamera::Refit() {
  // Both framings set the zoom level to 0, so it is saved here and put back afterwards; otherwise
  // resizing the window would throw the player out of a close-up.
  const float zoom = currentZoomLevel;
  // A section stays remembered after the view has gone back to the canvas, so sectionFocus decides
  // which of the two is framed.
  if (sectionFocus && framedSection_) {
    FocusOnSection(framedSection_.Get(), nullptr, true);
  } else if (framedTexture_) {
    FocusOnTexture(framedTexture_.Get(), true, nullptr, false);
  }
  currentZoomLevel = zoom;
}

// --- framing ---------------------------------------------------------------------------------------

void DiamondCamera::FocusOnTexture(DiamondTexture* texture, bool instantly, CameraCallback callback, bool) {
  engine::log::Info("Focus on texture");
  if (!texture || texture->tiles.empty()) {
    // Nothing to frame; the game flow still goes on.
    engine::log::Warning("The camera has no canvas to frame");
    if (callback) callback();
    return;
  }
  engine::Vec3 left, right, middle;
  texture->GetCameraBinds(left, right, middle);
  const engine::Vec3 pos = KeepInBoard(CanvasBox(texture), GetPositionFor(left, right, middle));
  // Update compares the screen and area with these values. They must be stored with each framing,
  // or the difference would remain and cause a refit every frame.
  framedTexture_ = texture;
  framedScreen_ = engine::GetInput().screenSize();
  framedArea_ = BoardArea();
  currentZoomLevel = 0.0f;
  if (bind_MainCamera) bind_MainCamera->SetPosition(pos);
  // Raised before any tween starts, this keeps Update from refitting or blending during the move.
  // Clearing sectionFocus keeps the blend off for as long as the whole canvas is shown.
  isMoving = true;
  sectionFocus = false;
  // The ray camera jumps to the final position even when the visible one glides, so the tool's
  // projections do not shift during the move.
  if (engine::Transform* raycast = RaycastTransform()) raycast->SetPosition(pos);

  engine::Transform* target = CamTransform();
  if (DiamondData::UseAlternateCamera())
    if (engine::Camera* alternate = alternateCamera.Get()) target = &alternate->transform();
  const engine::Quat view = bind_TextureCamera ? bind_TextureCamera->rotation() : engine::QuatIdentity();
  // An instant framing does not call the callback. A gliding one that finds no camera to move
  // calls it at once, so whoever waits for the arrival is not left waiting.
  if (instantly || !target) {
    if (target) target->SetPositionAndRotation(pos, view);
    isMoving = false;
    if (!instantly && callback) callback();
  } else {
    // Position and rotation run for the same time with the same easing, so one completion handler
    // on the rotation stands for the arrival of both.
    engine::Tweens().Move(target, pos, kMoveSeconds).SetEase(engine::EaseType::InOutQuad);
    engine::Tweens()
        .Rotate(target, view, kMoveSeconds)
        .SetEase(engine::EaseType::InOutQuad)
        .OnComplete([this, callback] {
          if (callback) callback();
          isMoving = false;
        });
  }

  if (DiamondTool* tool = Tool()) {
    // The tool goes to the middle of the area's width and one tile further along z. With left at x
    // = 0, right at x = 10 and a tile scale of 1, that is x = 5 and z + 1.
    const engine::Vec3 p = (left + right) * 0.5f;
    const engine::Vec3 toolTarget(p.x, p.y, p.z + texture->tileScale);
    if (instantly) {
      tool->CachedTransform()->SetPosition(toolTarget);
    } else {
      tool->MoveTo(toolTarget);
    }
  }
}

void DiamondCamera::FocusOnSection(DiamondSection* section, CameraCallback callback, bool instant) {
  // Without a section nothing is changed: the earlier framing and its remembered screen size stay
  // in force.
  if (!section) {
    engine::log::Warning("The camera was asked to frame no section");
    return;
  }
  engine::log::Info("Focus on section: " + section->gameObject().name);
  engine::Vec3 left, right, middle, top, bottom;
  section->GetCameraBinds(left, right, middle, top, bottom);
  const engine::Vec3 pos = KeepInBoard(SectionBox(section), GetPositionFor(left, right, middle, top, bottom));
  // Zooming in closes on the board area's centre, not the screen's.
  AimCloseUp(static_cast<bool>(boardArea));
  framedSection_ = section;
  framedScreen_ = engine::GetInput().screenSize();
  framedArea_ = BoardArea();
  if (bind_MainCamera) bind_MainCamera->SetPosition(pos);
  currentFocusPoint = pos;
  currentZoomLevel = 0.0f;
  isMoving = true;
  sectionFocus = true;
  // A close-up pose that hangs under the ray camera moves along with it, so the zoom blend aims at
  // the new section.
  if (engine::Transform* raycast = RaycastTransform()) raycast->SetPosition(pos);

  engine::Transform* cam = CamTransform();
  // Only the position is set here; the rotation follows from the blend in Update, which may run
  // again because isMoving is cleared. The tool is left where it is, which suits a refit while
  // painting.
  if (instant) {
    if (cam) cam->SetPosition(pos);
    isMoving = false;
    return;
  }
  engine::Camera* alternate = alternateCamera.Get();
  // The second camera moves in local space to the close-up's local pose, while the main camera
  // gets its place from the blend in Update once the move is over.
  if (DiamondData::UseAlternateCamera() && alternate && bind_AlternateCamera) {
    engine::Transform& t = alternate->transform();
    engine::Tweens().MoveLocal(&t, bind_AlternateCamera->localPosition(), kMoveSeconds).SetEase(engine::EaseType::InOutQuad);
    engine::Tweens()
        .RotateLocal(&t, bind_AlternateCamera->localRotation(), kMoveSeconds)
        .SetEase(engine::EaseType::InOutQuad)
        .OnComplete([this, callback] {
          isMoving = false;
          if (callback) callback();
        });
  } else if (cam) {
    const engine::Quat view = bind_MainCamera ? bind_MainCamera->rotation() : cam->rotation();
    engine::Tweens().Rotate(cam, view, kMoveSeconds).SetEase(engine::EaseType::InOutQuad);
    engine::Tweens()
        .Move(cam, pos, kMoveSeconds)
        .SetEase(engine::EaseType::InOutQuad)
        .OnComplete([this] { isMoving = false; });
  } else {
    isMoving = false;
  }

  if (DiamondTool* tool = Tool()) {
    const engine::Vec3 p = (left + right) * 0.5f;
    engine::Vec3 toolTarget;
    if (DiamondData::HasShownTutorial()) {
      toolTarget = engine::Vec3(p.x, p.y, p.z + section->tileScale);
    } else {
      const engine::Vec3 c = section->GetDimensions(section->tileScale).center;
      // Until the tutorial has been shown the tool heads for the section's centre and keeps its
      // own height, so it moves only across the board.
      toolTarget = engine::Vec3(c.x, tool->CachedTransform()->position().y, c.z);
    }
    tool->MoveTo(toolTarget);
    // The tool ignores held pointers and does not pull its cursor into the section until the next
    // press, so a finger still down does not disturb the move.
    tool->firstInput = true;
  }
}

// --- zoom ------------------------------------------------------------------------------------------

void DiamondCamera::HandleZoom(float n_diff, const engine::Vec3&) {
  // One key press changes the level by 3.0 * 0.1 = 0.3 at the default power, so from 0 the fourth
  // press reaches 1 and the clamp cuts off the rest. The level also changes while the canvas is
  // framed, but it shows only with a section in focus and the next framing resets it.
  currentZoomLevel = glm::clamp(currentZoomLevel + zoomPower * n_diff, 0.0f, 1.0f);
}

void DiamondCamera::Update() {
  // A new window size frames the same area again, once a running move has arrived.
  if (!isMoving && (framedSection_ || framedTexture_) &&
      (engine::GetInput().screenSize() != framedScreen_ || (boardArea && BoardArea() != framedArea_)))
    Refit();
  // The main camera's pose is rebuilt from the level each frame, so a zoom change needs no tween
  // of its own. During a move this would overwrite what the tween sets.
  if (!isMoving && sectionFocus && bind_MainCamera && bind_AlternateCamera)
    if (engine::Transform* cam = CamTransform()) {
      const engine::Vec3 p = glm::mix(bind_MainCamera->position(), bind_AlternateCamera->position(), currentZoomLevel);
      const engine::Quat a = bind_MainCamera->rotation();
      engine::Quat b = bind_AlternateCamera->rotation();
      if (glm::dot(a, b) < 0.0f) b = -b;  // the shorter way round
      // A quaternion and its negative mean the same rotation, so after the sign flip a weighted
      // sum turns the shorter way. The sum is shorter than unit length between the ends and has to
      // be normalized before it is a rotation again.
      const engine::Quat q = glm::normalize(a * (1.0f - currentZoomLevel) + b * currentZoomLevel);
      cam->SetPositionAndRotation(p, q);
    }
  const engine::Input& input = engine::GetInput();
  if (DebugControls::Enabled()) {
    if (input.GetKeyDown(engine::Key::Y)) HandleZoom(-kKeyZoomStep, engine::Vec3(0.0f));
    if (input.GetKeyDown(engine::Key::H)) HandleZoom(kKeyZoomStep, engine::Vec3(0.0f));
  }
  // The player's zoom keys.
  if (input.GetKeyDown(engine::Key::Plus)) HandleZoom(kKeyZoomStep, engine::Vec3(0.0f));
  if (input.GetKeyDown(engine::Key::Minus)) HandleZoom(-kKeyZoomStep, engine::Vec3(0.0f));
}

engine::Camera* DiamondCamera::ViewCamera() {
  // Callers get a usable camera in scenes without this controller too, though the result is null
  // when there is no main camera either.
  if (DiamondCamera* camera = Instance())
    if (engine::Camera* rays = camera->camera_Raycast.Get()) return rays;
  return engine::Camera::main();
}

}  // namespace facet
