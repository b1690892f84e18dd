/*
 * Swaps the level's canvas for a mosaic of its finished picture that the player can turn and zoom,
 * and saves it as a still picture or a time-lapse. Open stores the camera's framing and builds the
 * mosaic, Update applies input to it every frame, and Close puts the scene back or returns to the
 * gallery. Pictures and videos take more than one frame, so the share methods only start them;
 * Update finishes them, even after the view has closed.
 */
#include "game/gallery/diamond_finished_view.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/i18n/translate.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/offscreen.h"
#include "engine/storage/user_folders.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/flow/diamond_game_manager.h"
#include "game/gallery/diamond_completed_painting.h"
#include "game/gallery/share_picture.h"
#include "game/gallery/gem_sprites.h"
#include "game/gallery/timelapse_export.h"
#include "game/gallery/timelapse_script.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_texture.h"
#include "game/painting/diamond_tool.h"
#include "game/services/vexa.h"

namespace facet {
namespace {

/// The id of the level the next game scene is to show as a finished painting.
std::optional<std::string>& PendingViewRequest() {
  // A static outlives the scene that made the request, so the next game scene can still read it.
  static std::optional<std::string> request;
  return request;
}

// Looked up anew on each call and null without a game manager, so callers test the result.
DiamondTexture* SceneCanvas() {
  DiamondGameManager* game = DiamondGameManager::Instance();
  return game ? game->Texture() : nullptr;
}

// Without a runtime the count is 0.
int64_t FrameCount() {
  engine::Runtime* rt = engine::Runtime::Current();
  return rt ? rt->time().frameCount : 0;
}

}  // namespace

void DiamondFinishedView::RequestView(const std::string& levelID) { PendingViewRequest() = levelID; }

// Uses up the request whether or not it matches: a request for level A is dropped when level B
// asks, so it cannot open A at some later load.
bool DiamondFinishedView::TakeViewRequest(const std::string& levelID) {
  std::optional<std::string>& request = PendingViewRequest();
  const bool match = request && *request == levelID;
  request.reset();
  return match;
}

// Still true for the rest of the frame in which Close ran, so code that runs later in that frame
// does not act on the same key press as if the view had been closed before it.
bool DiamondFinishedView::IsOpen() const { return open_ || closedFrame_ == FrameCount(); }

// Null before the first Open and again once Close has reset the reference, even while the old
// mosaic is still shrinking.
DiamondCompletedPainting* DiamondFinishedView::Mosaic() const {
  engine::GameObject* o = mosaic_.Get();
  return o ? o->GetComponent<DiamondCompletedPainting>() : nullptr;
}

DiamondFinishedView::DiamondFinishedView() = default;
// Destroying export_ needs the complete TimelapseExport type, which is included here.
DiamondFinishedView::~DiamondFinishedView() = default;

void DiamondFinishedView::Start() {
  // A message whose timer is already running was shown before Start and is left to finish.
  if (engine::GameObject* message = panel_Message.Get(); message && !messageTween_.IsPlaying()) message->SetActive(false);
  if (engine::GameObject* progress = panel_ExportProgress.Get()) progress->SetActive(false);
  if (open_) return;  // opened by the controller's scene start, before this one ran
  if (engine::GameObject* panel = panel_View.Get()) panel->SetActive(false);
  ShowViewButton(false);
}

// A gesture cut short here must not go on from an old pointer position or finger distance when the
// component is enabled again.
void DiamondFinishedView::OnDisable() {
  dragging_ = false;
  pinching_ = false;
}

// The export and the pending picture come before the test of open_, so closing the view does not
// strand them. Input is read before the camera and the mosaic are placed, so a drag shows in the
// same frame.
void DiamondFinishedView::Update() {
  FollowExport();
  if (picturePending_) {
    // Taken once the mosaic stands whole and the canvas has sunk out of the way.
    DiamondCompletedPainting* mosaic = Mosaic();
    DiamondTexture* canvas = SceneCanvas();
    // The tiles' object is set inactive when the sinking tween of SetCanvasShown ends, which makes
    // it the sign that the canvas is out of sight.
    const bool canvasGone = !canvas || !canvas->tilesParent || !canvas->tilesParent->gameObject().activeSelf();
    // Without a mosaic there is nothing to wait for, and the picture is then drawn flat from its
    // pixels.
    if (!mosaic || (!mosaic->IsGrowing() && canvasGone)) TakeSharePicture();
  }
  if (!open_) {
    WatchForLevelEnd();
    return;
  }
  // The Vexa layer gets the key first; the view closes only if the layer is absent or did not use
  // it.
  if (engine::GetInput().GetKeyDown(engine::Key::Escape)) {
    VexaManager* layer = VexaManager::Find();
    if (!layer || !layer->OnBackPressed()) {
      Close();
      return;
    }
  }
  HandleInput();
  ApplyCameraAndTurn();
  DiamondCompletedPainting* mosaic = Mosaic();
  if (engine::Button* skip = button_Skip.Get()) skip->gameObject().SetActive(mosaic && mosaic->IsGrowing());
}

// --- the level's end -------------------------------------------------------------------------------

void DiamondFinishedView::WatchForLevelEnd() {
  // The View button goes with the next-level button (its pop, its shrink, its hiding), but only
  // for a picture that was finished: a skipped level shows the next-level button too.
  DiamondGameManager* game = DiamondGameManager::Instance();
  DiamondUI* hud = DiamondUI::Instance();
  engine::Button* next = hud ? hud->button_NextLevel.Get() : nullptr;
  const bool finished = game && game->GetGameState() == DiamondGameState::Celebration;
  const bool shown = finished && next && next->gameObject().activeSelf();
  engine::Button* view = button_View.Get();
  if (!view) return;
  if (view->gameObject().activeSelf() != shown) view->gameObject().SetActive(shown);
  // Copied every frame so that the View button follows the next-level button's scale animation.
  if (shown) view->transform().SetLocalScale(next->transform().localScale());
}

void DiamondFinishedView::ShowViewButton(bool shown) {
  if (engine::Button* view = button_View.Get()) view->gameObject().SetActive(shown);
}

// --- opening and closing ---------------------------------------------------------------------------

void DiamondFinishedView::Open(bool fromGallery) {
  // A second call would store the already moved camera as the framing to return to, and build a
  // second mosaic.
  if (open_) return;
  DiamondTexture* canvas = SceneCanvas();
  engine::Camera* camera = engine::Camera::main();
  // Checked before anything is changed, so a refusal leaves the scene and open_ as they were.
  if (!canvas || !canvas->texture_Input || canvas->texture_Input->Empty() || !camera) {
    engine::log::Warning("The finished painting cannot be shown: there is no finished canvas");
    return;
  }
  open_ = true;
  fromGallery_ = fromGallery;
  // Close leaves this set, so a picture still pending at that time can be taken.
  picture_ = canvas->texture_Input;
  ShowViewButton(false);
  FadeHud(false);
  if (engine::GameObject* panel = panel_View.Get()) panel->SetActive(true);

  // The framing the view starts from, and the point on the mosaic's plane it looks at.
  engine::Transform& cam = camera->transform();
  savedCameraPosition_ = cam.position();
  savedCameraRotation_ = cam.rotation();
  const float plane = canvas->tilesYPosition + kMosaicLift;
  const engine::Vec3 forward = cam.forward();
  // Distance along the view ray to the mosaic's plane: from height 20 to a plane at 1, looking
  // straight down, (1 - 20) / -1 = 19. A nearly level view would divide by almost zero, so it
  // takes 10.
  const float t = std::abs(forward.y) > 1e-4f ? (plane - savedCameraPosition_.y) / forward.y : 10.0f;
  // The lower bound keeps the pivot in front of the camera even if the plane lies behind it.
  pivot_ = savedCameraPosition_ + forward * std::max(t, 0.5f);
  baseDistance_ = glm::distance(savedCameraPosition_, pivot_);
  zoom_ = 1.0f;
  turn_ = engine::Vec2(0.0f);
  dragging_ = false;
  pinching_ = false;

  SetCanvasShown(false);
  SetToolMarkerShown(false);

  engine::GameObject* mosaic = engine::GameObject::Create("Finished Painting");
  mosaic->transform().SetPosition(engine::Vec3(0.0f, plane, 0.0f));
  // Scaling the parent sets the spacing of the diamonds to the canvas's tile size.
  mosaic->transform().SetLocalScale(engine::Vec3(canvas->tileScale));
  auto* painting = mosaic->AddComponent<DiamondCompletedPainting>();
  // Cancels the parent's scale for the models: with tileScale 0.5 each copy is scaled by 1 / 0.5 =
  // 2 and then by 0.5, so it keeps its size. It must be set before PopulateTiles, which places the
  // first diamond before it returns.
  painting->templateSpacing = canvas->tileScale;
  mosaic_ = mosaic;
  painting->PopulateTiles(picture_);
  engine::log::Info("Showing the finished painting of " + canvas->GetLevelID());
}

void DiamondFinishedView::Close() {
  if (!open_) return;
  // Cleared first, so that Update no longer places the camera and cannot overwrite the tween that
  // moves it back.
  open_ = false;
  closedFrame_ = FrameCount();
  dragging_ = false;
  pinching_ = false;
  if (DiamondTexture* canvas = SceneCanvas()) engine::log::Info("Closing the finished painting of " + canvas->GetLevelID());
  // Opened from the gallery, the view leaves the scene altogether, so there is nothing to restore.
  if (fromGallery_) {
    if (DiamondUI* hud = DiamondUI::Instance()) hud->BackToGallery();
    return;
  }
  if (engine::GameObject* panel = panel_View.Get()) panel->SetActive(false);
  if (engine::GameObject* mosaic = mosaic_.Get()) {
    engine::Tweens().KillTweensOf(&mosaic->transform());
    // The callback holds its own reference because mosaic_ is reset below, while the object is
    // still shrinking.
    engine::Ref<engine::GameObject> ref(mosaic);
    engine::Tweens()
        .Scale(&mosaic->transform(), engine::Vec3(0.0f), kMakeWaySeconds * 0.5f)
        .SetEase(engine::EaseType::InQuad)
        .OnComplete([ref] {
          if (engine::GameObject* o = ref.Get()) engine::GameObject::Destroy(o);
        });
  }
  mosaic_.Reset();
  if (engine::Camera* camera = engine::Camera::main()) {
    engine::Transform* cam = &camera->transform();
    engine::Tweens().KillTweensOf(cam);
    engine::Tweens().Move(cam, savedCameraPosition_, kMakeWaySeconds).SetEase(engine::EaseType::InOutQuad);
    // Only the position needs a tween: while the view is open the rotation is held at the saved
    // one, so setting it makes no visible jump.
    cam->SetRotation(savedCameraRotation_);
  }
  SetCanvasShown(true);
  SetToolMarkerShown(true);
  FadeHud(true);
}

void DiamondFinishedView::SetToolMarkerShown(bool shown) {
  // The tool's hold point marks a place on the canvas, which is out of sight meanwhile.
  DiamondGameManager* game = DiamondGameManager::Instance();
  DiamondTool* tool = game ? game->Tool() : nullptr;
  if (engine::Transform* hold = tool ? tool->transform_Hold.Get() : nullptr) hold->gameObject().SetActive(shown);
}

void DiamondFinishedView::SkipGrowth() {
  if (DiamondCompletedPainting* mosaic = Mosaic()) mosaic->FinishGrowth();
}

void DiamondFinishedView::SetCanvasShown(bool shown) {
  DiamondTexture* canvas = SceneCanvas();
  if (!canvas) return;
  // The canvas's background, its tiles (with their diamonds) and its sections sink together; once
  // out of sight they stop drawing, so that the mosaic has the renderer to itself.
  engine::Transform* parts[] = {&canvas->transform(), canvas->tilesParent.Get(), canvas->sectionsParent.Get()};
  auto* background = canvas->gameObject().GetComponent<engine::MeshRenderer>();
  // Both moves go to fixed heights, 0 when shown and -kMakeWayDrop when hidden, so a move
  // interrupted halfway adds no drift.
  const engine::Vec3 drop(0.0f, -kMakeWayDrop, 0.0f);
  for (engine::Transform* part : parts) {
    if (!part) continue;
    // Ends a move still under way, so that two tweens do not pull the same part in opposite
    // directions.
    engine::Tweens().KillTweensOf(part);
    // The canvas object carries the DiamondTexture itself, so it stays active and only its
    // renderer is switched off.
    const bool isCanvasObject = part == &canvas->transform();
    if (shown) {
      // Active before it rises, so that the way up can be seen.
      if (!isCanvasObject) part->gameObject().SetActive(true);
      engine::Tweens().Move(part, engine::Vec3(part->position().x, 0.0f, part->position().z), kMakeWaySeconds)
          .SetEase(engine::EaseType::OutQuad);
    } else {
      engine::Ref<engine::Transform> ref(part);
      engine::Tweens()
          .Move(part, engine::Vec3(part->position().x, 0.0f, part->position().z) + drop, kMakeWaySeconds)
          .SetEase(engine::EaseType::InQuad)
          .OnComplete([ref, isCanvasObject] {
            if (engine::Transform* t = ref.Get(); t && !isCanvasObject) t->gameObject().SetActive(false);
          });
    }
  }
  if (background) {
    if (shown) {
      background->SetEnabled(true);
    } else {
      engine::Ref<engine::MeshRenderer> ref(background);
      engine::Tweens().TweenFloat(ref, [] { return 0.0f; }, [](float) {}, 1.0f, kMakeWaySeconds).OnComplete([ref] {
        if (engine::MeshRenderer* r = ref.Get()) r->SetEnabled(false);
      });
    }
  }
}

void DiamondFinishedView::FadeHud(bool shown) {
  engine::CanvasGroup* group = group_Hud.Get();
  if (!group) return;
  // Input is switched at once and not at the end of the fade, so a HUD that is fading out takes no
  // more taps.
  group->interactable = shown;
  group->blocksRaycasts = shown;
  engine::Ref<engine::CanvasGroup> ref(group);
  engine::Tweens().KillTweensOf(group);
  engine::Tweens()
      .TweenFloat(ref, [](engine::CanvasGroup& g) { return g.alpha(); },
                  [](engine::CanvasGroup& g, float a) { g.SetAlpha(a); }, shown ? 1.0f : 0.0f, kHudFadeSeconds)
      .SetEase(engine::EaseType::OutQuad);
}

// --- turning and zooming ---------------------------------------------------------------------------

void DiamondFinishedView::HandleInput() {
  const engine::Input& input = engine::GetInput();
  // Drags and pinches are measured in screen widths, which makes them independent of resolution;
  // the lower bound avoids a division by zero.
  const float screenWidth = std::max(1.0f, input.screenSize().x);
  if (input.touchCount() >= 2) {
    // A pinch (the desktop front end reports the wheel and touchpad pinches as one too).
    dragging_ = false;
    const float d = glm::distance(input.GetTouch(0).position, input.GetTouch(1).position);
    // The exponential makes zooming reversible: spreading the fingers by a tenth of the screen
    // multiplies by exp(0.1 * kPinchPower), and closing them by as much divides by it. The first
    // frame of a pinch only records the distance.
    if (pinching_) zoom_ *= std::exp((d - lastPinchDistance_) / screenWidth * kPinchPower);
    pinching_ = true;
    lastPinchDistance_ = d;
  } else {
    // dragging_ stays false until a new press, so the finger left over from a pinch does not turn
    // the mosaic with a jump.
    pinching_ = false;
  }
  if (const float wheel = input.mouseScrollDelta().y; wheel != 0.0f) zoom_ *= std::pow(kWheelStep, wheel);
  zoom_ = std::clamp(zoom_, kMinZoom, kMaxZoom);
  if (pinching_) return;

  const engine::Vec2 pointer = input.pointerPosition();
  if (input.GetPointerDown()) {
    // A press that starts on a control belongs to the control, and moving off it later does not
    // begin a turn.
    dragging_ = !engine::Ui().IsPointerOverUi(pointer);
    lastPointer_ = pointer;
  } else if (dragging_ && input.GetPointer()) {
    // Both axes are divided by the width, so equal finger travel turns equally far either way;
    // half a screen width gives half of kTurnPerScreen degrees.
    const engine::Vec2 delta = (pointer - lastPointer_) / screenWidth * kTurnPerScreen;
    lastPointer_ = pointer;
    turn_ = glm::clamp(turn_ + delta, engine::Vec2(-kMaxTurnDegrees), engine::Vec2(kMaxTurnDegrees));
  }
  if (input.GetPointerUp() || !input.GetPointer()) dragging_ = false;
}

void DiamondFinishedView::ApplyCameraAndTurn() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  engine::Transform& cam = camera->transform();
  const engine::Vec3 forward = savedCameraRotation_ * engine::Vec3(0, 0, 1);
  // Worked out from the saved framing each frame, so no error builds up. Zoom 1 gives the distance
  // at opening; with a base distance of 20, zoom 2 brings the camera to 10 from the pivot.
  cam.SetPositionAndRotation(pivot_ - forward * (baseDistance_ / zoom_), savedCameraRotation_);
  engine::GameObject* mosaic = mosaic_.Get();
  if (!mosaic) return;
  // A drag to the right carries the mosaic's face to the right (its left edge comes closer); a
  // drag up carries it up. The turn is about the screen's axes through the mosaic's centre.
  const engine::Vec3 up = savedCameraRotation_ * engine::Vec3(0, 1, 0);
  const engine::Vec3 right = savedCameraRotation_ * engine::Vec3(1, 0, 0);
  // The right-hand factor acts first: the mosaic tips about the screen's horizontal axis, then
  // swings about its vertical one. The rotation is built from the total turn, not added to the
  // last one.
  const engine::Quat q = glm::angleAxis(glm::radians(-turn_.x), up) * glm::angleAxis(glm::radians(turn_.y), right);
  mosaic->transform().SetRotation(q);
}

