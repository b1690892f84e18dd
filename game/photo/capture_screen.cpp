/*
 * Runs the photo screen's interface by polling the capture component instead of being called back
 * by it. Start wires the buttons, which only ask the capture to save or load. Update then compares
 * the capture's save, refusal and load counters with the values it last saw, and turns a
 * difference into a flash, a toast or a rebuilt strip. The camera's state is read afresh on every
 * such pass, and the no-camera panel is touched only when that state changes.
 */
#include "game/photo/capture_screen.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/i18n/translate.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/photo/diamond_capture.h"

namespace facet {
namespace {
constexpr float kFlashSeconds = 0.35f;
constexpr float kToastSeconds = 1.8f;
}  // namespace

void CaptureScreen::Start() {
  // The listeners reach the screen through this reference, so a click that comes after the screen
  // is gone finds null and does nothing.
  engine::Ref<CaptureScreen> self(this);
  if (engine::Button* b = button_Shutter.Get()) {
    b->onClick.AddListener([self] {
      if (CaptureScreen* s = self.Get(); s && s->capture.Get()) s->capture.Get()->SaveCapture();
    });
  }
  if (engine::Button* b = button_Library.Get()) {
    b->onClick.AddListener([self] {
      if (CaptureScreen* s = self.Get(); s && s->capture.Get()) s->capture.Get()->LoadLibrary();
    });
  }
  if (engine::Button* b = button_Back.Get()) {
    b->onClick.AddListener([self] {
      if (CaptureScreen* s = self.Get()) s->Back();
    });
  }
  if (engine::GameObject* strip = panel_Strip.Get()) strip->SetActive(false);
  // The flash and the toast are hidden by zero alpha, not switched off, because Stored and Note
  // show them by colour alone.
  if (engine::Image* flash = image_Flash.Get()) flash->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
  if (engine::Text* toast = text_Toast.Get()) toast->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
  ShowCameraState();
}

void CaptureScreen::Update() {
  if (engine::GetInput().GetKeyDown(engine::Key::Escape)) Back();
  DiamondCapture* c = capture.Get();
  if (!c) return;
  ShowCameraState();
  // Only a difference is tested, so two saves between polls give one toast. If a save succeeded
  // and another failed since the last poll, success is reported.
  if (c->savedCount() != seenSaves_ || c->lastSaveFailed()) {
    const bool ok = c->savedCount() != seenSaves_;
    seenSaves_ = c->savedCount();
    Stored(ok);
    // Without this the failure flag would stay set and restart the toast on every update.
    c->ClearSaveFailure();
  }
  if (c->refusalCount() != seenRefusals_) {
    // Marked as seen whatever the reason, though only a flat picture gets a message.
    seenRefusals_ = c->refusalCount();
    if (c->refusal() == DiamondCapture::Refusal::FlatPicture) Note(TrMarked(kFlatPictureMessage), engine::Color(1.0f, 0.75f, 0.45f, 1.0f));
  }
  if (c->loadCount() != seenLoads_) {
    seenLoads_ = c->loadCount();
    ShowStrip();
  }
}

void CaptureScreen::Back() {
  // Escape and the Back button can both arrive before the scene changes; the flag keeps the load
  // to a single request.
  if (leaving_) return;
  leaving_ = true;
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().LoadScene(kGalleryScene);
}

void CaptureScreen::ShowCameraState() {
  DiamondCapture* c = capture.Get();
  const engine::CameraTexture* camera = c ? c->camTexture() : nullptr;
  const bool playing = camera && camera->isPlaying();
  // Separate from playing: a stopped camera that still reports a width keeps its last picture on
  // show, while the shutter is disabled.
  const bool hasFrame = camera && camera->width() > 0;
  if (engine::Button* shutter = button_Shutter.Get()) {
    const bool canStore = playing && c && c->hasPicture();
    if (shutter->IsInteractable() != canStore) shutter->SetInteractable(canStore);
    if (engine::Image* face = image_ShutterFace.Get()) {
      engine::Color tint = face->color();
      tint.a = canStore ? 1.0f : 0.3f;
      face->SetColor(tint);
    }
  }
  const bool hasPicture = c && c->hasPicture();
  for (const engine::Ref<engine::GameObject>& ref : objects_WithPicture) {
    if (engine::GameObject* o = ref.Get(); o && o->activeSelf() != hasPicture) o->SetActive(hasPicture);
  }
  if (engine::Image* live = image_Live.Get()) live->SetEnabled(hasFrame);
  if (engine::GameObject* live = object_LivePicture.Get(); live && live->activeSelf() != hasFrame) live->SetActive(hasFrame);
  wasPlaying_ = wasPlaying_ || playing;
  // 2 is playing, 1 is stopped after having played, 0 is never played yet. A camera that runs and
  // then stops goes from 2 to 1, which brings the panel back with the stopped message and leaves
  // the Photos button hidden, as that is offered only in 0.
  const int state = playing ? 2 : (wasPlaying_ ? 1 : 0);
  if (state == shownState_) return;
  shownState_ = state;
  if (engine::GameObject* panel = panel_NoCamera.Get()) panel->SetActive(!playing);
  const char* message = state == 1 ? kCameraStoppedMessage : kNoCameraMessage;
  if (engine::Text* text = text_NoCamera.Get()) text->SetText(TrMarked(message));
  if (engine::Button* photos = button_Photos.Get()) photos->gameObject().SetActive(state == 0);
  if (state != 2) engine::log::Info(std::string("Capture: ") + message);
}

void CaptureScreen::Stored(bool ok) {
  auto& tweens = engine::Tweens();
  if (engine::Image* flash = image_Flash.Get(); flash && ok) {
    // A second save within 0.35 seconds would otherwise have the old fade pulling against the new
    // flash.
    tweens.KillTweensOf(flash);
    flash->SetColor(engine::Color(1.0f, 1.0f, 1.0f, 0.85f));
    tweens.TweenAlpha(flash, [](engine::Image& i) { return i.color(); },
                      [](engine::Image& i, engine::Color c) { i.SetColor(c); }, 0.0f, kFlashSeconds)
        .SetEase(engine::EaseType::OutQuad);
  }
  Note(ok ? Tr("Saved to your photos") : Tr("The picture could not be saved"),
       ok ? engine::Color(1.0f, 1.0f, 1.0f, 1.0f) : engine::Color(1.0f, 0.55f, 0.55f, 1.0f));
}

void CaptureScreen::Note(const std::string& text, const engine::Color& color) {
  auto& tweens = engine::Tweens();
  if (engine::Text* toast = text_Toast.Get()) {
    // An earlier message's fade may still be waiting or running on this text and would dim the new
    // one. Each message stays at full strength for 1.8 seconds and is gone at 2.3.
    tweens.KillTweensOf(toast);
    toast->SetText(text);
    toast->SetColor(color);
    tweens.TweenAlpha(toast, [](engine::Text& t) { return t.color(); },
                      [](engine::Text& t, engine::Color c) { t.SetColor(c); }, 0.0f, 0.5f)
        .SetDelay(kToastSeconds)
        .SetEase(engine::EaseType::InQuad);
  }
}

void CaptureScreen::ShowStrip() {
  DiamondCapture* c = capture.Get();
  engine::Transform* row = transform_Strip.Get();
  if (!c || !row) return;
  // Counting down keeps the remaining indices valid even if a destroyed child leaves the row at
  // once.
  for (int i = row->childCount() - 1; i >= 0; --i) engine::GameObject::Destroy(&row->GetChild(i)->gameObject());
  for (size_t i = 0; i < c->debugTextures.size(); ++i) {
    engine::GameObject* thumb = engine::CreateUiObject("Photo" + std::to_string(i), row);
    auto* rect = thumb->GetComponent<engine::RectTransform>();
    rect->SetSizeDelta(engine::Vec2(kThumbnailSize));
    auto* element = thumb->AddComponent<engine::LayoutElement>();
    element->preferredWidth = kThumbnailSize;
    element->preferredHeight = kThumbnailSize;
    auto* image = thumb->AddComponent<engine::Image>();
    image->SetPicture(c->debugTextures[i]);
    image->preserveAspect = true;
    // Thumbnails take no pointer hits, so they don't block what lies behind them.
    image->raycastTarget = false;
  }
  if (engine::Text* text = text_Strip.Get()) {
    const size_t n = c->debugTextures.size();
    text->SetText(n == 0 ? Tr("No photos yet: press the shutter") : TrN("%d photo", "%d photos", n));
  }
  if (engine::GameObject* strip = panel_Strip.Get()) strip->SetActive(true);
}

}  // namespace facet
