#pragma once
// What every autoplay driver needs to play a scene as a person would: find where a widget or a
// world point shows on the screen, tap and drag there with injected pointer input, and let frames
// pass before acting again. Drivers only look at what a player sees and only act through a Finger.
#include <string>

#include "engine/core/math.h"

namespace engine {
class Button;
class Camera;
class Component;
class GameObject;
}  // namespace engine

namespace facet::autoplay {

/// The camera the canvas is seen and tapped through: the painting camera's ray camera when there
/// is one, else the main camera.
engine::Camera* ViewCamera();

/// Where a world point shows on the screen through the view camera; false behind it or without one.
bool ScreenPointOf(const engine::Vec3& world, engine::Vec2* out);

/// True inside the screen.
bool OnScreen(engine::Vec2 p);

/// The centre of a widget's screen rectangle; false when its object has no rect transform.
bool WidgetCenter(const engine::Component& widget, engine::Vec2* out);

/// The centre of a button as the player sees it, when it can be tapped there: active,
/// interactable, on the screen and the first thing a tap there hits (not behind a panel or mask).
bool ButtonPoint(const engine::Button* button, engine::Vec2* out);

/// The first tappable button called `name` on any canvas but those of `skip` (may be null), with
/// its point.
engine::Button* FindButtonOnScreen(const std::string& name, const engine::GameObject* skip, engine::Vec2* out);

/// The next pointer position of a drag that moves `from` towards `goal`: the finger moves the
/// distance divided by `gain` (how far the dragged thing moves per pixel of finger), at most
/// `maxStep` pixels a frame.
engine::Vec2 DragStep(engine::Vec2 finger, engine::Vec2 from, engine::Vec2 goal, float gain, float maxStep);

/// One finger on the screen, through the input's injected pointer events.
class Finger {
 public:
  /// Moves to `p` and presses there.
  void Press(engine::Vec2 p);
  /// Moves to `p` (a drag while held).
  void MoveTo(engine::Vec2 p);
  /// Lifts the finger where it is; nothing when it is not held.
  void Release();
  /// A tap: down now, up at the next Step.
  void Tap(engine::Vec2 p);
  /// Call once a frame before acting: lifts a tap's finger and answers true on that frame.
  bool Step();

  bool held() const { return held_; }
  engine::Vec2 position() const { return position_; }

 private:
  bool held_ = false;
  bool releaseNext_ = false;
  engine::Vec2 position_{0.0f};
};

/// Frames to let pass before acting again, for drivers that act from Update (routine drivers wait
/// with the engine's WaitForSeconds, WaitUntil and NextFrame).
class FrameWait {
 public:
  void Start(int frames) { frames_ = frames; }
  void Clear() { frames_ = 0; }
  /// Call once a frame: true while still waiting (that frame is used up).
  bool Pending() {
    if (frames_ <= 0) return false;
    --frames_;
    return true;
  }

 private:
  int frames_ = 0;
};

}  // namespace facet::autoplay