// --- sharing ---------------------------------------------------------------------------------------

std::filesystem::path DiamondFinishedView::ShareFile(ShareKind kind, const std::string& levelID,
                                                    const std::string& what, const std::string& extension) {
  // The local time to the second gives names such as ID-painting-YYYYMMDD-HHMMSS.png, which sort
  // by time within a level.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
  return ShareFolder(kind) / (levelID + "-" + what + "-" + stamp + extension);
}

// Only sets a flag for Update, so several taps before the picture is taken still give one picture.
void DiamondFinishedView::SharePicture() {
  if (!SceneCanvas() || !picture_) return;
  // Taken between frames once the mosaic stands whole (the rest is placed at once) and the canvas
  // has made way.
  picturePending_ = true;
  if (DiamondCompletedPainting* mosaic = Mosaic()) mosaic->FinishGrowth();
}

void DiamondFinishedView::TakeSharePicture() {
  // Cleared before the first return, so a failure is reported once and not tried again every
  // frame.
  picturePending_ = false;
  DiamondTexture* canvas = SceneCanvas();
  if (!canvas || !picture_) return;
  const std::filesystem::path file = ShareFile(ShareKind::Picture, canvas->GetLevelID(), "painting", ".png");
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string error;
  if (ec) {
    ShowMessage(engine::i18n::Fill(Tr("The picture was not saved: the folder {folder} cannot be made ({reason})"),
                                   {{"folder", file.parent_path().string()}, {"reason", ec.message()}}));
    return;
  }
  engine::Picture shot;
  // Stays false without a mosaic or a runtime, or when rendering fails; the flat picture is then
  // saved instead.
  bool rendered = false;
  engine::GameObject* mosaic = mosaic_.Get();
  engine::Runtime* rt = engine::Runtime::Current();
  if (mosaic && rt) {
    // A camera of its own, square on to the mosaic (however the player turned it), picture's top
    // up, far enough for the whole grid and the margin. It never draws the window's frames.
    const engine::Quat q = mosaic->transform().rotation();
    // The mosaic lies flat in its own space, so its face looks along local +y and the picture's
    // top points to local -z. Turning both by its rotation cancels the player's turn.
    const engine::Vec3 down = q * engine::Vec3(0, -1, 0);
    const engine::Vec3 top = q * engine::Vec3(0, 0, -1);
    const float half = 0.5f * canvas->tileScale * static_cast<float>(std::max(picture_->Width(), picture_->Height()));
    // The margin is taken off both sides: with a margin of 0.1 the grid fills 80% of the image, so
    // a half size of 30 needs a visible half height of 30 / 0.8 = 37.5. The tangent of half the
    // field of view turns that into a distance.
    const float distance = half / (1.0f - 2.0f * kShareMargin) / std::tan(glm::radians(kShareFieldOfView * 0.5f));
    engine::GameObject* cameraObject = engine::GameObject::Create("Share Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetEnabled(false);
    camera->fieldOfView = kShareFieldOfView;
    // The clip planes scale with the distance, so a large picture, seen from far away, still lies
    // between them.
    camera->nearClipPlane = std::max(0.01f, distance * 0.1f);
    camera->farClipPlane = distance * 4.0f;
    if (engine::Camera* main = engine::Camera::main()) camera->backgroundColor = main->backgroundColor;
    cameraObject->transform().SetPosition(mosaic->transform().position() - down * distance);
    cameraObject->transform().LookAt(mosaic->transform().position(), top);
    rendered = engine::RenderToPicture(*rt, camera, kSharePictureSize, kSharePictureSize, &shot, &error);
    // Destroyed whether or not the rendering worked, so no camera is left behind in the scene.
    engine::GameObject::Destroy(cameraObject);
    if (!rendered) engine::log::Warning("The share picture is drawn flat: " + error);
  }
  if (!(rendered ? shot.SavePng(file, &error) : SaveSharePicture(*picture_, file, &error))) {
    ShowMessage(engine::i18n::Fill(Tr("The picture was not saved: {reason}"), {{"reason", error}}));
    return;
  }
  ShowMessage(engine::i18n::Fill(Tr("Picture saved in {folder}:\n{file}"), {{"folder", engine::PathForPlayer(file.parent_path())},
                                                                            {"file", file.filename().string()}}));
}

void DiamondFinishedView::ShareTimelapse() {
  // One export at a time: export_ is reused, and a running one must not be started over.
  if (export_ && export_->Running()) {
    ShowMessage(Tr("The time-lapse is still being written"));
    return;
  }
  DiamondGameManager* game = DiamondGameManager::Instance();
  DiamondTexture* canvas = SceneCanvas();
  if (!game || !canvas || !picture_) return;
  TimelapseScript script;
  std::string error;
  const std::string levelID = canvas->GetLevelID();
  if (!BuildTimelapseScript(*picture_, game->PaintingState(levelID), &script, &error)) {
    ShowMessage(engine::i18n::Fill(Tr("No time-lapse: {reason}"), {{"reason", error}}));
    return;
  }
  // The gem sprites are optional: if they fail, the export goes on with flat gems and only the log
  // tells of it.
  if (engine::Runtime* rt = engine::Runtime::Current();
      !rt || !AddGemSprites(*rt, levelID, TimelapseExport::kVideoSize, &script, &error))
    engine::log::Warning("The time-lapse's gems are drawn flat: " + (rt ? error : std::string("no renderer")));
  const std::filesystem::path file = ShareFile(ShareKind::Video, levelID, "timelapse", ".mp4");
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    ShowMessage(engine::i18n::Fill(Tr("No time-lapse: the folder {folder} cannot be made ({reason})"),
                                   {{"folder", file.parent_path().string()}, {"reason", ec.message()}}));
    return;
  }
  if (!export_) export_ = std::make_unique<TimelapseExport>();
  // The script is moved into the export and must not be used after this call.
  if (!export_->Start(std::move(script), file, &error)) {
    ShowMessage(error);
    return;
  }
  // Arms FollowExport, which shows the outcome once and then stays idle until the next export.
  exportReported_ = false;
  engine::log::Info("Writing the time-lapse of " + levelID + " to " + file.string());
  if (engine::GameObject* progress = panel_ExportProgress.Get()) progress->SetActive(true);
  ShowExportProgress(0.0f);
}

