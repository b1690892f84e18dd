/*
 * Plays the capture scene in one routine: wait for a picture, tap the shutter, compare the saved
 * count, tap the library button, quit. The tap helpers only press and report whether they did; the
 * routine lets a frame pass and then releases the finger itself. What the shutter is expected to
 * do depends on whether there is a picture just before the tap.
 */
#include "game/autoplay/capture_autoplay.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/ui/selectable.h"
#include "game/photo/capture_screen.h"
#include "game/photo/diamond_capture.h"

namespace facet {
void CaptureAutoplay::Start() { StartRoutine(Play()); }

bool CaptureAutoplay::TapButton(const char* name) {
  engine::Vec2 point;
  if (!autoplay::FindButtonOnScreen(name, nullptr, &point)) {
    engine::log::Error(std::string("Autoplay: the capture screen shows no ") + name + " button");
    return false;
  }
  engine::log::Info(std::string("Autoplay: tapping ") + name);
  finger_.Press(point);
  return true;
}

// The search by name finds only buttons that can be tapped, so a shutter that is off has to be
// reached through the screen's own field.
bool CaptureAutoplay::TapOffShutter() {
  const CaptureScreen* screen = engine::FindFirstObjectOfType<CaptureScreen>(false);
  const engine::Button* shutter = screen ? screen->button_Shutter.Get() : nullptr;
  engine::Vec2 point;
  if (!shutter || !autoplay::WidgetCenter(*shutter, &point)) {
    engine::log::Error("Autoplay: the capture screen shows no shutter");
    return false;
  }
  engine::log::Info(std::string("Autoplay: no camera picture; tapping the shutter, which is ") +
                    (shutter->IsInteractable() ? "on" : "off"));
  finger_.Press(point);
  return true;
}

engine::Routine CaptureAutoplay::Play() {
  DiamondCapture* capture = engine::FindFirstObjectOfType<DiamondCapture>(false);
  // Let the camera deliver its first picture, so that the stored one is not the empty texture.
  for (float waited = 0.0f; waited < cameraWaitSeconds; waited += engine::GetTime().deltaTime) {
    // A texture may exist before it has a size, so the width is checked too. With no capture
    // object the loop simply runs out its time.
    if (capture && capture->camTexture() && capture->camTexture()->width() > 0) break;
    co_await engine::NextFrame();
  }
  co_await engine::WaitForSeconds(stepSeconds);
  // Read before the press, so that any change in the count afterwards comes from this tap.
  const int savedBefore = capture ? capture->savedCount() : 0;
  // Without a camera picture the shutter is off: tapping it must store nothing.
  const bool hasPicture = capture && capture->hasPicture();
  // The release belongs to a successful press only; a failed tap has logged its error and the run
  // goes on.
  if (hasPicture ? TapButton("Shutter") : TapOffShutter()) {
    co_await engine::NextFrame();
    finger_.Release();
  }
  co_await engine::WaitForSeconds(stepSeconds);
  const bool stored = capture && capture->savedCount() != savedBefore;
  if (hasPicture && !stored) engine::log::Error("Autoplay: the shutter stored no picture");
  if (!hasPicture && stored) engine::log::Error("Autoplay: the shutter stored a picture without a camera");
  if (TapButton("Library")) {
    co_await engine::NextFrame();
    finger_.Release();
  }
  co_await engine::WaitForSeconds(stepSeconds);
  engine::log::Info("Autoplay: the capture scene is done");
  // The run ends normally even after logged errors, so a failed check shows in the log and not
  // through this call.
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->Quit();
}

}  // namespace facet
