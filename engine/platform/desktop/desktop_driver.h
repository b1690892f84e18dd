#pragma once
// The desktop front end: an SDL2 window with an OpenGL 3.3 core context, mouse/touch/key input,
// OpenAL Soft sound and game-controller rumble. This header includes no SDL, OpenGL or OpenAL.
//
//   engine::DesktopOptions opts;
//   opts.screenshotPath = "shot.png"; opts.screenshotAtFrame = 10;
//   engine::RuntimeOptions ro; ro.driver = engine::CreateDesktopDriver(opts);
//   engine::Runtime rt(std::move(ro));
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/image/picture.h"
#include "engine/platform/driver.h"
#include "engine/platform/window_placement.h"

namespace engine {

struct DesktopOptions {
  /// Window size in screen points (portrait by default), unless sizeFromDisplay.
  int width = 540;
  int height = 960;
  /// Place the window for the display instead: `remembered` fitted to the displays present, or
  /// without one a first window (FirstWindowPlacement on the main display's usable area).
  bool sizeFromDisplay = false;
  std::optional<WindowPlacement> remembered;
  std::string title = "Facet";
  /// A PNG picture shown as the window's icon; empty: none.
  std::filesystem::path iconPath;
  /// The window's class (X11) and app id (Wayland), by which the desktop ties the window to its
  /// menu entry and icon; empty: the program's file name. The SDL_VIDEO_X11_WMCLASS and
  /// SDL_VIDEO_WAYLAND_WMCLASS environment variables, when set, win.
  std::string appId;
  /// Start in full screen (F11 toggles); a remembered full screen starts in it too.
  bool fullscreen = false;
  /// No visible window: frames still render into the offscreen framebuffer (tests, screenshots).
  bool hidden = false;
  /// When non-empty, the frame numbered `screenshotAtFrame` (Time::frameCount) is written there as PNG,
  /// or the last frame of a run that quits before it.
  std::string screenshotPath;
  int64_t screenshotAtFrame = 1;
  /// After writing the screenshot, report the quit moment at the next poll.
  bool quitAfterScreenshot = true;
  /// Real clock paced to the target frame rate; false: the simulated fixed-step clock.
  bool realClock = true;
  /// Open a sound device (OpenAL Soft). False: silence.
  bool audio = true;
  /// Called once the video has started and before the window and its OpenGL context open: work
  /// started here on other threads runs beside their start. (Threads must not start earlier: the
  /// video's start may fork a helper.)
  std::function<void()> videoStarted;
  /// Folder for F12 screenshots; empty: the data folder.
  std::filesystem::path screenshotFolder;
  /// Safe-area insets in pixels (left, right, top, bottom), to preview a phone's notch.
  float safeLeft = 0, safeRight = 0, safeTop = 0, safeBottom = 0;
};

/// Figures of the last drawn frame.
struct RenderStats {
  int drawCalls = 0;
  int instances = 0;       ///< mesh instances drawn (after culling)
  int culled = 0;          ///< mesh instances skipped by the frustum test
  int lowDetail = 0;       ///< instances drawn with their low-detail mesh
  int triangles = 0;
  int uiQuads = 0;
  double cpuCullMs = 0;    ///< CPU time to gather, cull, pick detail levels and batch mesh instances
  double cpuSubmitMs = 0;  ///< CPU time of the whole scene pass: the above plus uploads and draw calls
  double cpuRenderMs = 0;  ///< CPU time of the whole frame's drawing: scene passes, interface, resolve
};

class DesktopDriver final : public Driver {
 public:
  explicit DesktopDriver(DesktopOptions options);
  ~DesktopDriver() override;

  const char* Name() const override { return "desktop"; }
  bool Open(Runtime& runtime, std::string* error) override;
  void PollEvents(Runtime& runtime, DriverEvents& events) override;
  void Present(Runtime& runtime) override;
  void Close(Runtime& runtime) override;
  bool UsesRealClock() const override;
  std::unique_ptr<AudioDevice> CreateAudioDevice() override;
  std::unique_ptr<HapticDevice> CreateHapticDevice() override;
  /// Draws with the window's renderer into a framebuffer of its own (engine::RenderToPicture).
  bool RenderPicture(Runtime& runtime, const Camera& camera, int width, int height, Picture* out,
                     std::string* error) override;
  DrawFigures LastDrawFigures() const override;

  /// The last presented frame read back from the offscreen framebuffer (rows bottom-up).
  Picture CaptureFrame();
  /// Writes the last presented frame as PNG. False with a logged error on failure.
  bool SaveScreenshot(const std::filesystem::path& path);
  /// Drawable size in pixels.
  int pixelWidth() const;
  /// Frames drawn so far (still frames keep the last picture and are not counted).
  int64_t framesDrawn() const;
  int pixelHeight() const;
  const RenderStats& stats() const;
  const DesktopOptions& options() const;
  /// Waits until the GPU has finished the frames submitted so far (benchmarks time whole frames).
  void WaitForGpu();
  /// The next frame is drawn and shown whole, as after a move of the camera: the kept picture of a
  /// still scene is not used (frame benchmarks time whole frames).
  void RedrawWhole();
  /// Switches full screen on or off (F11).
  void SetFullscreen(bool on);
  /// The window's size and position out of full screen (as last seen), and whether it is in full
  /// screen now: what the next run opens with.
  WindowPlacement Placement() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

std::unique_ptr<Driver> CreateDesktopDriver(const DesktopOptions& options);

/// Cast helper: the desktop driver behind `driver`, or null.
DesktopDriver* AsDesktopDriver(Driver* driver);

}  // namespace engine