void DiamondFinishedView::ShowExportProgress(float progress) {
  progress = std::clamp(progress, 0.0f, 1.0f);
  if (engine::Image* fill = image_ExportProgress.Get()) {
    fill->SetFillAmount(progress);
    if (auto* rect = fill->gameObject().GetComponent<engine::RectTransform>())
      rect->SetAnchors(engine::Vec2(0.0f), engine::Vec2(progress, 1.0f));
  }
  if (engine::Text* status = text_ExportProgress.Get()) {
    const std::string text = export_ && export_->CancelRequested()
                                 ? Tr("Stopping the time-lapse...")
                                 : engine::i18n::Fill(Tr("Making the time-lapse: {percent}%"),
                                                      {{"percent", std::to_string(static_cast<int>(progress * 100.0f))}});
    // Called every frame during an export, so the text is set only when it differs; the percentage
    // is cut, not rounded, and 0.999 still reads 99%.
    if (status->text() != text) status->SetText(text);
  }
}

void DiamondFinishedView::CancelTimelapse() {
  if (!export_ || !export_->Running()) return;
  // Only a request: the export may run on for a while, and FollowExport reports its end. The
  // progress is redrawn below so that the status line changes at once.
  export_->Cancel();
  engine::log::Info("Stopping the time-lapse");
  ShowExportProgress(export_->Progress());
}

