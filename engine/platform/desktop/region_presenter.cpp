// The GLX side of showing part of a frame, kept apart: the X11 headers define many plain names.
#include "engine/platform/desktop/region_presenter.h"

#include <epoxy/glx.h>

namespace engine {

void RegionPresenter::Init() {
  available_ = false;
  // A window on EGL (Wayland, or X11 through EGL) has no GLX context: the whole picture is swapped.
  if (!glXGetCurrentContext()) return;
  Display* display = glXGetCurrentDisplay();
  if (!display || !glXGetCurrentDrawable()) return;
  available_ = epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer");
}

void RegionPresenter::Present(int x, int y, int w, int h) const {
  if (!available_) return;
  glXCopySubBufferMESA(glXGetCurrentDisplay(), glXGetCurrentDrawable(), x, y, w, h);
}

}  // namespace engine
