/*
 * Translates SDL events into Input calls, and turns wheel and touchpad zooming into two made-up
 * fingers. Handle runs once per event and injects ordinary input at once, but zoom steps are only
 * gathered by AddPinch; EndPoll, called after the events, then takes the made-up fingers through
 * one phase per call. SetSizes must have given the current sizes first, because the point
 * conversions depend on them.
 */
#include "engine/platform/desktop/sdl_input.h"

#include <algorithm>
#include <cmath>

namespace engine {

Key KeyFromSdl(SDL_Keycode code) {
  // These ranges map by offset, so both sides must keep the keys in sequence: SDLK_c is SDLK_a + 2
  // and becomes Key::A + 2.
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
  if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
  if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: return Key::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return Key::Minus;
    default: return Key::Unknown;
  }
}

void SdlInputMapper::SetSizes(int windowW, int windowH, int pixelW, int pixelH) {
  pixelW_ = std::max(1, pixelW);
  pixelH_ = std::max(1, pixelH);
  scaleX_ = windowW > 0 ? static_cast<float>(pixelW_) / windowW : 1.0f;
  scaleY_ = windowH > 0 ? static_cast<float>(pixelH_) / windowH : 1.0f;
}

// Scales to pixels, then flips y. With a 540 x 960 window on 1080 x 1920 pixels, (100, 200)
// becomes (200, 1920 - 400) = (200, 1520).
Vec2 SdlInputMapper::MousePoint(int x, int y) const {
  return Vec2(x * scaleX_, static_cast<float>(pixelH_) - y * scaleY_);
}

Vec2 SdlInputMapper::NormalizedPoint(float x, float y) const {
  return Vec2(x * pixelW_, (1.0f - y) * pixelH_);
}

// With ids 0 and 1 down, lifting 0 makes the next new finger 0 again. Without `create` an unknown
// finger gives -1, so Handle ignores a motion or release with no recorded press.
int SdlInputMapper::FingerId(SDL_FingerID id, bool create) {
  auto it = fingers_.find(id);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // Engine finger ids are small and reused, as on a phone: the lowest id not in use.
  int fresh = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& kv) { return kv.second == fresh; })) ++fresh;
  fingers_.emplace(id, fresh);
  return fresh;
}

bool SdlInputMapper::Handle(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // touches arrive as touches
      pointer_ = MousePoint(e.motion.x, e.motion.y);
      input.InjectPointerMove(pointer_);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      int button = -1;
      if (e.button.button == SDL_BUTTON_LEFT) button = 0;
      if (e.button.button == SDL_BUTTON_RIGHT) button = 1;
      if (e.button.button == SDL_BUTTON_MIDDLE) button = 2;
      pointer_ = MousePoint(e.button.x, e.button.y);
      if (button >= 0) input.InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, pointer_);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      float dx = e.wheel.preciseX, dy = e.wheel.preciseY;
      if (dx == 0 && dy == 0) {
        dx = static_cast<float>(e.wheel.x);
        dy = static_cast<float>(e.wheel.y);
      }
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        dx = -dx;
        dy = -dy;
      }
      input.InjectScroll(Vec2(dx, dy));
      // The wheel both scrolls and zooms. Powers make notches multiply: dy = 2 gives 1.1^2 = 1.21,
      // and dy = -1 gives about 0.91, which undoes one notch up.
      if (dy != 0) AddPinch(pointer_, std::pow(kWheelStep, dy), e.wheel.timestamp);
      return true;
    }
    case SDL_MULTIGESTURE:
      // A pinch on a touch screen already arrives as two real touches.
      if (fingers_.size() >= 2) return true;
      if (e.mgesture.dDist != 0) AddPinch(pointer_, std::exp(e.mgesture.dDist * 4.0f), e.mgesture.timestamp);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      const SDL_TouchDeviceType type = SDL_GetTouchDeviceType(e.tfinger.touchId);
      // Touchpads report fingers too; they are not points on the screen (their pinch comes as a gesture).
      if (type == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || type == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE) return true;
      const Vec2 p = NormalizedPoint(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) {
        input.InjectTouch(FingerId(e.tfinger.fingerId, true), TouchPhase::Began, p);
      } else {
        const int id = FingerId(e.tfinger.fingerId, false);
        if (id < 0) return true;
        if (e.type == SDL_FINGERMOTION) {
          input.InjectTouch(id, TouchPhase::Moved, p);
        } else {
          input.InjectTouch(id, TouchPhase::Ended, p);
          fingers_.erase(e.tfinger.fingerId);
        }
      }
      return true;
    }
    case SDL_DROPFILE:
      if (e.drop.file) {
        // SDL hands the string over to the receiver, so it is freed here, after InjectFileDrop has
        // returned.
        input.InjectFileDrop(e.drop.file);
        SDL_free(e.drop.file);
      }
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return true;
      const Key key = KeyFromSdl(e.key.keysym.sym);
      if (key != Key::Unknown) input.InjectKey(key, e.type == SDL_KEYDOWN);
      return true;
    }
    default: return false;
  }
}

// The centre is fixed by the first step, so moving the mouse during a pinch does not shift it.
// Steps multiply: two notches in one frame leave pending at 1.21. nowMs must come from the same
// clock as the time given to EndPoll.
void SdlInputMapper::AddPinch(Vec2 centre, float scale, uint32_t nowMs) {
  if (!pinch_.active) {
    pinch_ = Pinch{};
    pinch_.active = true;
    pinch_.centre = centre;
  }
  pinch_.pending *= scale;
  pinch_.lastMs = nowMs;
}

// Each call injects at most one phase. For one notch up, the first call puts the fingers down 120
// pixels from the centre, the second moves them to 132, and a later call lifts them once 160 ms
// have passed since the last step.
void SdlInputMapper::EndPoll(Input& input, uint32_t nowMs) {
  if (!pinch_.active) return;
  auto inject = [&](TouchPhase phase) {
    const Vec2 offset(pinch_.radius, 0.0f);
    input.InjectTouch(kPinchFingerA, phase, pinch_.centre - offset);
    input.InjectTouch(kPinchFingerB, phase, pinch_.centre + offset);
  };
  if (!pinch_.begun) {
    // The fingers go down in one frame and move from the next, so the first step is seen as a
    // change of distance between frames.
    inject(TouchPhase::Began);
    pinch_.begun = true;
    return;
  }
  if (pinch_.pending != 1.0f) {
    pinch_.radius = std::clamp(pinch_.radius * pinch_.pending, 8.0f, 4.0f * std::max(pixelW_, pixelH_));
    pinch_.pending = 1.0f;
    inject(TouchPhase::Moved);
    return;
  }
  // The signed difference survives wrap-around of the millisecond counter, and an event stamped
  // after nowMs gives a small negative number that keeps the pinch going rather than a huge
  // unsigned one.
  if (static_cast<int32_t>(nowMs - pinch_.lastMs) >= static_cast<int32_t>(kPinchIdleMs)) {
    inject(TouchPhase::Ended);
    pinch_ = Pinch{};
  }
}

}  // namespace engine
