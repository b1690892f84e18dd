#include "engine/platform/desktop/desktop_driver.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <future>
#include <system_error>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/desktop/gl_renderer.h"
#include "engine/platform/desktop/openal_audio.h"
#include "engine/platform/desktop/region_presenter.h"
#include "engine/platform/desktop/sdl_haptics.h"
#include "engine/platform/desktop/sdl_gamepad.h"
#include "engine/platform/desktop/sdl_input.h"
#include "engine/platform/desktop/window_icon.h"
#include "engine/storage/data_folder.h"

namespace engine {

struct DesktopDriver::Impl {
  DesktopOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool sdlStarted = false;
  SdlInputMapper input;
  /// Opened with the window: controllers are looked for once the video is up.
  std::unique_ptr<SdlGamepads> gamepads;
  std::unique_ptr<GlRenderer> renderer;
  /// The sound device, opened on a worker thread while the window and its context start.
  std::future<std::unique_ptr<AudioDevice>> audioOpening;
  RegionPresenter regions;
  bool paused = false;
  bool minimized = false;
  bool focusLost = false;
  bool screenshotTaken = false;
  bool f12Requested = false;
  /// The window needs its picture again (shown, exposed, resized) whether or not the game moved.
  bool redrawPending = true;
  int64_t framesDrawn = 0;
  bool fullscreen = false;
  int windowW = 0, windowH = 0, pixelW = 0, pixelH = 0;
  /// The window's placement out of full screen, kept for the next run.
  WindowPlacement windowed;

  /// Where the window opens: the options' size centred, or placed for the displays present.
  WindowPlacement OpeningPlacement() const {
    WindowPlacement p;
    p.width = std::max(1, options.width);
    p.height = std::max(1, options.height);
    if (!options.sizeFromDisplay) return p;
    std::vector<ScreenRect> areas;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect r;
      if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) areas.push_back({r.x, r.y, r.w, r.h});
    }
    if (areas.empty()) return p;
    return options.remembered ? FitWindowPlacement(*options.remembered, areas) : FirstWindowPlacement(areas.front());
  }

  /// Records the window's size and position while it is out of full screen.
  void NoteWindowed() {
    if (!window || (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED))) return;
    SDL_GetWindowSize(window, &windowed.width, &windowed.height);
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    windowed.hasPosition = true;
  }

  void UpdateSizes(Runtime& runtime) {
    SDL_GetWindowSize(window, &windowW, &windowH);
    SDL_GL_GetDrawableSize(window, &pixelW, &pixelH);
    // A drawable size of zero falls back to the window size, with a floor of 1, so the renderer
    // and the input code get a width and height of at least one pixel.
    if (pixelW <= 0 || pixelH <= 0) {
      pixelW = std::max(1, windowW);
      pixelH = std::max(1, windowH);
    }
    // SDL reports mouse positions in window points while the runtime's screen size is in pixels,
    // so the mapper is given both sizes.
    input.SetSizes(windowW, windowH, pixelW, pixelH);
    runtime.input().SetScreenSize(Vec2(static_cast<float>(pixelW), static_cast<float>(pixelH)));
    const float sx = windowW > 0 ? static_cast<float>(pixelW) / windowW : 1.0f;
    runtime.input().SetSafeAreaInsets(options.safeLeft * sx, options.safeRight * sx, options.safeTop * sx,
                                      options.safeBottom * sx);
  }

  // Reports a pause only when the combined state changes. Minimising a window that also loses
  // focus gives one pause; restoring it clears minimized, but the game stays paused until
  // focusLost clears too. Since this runs once after the queue is drained, a focus loss and gain
  // within the same poll cancel out and report nothing.
  void UpdatePause(DriverEvents& events) {
    const bool now = minimized || focusLost;
    if (now == paused) return;
    paused = now;
    events.pauseChanged = true;
    events.paused = now;
  }
};

DesktopDriver::DesktopDriver(DesktopOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->fullscreen = impl_->options.fullscreen;
}

