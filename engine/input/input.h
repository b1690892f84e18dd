#pragma once
// Input of one frame: the primary pointer (mouse, or the first touch), touches with ids, keys,
// the wheel and the screen size. Screen points are in pixels with (0, 0) at the bottom-left
// corner and y growing upwards.
//
// Everything enters through Inject* calls (by the front end, tests or the autoplay driver), is
// queued, and takes effect when the next frame begins; a press and a release in the same frame
// both show in that frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class Key : uint16_t {
  Unknown = 0,
  Escape,  ///< also the device back key
  Space, Enter, Tab, Backspace,
  Left, Right, Up, Down,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Plus, Minus,
  Count
};
/// Name of a key ("Escape", "A", "F12"...).
const char* KeyName(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};
  Vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // ---- queries (state of the current frame) ----
  /// Primary pointer held / went down this frame / went up this frame.
  bool GetPointer() const { return pointerHeld_; }
  bool GetPointerDown() const { return pointerDown_; }
  bool GetPointerUp() const { return pointerUp_; }
  Vec2 pointerPosition() const { return pointerPosition_; }
  /// Mouse buttons: 0 left (the primary pointer), 1 right, 2 middle.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vec2 mousePosition() const { return pointerPosition_; }
  /// Wheel movement this frame (y: positive away from the user).
  Vec2 mouseScrollDelta() const { return scroll_; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(index); }
  const std::vector<Touch>& touches() const { return touches_; }

  /// Files dropped onto the window in this frame (full paths, in the order dropped).
  const std::vector<std::string>& droppedFiles() const { return dropped_; }

  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;
  /// Any key went down this frame.
  bool anyKeyDown() const;

  Vec2 screenSize() const { return screenSize_; }
  int screenWidth() const { return static_cast<int>(screenSize_.x); }
  int screenHeight() const { return static_cast<int>(screenSize_.y); }
  /// Points per inch of the screen (for sizes in physical units).
  float dpi() const { return dpi_; }
  /// The part of the screen free of notches and rounded corners, in pixels.
  struct SafeArea {
    float x = 0, y = 0, width = 0, height = 0;
  };
  SafeArea safeArea() const;

  // ---- injection ----
  void InjectPointerMove(Vec2 position);
  void InjectPointerDown(Vec2 position);
  void InjectPointerUp(Vec2 position);
  void InjectMouseButton(int button, bool down, Vec2 position);
  void InjectScroll(Vec2 delta);
  void InjectTouch(int fingerId, TouchPhase phase, Vec2 position);
  void InjectKey(Key key, bool down);
  /// A file dropped onto the window (the desktop's way of opening a file with a program).
  void InjectFileDrop(std::string path);
  void SetScreenSize(Vec2 size);
  void SetDpi(float dpi) { dpi_ = dpi; }
  /// Insets of the safe area from the screen edges, in pixels.
  void SetSafeAreaInsets(float left, float right, float top, float bottom);
  /// Drops all held state (app lost focus).
  void ReleaseAll();

  /// Starts a frame: clears this-frame flags and applies the queued events.
  void BeginFrame();
  bool HasQueuedEvents() const { return !queue_.empty() || !droppedQueue_.empty(); }

 private:
  struct Event {
    enum class Type { Move, Button, Scroll, Touch, Key, Release } type;
    int button = 0;
    bool down = false;
    Vec2 position{0.0f};
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Key key = Key::Unknown;
  };
  void Apply(const Event& e);
  void SyncPrimaryFromTouches();

  std::vector<Event> queue_;
  std::vector<std::string> droppedQueue_;
  std::vector<std::string> dropped_;
  bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
  bool mouseHeld_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {};
  Vec2 pointerPosition_{0.0f};
  Vec2 scroll_{0.0f};
  std::vector<Touch> touches_;
  bool touchDriven_ = false;  ///< the primary pointer follows the first touch
  bool keyHeld_[static_cast<int>(Key::Count)] = {};
  bool keyDown_[static_cast<int>(Key::Count)] = {};
  bool keyUp_[static_cast<int>(Key::Count)] = {};
  Vec2 screenSize_{540.0f, 960.0f};
  float dpi_ = 160.0f;
  float insetLeft_ = 0, insetRight_ = 0, insetTop_ = 0, insetBottom_ = 0;
};

/// The running runtime's input.
Input& GetInput();

}  // namespace engine
