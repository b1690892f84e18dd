/*
 * Supplies the base driver's defaults, which offer no devices and no pictures, and a driver that
 * does nothing but draw pictures on request. NullDriver makes its renderer at the first
 * RenderPicture and remembers a failure as text, so later calls repeat the message without another
 * attempt.
 */
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/haptics/haptics.h"
#include "engine/platform/driver.h"
#include "engine/render/offscreen.h"

namespace engine {

std::unique_ptr<AudioDevice> Driver::CreateAudioDevice() { return nullptr; }
std::unique_ptr<HapticDevice> Driver::CreateHapticDevice() { return nullptr; }

bool Driver::RenderPicture(Runtime&, const Camera&, int, int, Picture*, std::string* error) {
  if (error) *error = std::string("the front end '") + Name() + "' draws no pictures";
  return false;
}

// Defined here, where PictureRenderer is a complete type, as the unique_ptr member needs for its
// deletion.
NullDriver::NullDriver() = default;
NullDriver::~NullDriver() = default;

bool NullDriver::Open(Runtime&, std::string*) { return true; }

// picturesError_ stays, so a failed start is not retried after a reopen, while a renderer that
// worked is made anew.
void NullDriver::Close(Runtime&) { pictures_.reset(); }

bool NullDriver::RenderPicture(Runtime& runtime, const Camera& camera, int width, int height, Picture* out,
                               std::string* error) {
  if (!pictures_ && picturesError_.empty()) {
    const PictureRendererFactory& factory = HeadlessPictureRenderer();
    std::string why;
    if (factory) pictures_ = factory(&why);
    if (!pictures_) {
      picturesError_ = factory ? "no picture can be drawn without a display: " + why
                               : "no picture can be drawn without a display: this build has no offscreen renderer";
      log::Error(picturesError_);
    }
  }
  if (!pictures_) {
    if (error) *error = picturesError_;
    return false;
  }
  return pictures_->Render(runtime, camera, width, height, out, error);
}

}  // namespace engine