DesktopDriver::~DesktopDriver() {
  if (impl_->window) {
    // Close was not called (the runtime was never opened through this driver's Open success path).
    impl_->renderer.reset();
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    SDL_DestroyWindow(impl_->window);
  }
  impl_->gamepads.reset();
  if (impl_->sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool DesktopDriver::Open(Runtime& runtime, std::string* error) {
  Impl& d = *impl_;
  auto fail = [&](std::string why) {
    if (error) *error = why;
    if (d.context) SDL_GL_DeleteContext(d.context);
    if (d.window) SDL_DestroyWindow(d.window);
    d.context = nullptr;
    d.window = nullptr;
    return false;
  };
  // Touches stay touches and the mouse stays the mouse: no synthesized events either way.
  // SIGINT and SIGTERM stay with the game's own stop handling (the quit-time save, the status).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // SDL reads the window's class from the environment when the video starts.
  if (!d.options.appId.empty()) {
    setenv("SDL_VIDEO_X11_WMCLASS", d.options.appId.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", d.options.appId.c_str(), 0);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(std::string("no display could be opened (") + SDL_GetError() + ")");
  d.sdlStarted = true;
  // No thread of ours may run while the video starts: it can fork a helper (the session bus's),
  // and a child forked beside a thread that holds a lock never gets to its exec.
  // Opening the sound device can take tens of milliseconds (a server to reach, or drivers tried one
  // after another); it goes on beside the window's and the context's start instead of after them.
  if (d.options.audio && !d.audioOpening.valid()) {
    try {
      d.audioOpening = std::async(std::launch::async, [] { return CreateOpenAlDevice(); });
    } catch (const std::system_error&) {
      // No thread to spare: the device is opened when the game first asks for it.
    }
  }
  if (d.options.videoStarted) d.options.videoStarted();
  d.gamepads = std::make_unique<SdlGamepads>();

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // drawing goes to the offscreen framebuffer
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (d.options.hidden) flags |= SDL_WINDOW_HIDDEN;
  const WindowPlacement opening = d.OpeningPlacement();
  if (d.options.remembered && d.options.remembered->fullscreen) d.fullscreen = true;
  if (d.fullscreen && !d.options.hidden) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int x = opening.hasPosition ? opening.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  const int y = opening.hasPosition ? opening.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  d.window = SDL_CreateWindow(d.options.title.c_str(), x, y, opening.width, opening.height, flags);
  if (!d.window) return fail(std::string("the window could not be created (") + SDL_GetError() + ")");
  d.windowed = opening;
  d.NoteWindowed();
  if (!d.options.iconPath.empty()) SetWindowIconFromPng(d.window, d.options.iconPath);
  d.context = SDL_GL_CreateContext(d.window);
  if (!d.context) return fail(std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")");
  SDL_GL_MakeCurrent(d.window, d.context);
  // Frame pacing comes from the engine's clock; vsync is not available everywhere.
  SDL_GL_SetSwapInterval(0);
  if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is not available");
  d.regions.Init();

  d.renderer = std::make_unique<GlRenderer>();
  std::string why;
  if (!d.renderer->Init(&why)) {
    d.renderer.reset();
    return fail("the renderer could not start: " + why);
  }
  d.UpdateSizes(runtime);
  float ddpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi >= 72.0f && ddpi <= 800.0f) runtime.input().SetDpi(ddpi);
  log::Info(std::string("Desktop front end: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
            std::to_string(d.pixelW) + "x" + std::to_string(d.pixelH) + " pixels");
  return true;
}

void DesktopDriver::PollEvents(Runtime& runtime, DriverEvents& events) {
  Impl& d = *impl_;
  if (!d.window) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: events.quit = true; break;
      case SDL_WINDOWEVENT:
        d.redrawPending = true;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: events.quit = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: d.focusLost = true; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: d.focusLost = false; break;
          case SDL_WINDOWEVENT_MINIMIZED: d.minimized = true; break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED: d.minimized = false; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            d.UpdateSizes(runtime);
            d.NoteWindowed();
            break;
          case SDL_WINDOWEVENT_MOVED: d.NoteWindowed(); break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat && e.key.keysym.sym == SDLK_F11) SetFullscreen(!d.fullscreen);
        if (!e.key.repeat && e.key.keysym.sym == SDLK_F12) d.f12Requested = true;
        d.input.Handle(e, runtime.input());
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION:
        // The rumble device looks again at its next pulse; the buttons and stick play as keys.
        if (d.gamepads) d.gamepads->Handle(e, runtime.input());
        break;
      default: d.input.Handle(e, runtime.input()); break;
    }
  }
  d.input.EndPoll(runtime.input(), SDL_GetTicks());
  d.UpdatePause(events);
  if (d.screenshotTaken && d.options.quitAfterScreenshot) events.quit = true;
}

void DesktopDriver::Present(Runtime& runtime) {
  Impl& d = *impl_;
  if (!d.window || !d.renderer) return;
  const int64_t frame = runtime.time().frameCount;
  // The screenshot is of the frame asked for, or of the last frame when the run ends before it.
  const bool screenshotDue = !d.options.screenshotPath.empty() && !d.screenshotTaken &&
                             (frame >= d.options.screenshotAtFrame || runtime.QuitRequested());
  // When nothing on screen changed, the window keeps the last picture: no drawing, no swap.
  if (!runtime.FrameChanged() && !d.redrawPending && !screenshotDue && !d.f12Requested) return;
  // A window shown, exposed or resized is given its whole picture.
  const bool wholeWindow = d.redrawPending;
  d.redrawPending = false;
  ++d.framesDrawn;
  SDL_GL_MakeCurrent(d.window, d.context);
  d.renderer->Render(runtime, d.pixelW, d.pixelH);
  if (screenshotDue) {
    if (SaveScreenshot(d.options.screenshotPath)) log::Info("Screenshot written to " + d.options.screenshotPath);
    d.screenshotTaken = true;
  }
  if (d.f12Requested) {
    d.f12Requested = false;
    std::filesystem::path folder = d.options.screenshotFolder.empty() ? DataFolder() : d.options.screenshotFolder;
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char name[64];
    std::strftime(name, sizeof(name), "screenshot-%Y%m%d-%H%M%S", &tm);
    std::filesystem::path path = folder / (std::string(name) + ".png");
    for (int i = 2; std::filesystem::exists(path) && i < 100; ++i)
      path = folder / (std::string(name) + "-" + std::to_string(i) + ".png");
    if (SaveScreenshot(path)) log::Info("Screenshot written to " + path.string());
  }
  if (!d.options.hidden) {
    // A frame drawn anew in one place only is shown by copying that place.
    int x = 0, y = 0, w = 0, h = 0;
    if (!wholeWindow && d.regions.available() && d.renderer->LastFrameRegion(d.pixelW, d.pixelH, &x, &y, &w, &h)) {
      d.renderer->BlitToWindow(d.pixelW, d.pixelH, x, y, w, h);
      d.regions.Present(x, y, w, h);
    } else {
      d.renderer->BlitToWindow(d.pixelW, d.pixelH);
      SDL_GL_SwapWindow(d.window);
    }
  }
}

// The context is made current first because destroying the renderer frees OpenGL objects. Clearing
// the handles afterwards keeps the destructor from destroying them again.
void DesktopDriver::Close(Runtime&) {
  Impl& d = *impl_;
  if (d.window) SDL_GL_MakeCurrent(d.window, d.context);
  d.renderer.reset();
  if (d.context) SDL_GL_DeleteContext(d.context);
  if (d.window) SDL_DestroyWindow(d.window);
  d.context = nullptr;
  d.window = nullptr;
}

bool DesktopDriver::UsesRealClock() const { return impl_->options.realClock; }

std::unique_ptr<AudioDevice> DesktopDriver::CreateAudioDevice() {
  if (!impl_->options.audio) return nullptr;
  if (impl_->audioOpening.valid()) return impl_->audioOpening.get();
  return CreateOpenAlDevice();
}

std::unique_ptr<HapticDevice> DesktopDriver::CreateHapticDevice() { return std::make_unique<SdlRumbleDevice>(); }

bool DesktopDriver::RenderPicture(Runtime& runtime, const Camera& camera, int width, int height, Picture* out,
                                  std::string* error) {
  Impl& d = *impl_;
  if (!d.window || !d.renderer) {
    if (error) *error = "the window is not open, so no picture can be drawn";
    return false;
  }
  SDL_GL_MakeCurrent(d.window, d.context);
  return d.renderer->RenderPicture(runtime, camera, width, height, out, error);
}

Picture DesktopDriver::CaptureFrame() {
  Impl& d = *impl_;
  if (!d.window || !d.renderer) return Picture();
  SDL_GL_MakeCurrent(d.window, d.context);
  return d.renderer->ReadFrame();
}

// An empty picture is how CaptureFrame says that there is no window or renderer, and it is logged
// as a failure here.
bool DesktopDriver::SaveScreenshot(const std::filesystem::path& path) {
  Picture frame = CaptureFrame();
  if (frame.Empty()) {
    log::Error("Screenshot not written to " + path.string() + ": no frame has been drawn");
    return false;
  }
  std::error_code ec;
  // A bare file name has no parent and needs no folder. The error_code form does not throw when a
  // folder cannot be made; the result of SavePng decides success.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::string why;
  if (!frame.SavePng(path, &why)) {
    log::Error("Screenshot not written to " + path.string() + ": " + why);
    return false;
  }
  return true;
}

int DesktopDriver::pixelWidth() const { return impl_->pixelW; }
int64_t DesktopDriver::framesDrawn() const { return impl_->framesDrawn; }
int DesktopDriver::pixelHeight() const { return impl_->pixelH; }
const DesktopOptions& DesktopDriver::options() const { return impl_->options; }

DrawFigures DesktopDriver::LastDrawFigures() const {
  const RenderStats& s = stats();
  return DrawFigures{s.drawCalls, s.triangles};
}

// Without a renderer, as before Open or after Close, this returns a static all-zero record, so the
// reference is valid. A reference to the renderer's own figures must not be kept past Close.
const RenderStats& DesktopDriver::stats() const {
  static const RenderStats none;
  return impl_->renderer ? impl_->renderer->stats() : none;
}

// glFinish blocks until the commands issued to the current context are complete, so this driver's
// context is made current first.
void DesktopDriver::WaitForGpu() {
  if (!impl_->window) return;
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  glFinish();
}

void DesktopDriver::RedrawWhole() {
  impl_->redrawPending = true;
  if (impl_->renderer) impl_->renderer->DropStillScene();
}

void DesktopDriver::SetFullscreen(bool on) {
  Impl& d = *impl_;
  if (on && !d.fullscreen) d.NoteWindowed();
  d.fullscreen = on;
  if (d.window && !d.options.hidden) SDL_SetWindowFullscreen(d.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

WindowPlacement DesktopDriver::Placement() const {
  WindowPlacement p = impl_->windowed;
  p.fullscreen = impl_->fullscreen;
  return p;
}

std::unique_ptr<Driver> CreateDesktopDriver(const DesktopOptions& options) {
  return std::make_unique<DesktopDriver>(options);
}

DesktopDriver* AsDesktopDriver(Driver* driver) { return dynamic_cast<DesktopDriver*>(driver); }

}  // namespace engine
