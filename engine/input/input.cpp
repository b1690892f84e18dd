/*
 * Turns queued input events into state that stays steady for a frame. The Inject calls and
 * ReleaseAll only append to queues; BeginFrame clears the one-frame flags, takes the queue and
 * applies the events in order. It has to run once per frame, before anything reads the down, up,
 * scroll or touch state. Mouse button 0 and the first touch both drive one primary pointer, and
 * touchDriven_ records which of them had it last.
 */
#include "engine/input/input.h"
#include "engine/core/visible_change.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace engine {

const char* KeyName(Key key) {
  static const char* const names[] = {
      "Unknown", "Escape", "Space", "Enter", "Tab", "Backspace", "Left", "Right", "Up", "Down",
      "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
      "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
      "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
      "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "Plus", "Minus"};
  // Only the length is checked here. The order must follow the Key enumerators by hand, since the
  // value is used as the index.
  static_assert(sizeof(names) / sizeof(names[0]) == static_cast<size_t>(Key::Count));
  const auto i = static_cast<size_t>(key);
  return i < static_cast<size_t>(Key::Count) ? names[i] : "Unknown";
}

namespace {
bool ValidButton(int b) { return b >= 0 && b < 3; }
// Keeps array access in range: a value outside the enum lands on the first or last key.
int KeyIndex(Key k) { return std::clamp(static_cast<int>(k), 0, static_cast<int>(Key::Count) - 1); }
}  // namespace

bool Input::GetMouseButton(int b) const { return ValidButton(b) && mouseHeld_[b]; }
bool Input::GetMouseButtonDown(int b) const { return ValidButton(b) && mouseDown_[b]; }
bool Input::GetMouseButtonUp(int b) const { return ValidButton(b) && mouseUp_[b]; }
bool Input::GetKey(Key k) const { return keyHeld_[KeyIndex(k)]; }
bool Input::GetKeyDown(Key k) const { return keyDown_[KeyIndex(k)]; }
bool Input::GetKeyUp(Key k) const { return keyUp_[KeyIndex(k)]; }
bool Input::anyKeyDown() const { return std::any_of(std::begin(keyDown_), std::end(keyDown_), [](bool b) { return b; }); }

Input::SafeArea Input::safeArea() const {
  // Insets wider than the screen give a size of 0 rather than a negative one: width 100 with 60 on
  // each side yields 0.
  return SafeArea{insetLeft_, insetBottom_, std::max(0.0f, screenSize_.x - insetLeft_ - insetRight_),
                  std::max(0.0f, screenSize_.y - insetTop_ - insetBottom_)};
}

void Input::InjectPointerMove(Vec2 p) { queue_.push_back({Event::Type::Move, 0, false, p}); }
void Input::InjectPointerDown(Vec2 p) { InjectMouseButton(0, true, p); }
void Input::InjectPointerUp(Vec2 p) { InjectMouseButton(0, false, p); }
void Input::InjectMouseButton(int button, bool down, Vec2 p) {
  queue_.push_back({Event::Type::Button, button, down, p});
}
void Input::InjectScroll(Vec2 d) { queue_.push_back({Event::Type::Scroll, 0, false, d}); }
void Input::InjectTouch(int fingerId, TouchPhase phase, Vec2 p) {
  Event e{Event::Type::Touch, 0, false, p};
  e.fingerId = fingerId;
  e.phase = phase;
  queue_.push_back(e);
}
void Input::InjectKey(Key key, bool down) {
  Event e{Event::Type::Key};
  e.key = key;
  e.down = down;
  queue_.push_back(e);
}
// A minimised window reporting 0 x 0 is stored as 1 x 1, which keeps divisions by the size finite.
void Input::SetScreenSize(Vec2 size) { screenSize_ = glm::max(size, Vec2(1.0f)); }
void Input::SetSafeAreaInsets(float l, float r, float t, float b) {
  insetLeft_ = l;
  insetRight_ = r;
  insetTop_ = t;
  insetBottom_ = b;
}
// Queued like any other event, so input injected before it is still applied first.
void Input::ReleaseAll() { queue_.push_back({Event::Type::Release}); }

void Input::InjectFileDrop(std::string path) { droppedQueue_.push_back(std::move(path)); }

void Input::BeginFrame() {
  // The paths queued since the last call become readable for this frame, and the queue takes over
  // the emptied vector.
  dropped_.clear();
  dropped_.swap(droppedQueue_);
  // The edge flags are cleared before the events are applied, so each lasts from one BeginFrame to
  // the next.
  pointerDown_ = pointerUp_ = false;
  std::fill(std::begin(mouseDown_), std::end(mouseDown_), false);
  std::fill(std::begin(mouseUp_), std::end(mouseUp_), false);
  std::fill(std::begin(keyDown_), std::end(keyDown_), false);
  std::fill(std::begin(keyUp_), std::end(keyUp_), false);
  scroll_ = Vec2(0.0f);
  // Touches that ended last frame are gone; the rest are stationary until they move.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                 touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.0f);
  }
  std::vector<Event> events;
  // The queue is emptied before the events are applied, so each is handled once.
  events.swap(queue_);
  // A finger or button held may drag something; any event may change what shows.
  if (!events.empty() || pointerHeld_ || !touches_.empty()) NoteVisibleChange();
  for (const Event& e : events) Apply(e);
}