void DiamondFinishedView::FollowExport() {
  if (!export_ || exportReported_) return;
  ShowExportProgress(export_->Progress());
  if (export_->Running()) return;
  // The outcome is read only after the export has stopped running and Wait has returned.
  export_->Wait();
  exportReported_ = true;
  if (engine::GameObject* progress = panel_ExportProgress.Get()) progress->SetActive(false);
  if (export_->Succeeded())
    ShowMessage(engine::i18n::Fill(Tr("Time-lapse saved in {folder}:\n{file}"),
                                   {{"folder", engine::PathForPlayer(export_->path().parent_path())},
                                    {"file", export_->path().filename().string()}}));
  else if (export_->Cancelled())
    ShowMessage(Tr("Time-lapse cancelled: nothing was saved"));
  else
    ShowMessage(export_->Error());
}

// --- messages --------------------------------------------------------------------------------------

void DiamondFinishedView::ShowMessage(const std::string& text) {
  std::string line = text;  // the log keeps one line per message
  std::replace(line.begin(), line.end(), '\n', ' ');
  engine::log::Info(line);
  engine::GameObject* panel = panel_Message.Get();
  if (engine::Text* message = text_Message.Get()) message->SetText(text);
  if (!panel) return;
  panel->SetActive(true);
  engine::Ref<engine::GameObject> ref(panel);
  // Stops the timer of an earlier message, which would otherwise hide this one too soon.
  messageTween_.Kill();
  // With an empty setter the tween changes nothing and serves as a timer for hiding the panel.
  messageTween_ = engine::Tweens()
                      .TweenFloat(ref, [] { return 0.0f; }, [](float) {}, 1.0f, kMessageSeconds)
                      .OnComplete([ref] {
                        if (engine::GameObject* o = ref.Get()) o->SetActive(false);
                      });
}

}  // namespace facet
