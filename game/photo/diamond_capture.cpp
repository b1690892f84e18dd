/*
 * Runs the camera and turns its frames into a small reduced picture that can be stored. Start
 * creates the reduced picture and the camera texture once and hands both to their materials;
 * Update then refreshes the reduced picture from new frames and afterwards polls the keys, so a
 * store pressed in the same update takes the newest reduction. Results are left as counters and
 * flags for other code to poll.
 */
#include "game/photo/diamond_capture.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "game/photo/diamond_color_utility.h"
#include "game/photo/flat_picture.h"
#include "game/photo/frame_reduction.h"

namespace facet {
namespace {
constexpr int kCameraFps = 30;
}

void DiamondCapture::Start() {
  targetTexture_ = std::make_shared<engine::Picture>(size, size);
  targetTexture_->name = "Capture";
  targetTexture_->filterMode = engine::FilterMode::Point;
  if (target && target->material()) target->material()->SetMainTexture(targetTexture_);

  camTexture_ = std::make_unique<engine::CameraTexture>(size, size, kCameraFps);
  camTexture_->picture()->filterMode = engine::FilterMode::Point;
  liveRenderer_ = gameObject().GetComponentInChildren<engine::MeshRenderer>();
  if (liveRenderer_ && liveRenderer_->material()) liveRenderer_->material()->SetMainTexture(camTexture_->picture());

  const std::vector<engine::CameraDeviceInfo> devices = engine::Cameras().Devices();
  for (size_t i = 0; i < devices.size(); ++i) {
    engine::log::Info(std::to_string(i) + ") " + devices[i].name +
                      ", front facing: " + (devices[i].isFrontFacing ? "True" : "False"));
  }
  camTexture_->Play();
  if (image_UI) image_UI->SetPicture(camTexture_->picture());
}

void DiamondCapture::Update() {
  // Only a new camera frame is reduced: between frames the reduced picture stands.
  if (camTexture_ && camTexture_->isPlaying() && camTexture_->Update()) {
    const int w = camTexture_->width(), h = camTexture_->height();
    // Before the first frame there is no size to work with.
    if (w > 0 && h > 0) {
      if (liveRenderer_ && liveRenderer_->material()) {
        // A 640 x 480 frame gives scale 0.75 and offset 0.125, so the middle three quarters of the
        // width are shown.
        const float scale = static_cast<float>(h) / w;
        liveRenderer_->material()->SetMainTextureScale(engine::Vec2(scale, 1.0f));
        // The live square shows the part of the frame that is reduced: the centred square.
        liveRenderer_->material()->SetMainTextureOffset(engine::Vec2(scale < 1.0f ? (1.0f - scale) * 0.5f : 0.0f, 0.0f));
      }
      // Once set, the flag is not cleared here, so the last reduction can still be stored after
      // the camera stops.
      if (targetTexture_ && UpdateTexture(*camTexture_->picture(), *targetTexture_)) hasPicture_ = true;
      if (image_UI) {
        if (auto* fitter = image_UI->gameObject().GetComponent<engine::AspectRatioFitter>()) {
          // The cast keeps the division from truncating: 640 / 480 as integers would give 1.
          fitter->aspectRatio = static_cast<float>(w) / h;
        }
      }
    }
  }
  const engine::Input& input = engine::GetInput();
  if (input.GetKeyDown(engine::Key::S)) SaveCapture();
  if (input.GetKeyDown(engine::Key::L)) LoadLibrary();
}

std::string DiamondCapture::SaveCapture() {
  if (!targetTexture_) return {};
  // Cleared before the refusal checks, so that a refusal is not mistaken for a failed write.
  lastSaveFailed_ = false;
  if (!hasPicture_) return Refuse(Refusal::NoPicture, "Nothing to store: the camera has given no picture");
  // The test reads the camera's own picture, not the reduced one that is stored.
  if (camTexture_ && IsFlatPicture(*camTexture_->picture())) {
    return Refuse(Refusal::FlatPicture, "The camera picture is one flat colour (a covered lens?): not stored");
  }
  refusal_ = Refusal::None;
  std::string path = DiamondColorUtility::SaveTexture(*targetTexture_);
  if (!path.empty()) ++savedCount_;
  lastSaveFailed_ = path.empty();
  return path;
}

// The count rises even when the same reason repeats, which refusal_ alone would not show. The
// empty result lets SaveCapture return it directly as its path.
std::string DiamondCapture::Refuse(Refusal why, const std::string& message) {
  refusal_ = why;
  ++refusalCount_;
  engine::log::Info(message);
  return {};
}

// Replaces the earlier list; the count rises even if no picture was found.
void DiamondCapture::LoadLibrary() {
  debugTextures = DiamondColorUtility::GetAllSavedTextures();
  ++loadCount_;
}

void DiamondCapture::OnDestroy() {
  if (camTexture_) camTexture_->Stop();
}

}  // namespace facet