void Input::Apply(const Event& e) {
  switch (e.type) {
    case Event::Type::Move:
      // Once a touch has driven the pointer, plain moves are ignored until a mouse button event
      // takes it back.
      if (!touchDriven_) pointerPosition_ = e.position;
      break;
    case Event::Type::Button: {
      if (!ValidButton(e.button)) break;
      pointerPosition_ = e.position;
      touchDriven_ = false;
      // An edge needs a change of state, so a repeated down is not a second press. A press and
      // release within one frame set both flags, so a quick click is not lost even though the
      // button ends up not held.
      if (e.down && !mouseHeld_[e.button]) mouseDown_[e.button] = true;
      if (!e.down && mouseHeld_[e.button]) mouseUp_[e.button] = true;
      mouseHeld_[e.button] = e.down;
      if (e.button == 0) {
        if (e.down && !pointerHeld_) pointerDown_ = true;
        if (!e.down && pointerHeld_) pointerUp_ = true;
        pointerHeld_ = e.down;
      }
      break;
    }
    case Event::Type::Scroll: scroll_ += e.position; break;
    case Event::Type::Touch: {
      auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
      if (e.phase == TouchPhase::Began) {
        if (it == touches_.end()) {
          touches_.push_back(Touch{e.fingerId, e.position, Vec2(0.0f), TouchPhase::Began});
        } else {
          // A second Began for a known finger restarts its entry instead of adding a duplicate.
          it->phase = TouchPhase::Began;
          it->position = e.position;
        }
      } else if (it != touches_.end()) {
        // Movement adds up over the frame: steps of 3 and 4 pixels report 7.
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        if (e.phase == TouchPhase::Moved && it->phase == TouchPhase::Began) break;  // keep Began
        it->phase = e.phase;
      }
      // Runs after each event rather than once per frame, so a tap that begins and ends in the
      // same frame sets both pointerDown_ and pointerUp_.
      SyncPrimaryFromTouches();
      break;
    }
    case Event::Type::Key: {
      const int k = KeyIndex(e.key);
      // Key repeat sends further downs while the key is held; they do not count as new presses.
      if (e.down && !keyHeld_[k]) keyDown_[k] = true;
      if (!e.down && keyHeld_[k]) keyUp_[k] = true;
      keyHeld_[k] = e.down;
      break;
    }
    case Event::Type::Release:
      // Everything held reports one release, and whatever was already up reports nothing.
      for (int b = 0; b < 3; ++b) {
        if (mouseHeld_[b]) mouseUp_[b] = true;
        mouseHeld_[b] = false;
      }
      if (pointerHeld_) pointerUp_ = true;
      pointerHeld_ = false;
      for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        if (keyHeld_[k]) keyUp_[k] = true;
        keyHeld_[k] = false;
      }
      // Canceled touches stay readable for this frame and are removed by the next BeginFrame.
      for (Touch& t : touches_) t.phase = TouchPhase::Canceled;
      break;
  }
}

void Input::SyncPrimaryFromTouches() {
  if (touches_.empty()) return;
  // Only the oldest remaining touch moves the pointer; further fingers appear in touches_ alone.
  const Touch& first = touches_.front();
  touchDriven_ = true;
  pointerPosition_ = first.position;
  const bool held = first.phase != TouchPhase::Ended && first.phase != TouchPhase::Canceled;
  // The phase can still be Began when another finger's event leads here, so the held test stops a
  // second press.
  if (first.phase == TouchPhase::Began && !pointerHeld_) pointerDown_ = true;
  if (!held && pointerHeld_) pointerUp_ = true;
  pointerHeld_ = held;
}

Input& GetInput() {
  if (Runtime* rt = Runtime::Current()) return rt->input();
  // Without a current runtime, callers share one default Input created on first use, so the
  // reference is always valid.
  static Input fallback;
  return fallback;
}

}  // namespace engine
