/*
 * Checks a request for a picture of the scene, falls back to the main camera and hands the drawing
 * to the runtime's driver. A failed check returns before the driver is called, so the picture
 * stays untouched. The headless factory is only stored here.
 */
#include "engine/render/offscreen.h"

#include "engine/core/runtime.h"
#include "engine/platform/driver.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

PictureRendererFactory& Factory() {
  // Built on the first call, so static initialisers elsewhere can install a factory whatever their
  // order.
  static PictureRendererFactory factory;
  return factory;
}

}  // namespace

void SetHeadlessPictureRenderer(PictureRendererFactory factory) { Factory() = std::move(factory); }
const PictureRendererFactory& HeadlessPictureRenderer() { return Factory(); }

bool RenderToPicture(Runtime& runtime, const Camera* camera, int width, int height, Picture* out, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!out) return fail("no picture to draw into");
  if (width < 1 || height < 1 || width > kMaxPictureSize || height > kMaxPictureSize)
    return fail("a picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels cannot be drawn (each side from 1 to " +
                std::to_string(kMaxPictureSize) + ")");
  if (!camera) camera = Camera::main();
  if (!camera) return fail("there is no camera to draw through");
  return runtime.driver().RenderPicture(runtime, *camera, width, height, out, error);
}

}  // namespace engine
