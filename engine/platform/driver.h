#pragma once
// The front-end contract. A driver connects the runtime to a platform: it feeds input, reports
// app moments (quit, pause), draws the loaded scenes and provides sound and haptic devices.
//
// The runtime calls, in this order:
//   Open() once;  then per frame: PollEvents(), the frame's game work, Present();  Close() once.
// The null driver does nothing in each step, so the same game loop runs headless.
#include <memory>
#include <string>

namespace engine {

class Runtime;
class AudioDevice;
class HapticDevice;
class Camera;
class Picture;
class PictureRenderer;

/// App moments a driver reports while polling.
struct DriverEvents {
  bool quit = false;           ///< the window was closed (the app's quit moment)
  bool pauseChanged = false;   ///< focus lost / window minimised, or back again
  bool paused = false;
};

/// What the front end drew for the last presented frame.
struct DrawFigures {
  int drawCalls = 0;
  int triangles = 0;
};

class Driver {
 public:
  virtual ~Driver() = default;
  virtual const char* Name() const = 0;
  /// Prepares the platform. On failure returns false with a message; the runtime then stops.
  virtual bool Open(Runtime& runtime, std::string* error) = 0;
  /// Moves this frame's platform events into runtime.input() (Inject* calls) and `events`.
  virtual void PollEvents(Runtime& runtime, DriverEvents& events) = 0;
  /// Draws the loaded scenes of the frame that has just run.
  virtual void Present(Runtime& runtime) = 0;
  virtual void Close(Runtime& runtime) = 0;
  /// True when frames follow the real clock and are paced to the target frame rate; false for a
  /// simulated clock that steps as fast as the machine allows.
  virtual bool UsesRealClock() const = 0;
  /// The sound device effects play through; null means silence.
  virtual std::unique_ptr<AudioDevice> CreateAudioDevice();
  /// The haptic device; null means haptics do nothing.
  virtual std::unique_ptr<HapticDevice> CreateHapticDevice();
  /// Draws the loaded scenes through `camera` into a picture (engine::RenderToPicture, which
  /// checks the size and picks the camera). The default has no renderer and says so.
  virtual bool RenderPicture(Runtime& runtime, const Camera& camera, int width, int height, Picture* out,
                             std::string* error);
  /// Draw calls and triangles of the last presented frame (nothing for a driver that draws nothing).
  virtual DrawFigures LastDrawFigures() const { return {}; }
};

/// Runs the game without a window, sound or haptics devices, on the simulated clock.
/// Pictures (RenderToPicture) come from the headless picture renderer, made on first use and
/// released when the driver closes.
class NullDriver : public Driver {
 public:
  NullDriver();
  ~NullDriver() override;
  const char* Name() const override { return "null"; }
  bool Open(Runtime& runtime, std::string* error) override;
  void PollEvents(Runtime&, DriverEvents&) override {}
  void Present(Runtime&) override {}
  void Close(Runtime&) override;
  bool UsesRealClock() const override { return false; }
  bool RenderPicture(Runtime& runtime, const Camera& camera, int width, int height, Picture* out,
                     std::string* error) override;

 private:
  std::unique_ptr<PictureRenderer> pictures_;
  std::string picturesError_;  ///< why the headless renderer could not start (it is not tried again)
};

}  // namespace engine
