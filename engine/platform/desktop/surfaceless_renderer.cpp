/*
 * Draws pictures with desktop OpenGL on a machine with no window system, using an EGL context that
 * has no surface. Open builds the chain of display, context and GlRenderer, and stops with a
 * message at the first step that fails; Render then makes the context current and passes the work
 * on. A half-opened object is cleaned up by its destructor.
 */
#include "engine/platform/desktop/surfaceless_renderer.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/platform/desktop/gl_renderer.h"

namespace engine {
namespace {

// Padding with spaces makes only a whole name match, not the start of a longer one. A null list,
// which EGL gives when the query fails, counts as having no extensions.
bool HasExtension(const char* list, const std::string& name) {
  if (!list) return false;
  const std::string all = std::string(" ") + list + " ";
  return all.find(" " + name + " ") != std::string::npos;
}

class SurfacelessRenderer final : public PictureRenderer {
 public:
  ~SurfacelessRenderer() override {
    if (context_ != EGL_NO_CONTEXT) {
      // GlRenderer is destroyed with its context current, since OpenGL calls made during its
      // destruction need one; only then is the context released and destroyed.
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
      renderer_.reset();
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(display_, context_);
    }
    // The display stays initialised: terminating it unloads the driver, whose few allocations
    // for the process then show as leaks no checker can name.
  }

  bool Open(std::string* error) {
    auto fail = [error](std::string why) {
      if (error) *error = std::move(why);
      return false;
    };
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(client, "EGL_MESA_platform_surfaceless") || !HasExtension(client, "EGL_EXT_platform_base"))
      return fail("EGL offers no surfaceless platform (Mesa's libegl-mesa0 is needed)");
    display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
      display_ = EGL_NO_DISPLAY;
      return fail("the surfaceless EGL display could not start");
    }
    if (!HasExtension(eglQueryString(display_, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
      return fail("EGL cannot make a context current without a surface");
    // EGL starts out bound to OpenGL ES; without this call the context would not be a desktop one.
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL offers no desktop OpenGL");
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    eglChooseConfig(display_, configAttributes, &config, 1, &configs);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    context_ = eglCreateContext(display_, configs > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) return fail("no OpenGL 3.3 core context could be made on the surfaceless display");
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
      return fail("the surfaceless OpenGL context could not be made current");
    // epoxy gives 10 * major + minor, so 3.3 reads as 33; it needs a current context, hence its
    // place after eglMakeCurrent.
    if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is not available on the surfaceless display");
    renderer_ = std::make_unique<GlRenderer>();
    std::string why;
    if (!renderer_->Init(&why)) {
      renderer_.reset();
      return fail("the renderer could not start: " + why);
    }
    log::Info(std::string("Pictures are drawn without a display: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
  }

  bool Render(Runtime& runtime, const Camera& camera, int width, int height, Picture* out, std::string* error) override {
    // Made current on each call, because other code may have switched contexts on this thread
    // since the last one.
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
      if (error) *error = "the surfaceless OpenGL context could not be made current";
      return false;
    }
    return renderer_->RenderPicture(runtime, camera, width, height, out, error);
  }

 private:
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace

std::unique_ptr<PictureRenderer> CreateSurfacelessRenderer(std::string* error) {
  auto renderer = std::make_unique<SurfacelessRenderer>();
  if (!renderer->Open(error)) return nullptr;
  return renderer;
}

// Hands over the factory itself rather than a renderer; NullDriver calls it at its first picture.
void InstallSurfacelessRenderer() { SetHeadlessPictureRenderer(CreateSurfacelessRenderer); }

}  // namespace engine
