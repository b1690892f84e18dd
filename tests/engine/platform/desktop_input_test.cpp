// Input mapping and app moments of the desktop front end: SDL events are pushed into SDL's queue
// and go through the driver's poll at the next frame, as real ones do.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/core/runtime.h"
#include "engine/platform/desktop/desktop_driver.h"
#include "engine/platform/desktop/openal_audio.h"
#include "engine/platform/desktop/sdl_input.h"
#include "test_display.h"

namespace {

using namespace engine;

// Lets a test play user input by hand: the constructor opens a runtime on a hidden window with
// real time and sound switched off, the helpers build one SDL event each and queue it, and nothing
// reaches input() until the test calls rt->Step(). Events pushed between two steps therefore land
// in the same frame. Each rig owns its runtime, so key, touch and pause state ends with the test
// that made it.
struct InputRig {
  InputRig() {
    DesktopOptions o;
    o.hidden = true;
    o.realClock = false;
    o.audio = false;
    RuntimeOptions ro;
    ro.driver = CreateDesktopDriver(o);
    rt = std::make_unique<Runtime>(std::move(ro));
    std::string error;
    opened = rt->Open(&error);
    EXPECT_TRUE(opened) << error;
    // Events queued while the window opened, such as focus changes, are dropped here so that a
    // test meets just its own; the step after it puts the first frame behind.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    rt->Step();
  }
  Input& input() { return rt->input(); }
  // SDL_PushEvent copies the event and returns 1 when it was queued, 0 when a filter dropped it. A
  // failing ASSERT leaves this helper alone, not the test that called it.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // SDL_Event is a union, so the coordinates must go into the member that matches the type. They
  // count from the window's top left, y downwards.
  void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
  }
  // Positions are fractions of the window from its top left. All fingers share one touch device
  // and differ by `id`.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 77;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  // Fills in the keycode and leaves the scancode 0, so the mapping has to work from the keycode.
  // Inside this struct the name hides the engine's Key enum.
  void Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    Push(e);
  }
  void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Push(e);
  }
  std::unique_ptr<Runtime> rt;
  // A constructor cannot use ASSERT, so the result is kept here for each test to assert before it
  // goes on.
  bool opened = false;
};

// Needs two touches present; callers assert touchCount() first.
float Distance(const Input& in) { return glm::length(in.GetTouch(0).position - in.GetTouch(1).position); }

TEST(DesktopInput, MouseIsThePrimaryPointerWithYFlipped) {
  REQUIRE_DISPLAY();
  InputRig r;
  ASSERT_TRUE(r.opened);
  EXPECT_EQ(r.input().screenSize(), Vec2(540, 960));
  r.Mouse(SDL_MOUSEMOTION, 100, 200);
  // Both events fall in one frame, and the later one's position wins: y becomes 960 - 20 = 940.
  r.Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  r.rt->Step();
  EXPECT_TRUE(r.input().GetPointerDown());
  EXPECT_EQ(r.input().pointerPosition(), Vec2(10, 940));
  r.Mouse(SDL_MOUSEMOTION, 30, 0);
  r.rt->Step();
  EXPECT_TRUE(r.input().GetPointer());
  EXPECT_EQ(r.input().pointerPosition(), Vec2(30, 960));
  r.Mouse(SDL_MOUSEBUTTONUP, 30, 0);
  r.rt->Step();
  EXPECT_TRUE(r.input().GetPointerUp());
  EXPECT_EQ(r.input().touchCount(), 0) << "the mouse must not make touches";
}

TEST(DesktopInput, TouchesKeepTheirFingersAndPositions) {
  REQUIRE_DISPLAY();
  InputRig r;
  ASSERT_TRUE(r.opened);
  r.Finger(SDL_FINGERDOWN, 501, 0.5f, 0.25f);
  r.Finger(SDL_FINGERDOWN, 502, 0.25f, 0.75f);
  r.rt->Step();
  ASSERT_EQ(r.input().touchCount(), 2);
  EXPECT_EQ(r.input().GetTouch(0).fingerId, 0);
  // 0.5 x 540 = 270 across, and (1 - 0.25) x 960 = 720 up from the bottom.
  EXPECT_EQ(r.input().GetTouch(0).position, Vec2(270, 720));
  EXPECT_EQ(r.input().GetTouch(1).fingerId, 1);
  EXPECT_EQ(r.input().GetTouch(1).position, Vec2(135, 240));
  // A two-finger pinch: both move apart.
  r.Finger(SDL_FINGERMOTION, 501, 0.75f, 0.25f);
  r.Finger(SDL_FINGERMOTION, 502, 0.0f, 0.75f);
  r.rt->Step();
  EXPECT_EQ(r.input().GetTouch(0).phase, TouchPhase::Moved);
  // Finger 501 went from 270 to 0.75 x 540 = 405, hence 135 across and nothing in y.
  EXPECT_EQ(r.input().GetTouch(0).deltaPosition, Vec2(135, 0));
  EXPECT_EQ(r.input().GetTouch(1).position, Vec2(0, 240));
  r.Finger(SDL_FINGERUP, 501, 0.75f, 0.25f);
  r.rt->Step();
  EXPECT_EQ(r.input().GetTouch(0).phase, TouchPhase::Ended);
  // A lifted finger stays listed as Ended for one frame, so it takes a second step to leave the
  // list.
  r.rt->Step();
  ASSERT_EQ(r.input().touchCount(), 1);
  // The freed engine id is reused by the next finger.
  r.Finger(SDL_FINGERDOWN, 503, 0.1f, 0.1f);
  r.rt->Step();
  ASSERT_EQ(r.input().touchCount(), 2);
  // Index and id are separate: the new finger is second in the list but takes id 0, while the
  // finger still down keeps id 1.
  EXPECT_EQ(r.input().GetTouch(1).fingerId, 0);
}

TEST(DesktopInput, WheelAndTouchpadGestureMakeATwoTouchPinchAroundThePointer) {
  REQUIRE_DISPLAY();
  struct Case {
    const char* name;
    bool wheel;
    float amount;  // wheel notches or gesture distance change
    bool apart;
  };
  for (const Case c : {Case{"wheel up", true, 2, true}, Case{"wheel down", true, -1, false},
                       Case{"gesture spread", false, 0.05f, true}}) {
    SCOPED_TRACE(c.name);
    InputRig r;
    ASSERT_TRUE(r.opened);
    r.Mouse(SDL_MOUSEMOTION, 200, 300);
    SDL_Event e{};
    if (c.wheel) {
      e.type = SDL_MOUSEWHEEL;
      e.wheel.y = static_cast<Sint32>(c.amount);
      e.wheel.preciseY = c.amount;
    } else {
      e.type = SDL_MULTIGESTURE;
      e.mgesture.dDist = c.amount;
    }
    r.Push(e);
    r.rt->Step();
    if (c.wheel) {
      EXPECT_EQ(r.input().mouseScrollDelta().y, c.amount);
    }
    ASSERT_EQ(r.input().touchCount(), 2);
    EXPECT_EQ(r.input().GetTouch(0).phase, TouchPhase::Began);
    // The midpoint is the pointer with y flipped, 960 - 300 = 660. The gesture event's own
    // position stays 0, so the centre has to come from the mouse.
    EXPECT_EQ((r.input().GetTouch(0).position + r.input().GetTouch(1).position) * 0.5f, Vec2(200, 660));
    const float before = Distance(r.input());
    r.rt->Step();
    ASSERT_EQ(r.input().touchCount(), 2);
    EXPECT_EQ(r.input().GetTouch(1).phase, TouchPhase::Moved);
    if (c.apart) {
      // The first frame just places the fingers; the second must change their distance by more
      // than 5 percent, whichever way they go.
      EXPECT_GT(Distance(r.input()), before * 1.05f);
    } else {
      EXPECT_LT(Distance(r.input()), before / 1.05f);
    }
    // With no further wheel movement the fingers lift.
    bool ended = false;
    // Ended lasts a single frame, so every step is checked. 200 waits of 5 ms give the lift at
    // least a second before the test fails.
    for (int i = 0; i < 200 && !ended; ++i) {
      SDL_Delay(5);
      r.rt->Step();
      ended = r.input().touchCount() == 2 && r.input().GetTouch(0).phase == TouchPhase::Ended;
    }
    EXPECT_TRUE(ended);
    r.rt->Step();
    EXPECT_EQ(r.input().touchCount(), 0);
  }
}

TEST(DesktopInput, KeysEscapeAsBackAndAppMoments) {
  REQUIRE_DISPLAY();
  InputRig r;
  ASSERT_TRUE(r.opened);
  r.Key(SDL_KEYDOWN, SDLK_ESCAPE);
  r.Key(SDL_KEYDOWN, SDLK_a);
  r.rt->Step();
  EXPECT_TRUE(r.input().GetKeyDown(Key::Escape));
  EXPECT_TRUE(r.input().GetKey(Key::A));
  r.Key(SDL_KEYUP, SDLK_a);
  r.rt->Step();
  EXPECT_TRUE(r.input().GetKeyUp(Key::A));
  // Escape was never released, so it is still held although its down frame has passed.
  EXPECT_TRUE(r.input().GetKey(Key::Escape));

  r.Window(SDL_WINDOWEVENT_FOCUS_LOST);
  r.rt->Step();
  EXPECT_TRUE(r.rt->paused());
  // Lost focus and minimising each hold the pause: focus returns in this same frame, yet the app
  // stays paused until the window is restored too.
  r.Window(SDL_WINDOWEVENT_MINIMIZED);
  r.Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  r.rt->Step();
  EXPECT_TRUE(r.rt->paused()) << "still minimised";
  r.Window(SDL_WINDOWEVENT_RESTORED);
  r.rt->Step();
  EXPECT_FALSE(r.rt->paused());
  EXPECT_FALSE(r.rt->QuitRequested());
  r.Window(SDL_WINDOWEVENT_CLOSE);
  r.rt->Step();
  EXPECT_TRUE(r.rt->QuitRequested());
}

TEST(DesktopInput, KeyTable) {
  // Two SDL keys may share one engine key, as Escape and the system's back key do; a key without a
  // counterpart gives Unknown.
  const std::pair<SDL_Keycode, Key> cases[] = {
      {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Escape}, {SDLK_z, Key::Z},      {SDLK_7, Key::Num7},
      {SDLK_F12, Key::F12},       {SDLK_KP_PLUS, Key::Plus},   {SDLK_RETURN, Key::Enter}, {SDLK_CAPSLOCK, Key::Unknown}};
  for (const auto& [sdl, key] : cases) EXPECT_EQ(KeyFromSdl(sdl), key) << SDL_GetKeyName(sdl);
}

TEST(DesktopAudio, OpenAlNullDevicePlaysAndStopsVoices) {
  REQUIRE_DISPLAY();  // sets ALSOFT_DRIVERS=null
  std::unique_ptr<AudioDevice> device = CreateOpenAlDevice();
  ASSERT_TRUE(device) << "OpenAL Soft's null device did not open";
  auto clip = std::make_shared<AudioClip>();
  clip->name = "tone";
  clip->sampleRate = 22050;
  clip->samples.assign(22050, 1000);
  const uint32_t a = device->Play(clip, 0.5f, 1.0f, true);
  const uint32_t b = device->Play(clip, 1.0f, 1.5f, false);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(device->IsPlaying(a));
  device->SetVoice(a, 0.1f, 0.8f);
  device->Stop(a);
  // No Update() comes between, so Stop must take effect at once.
  EXPECT_FALSE(device->IsPlaying(a));
  // 0 stands for no voice, which is what a null clip gets. Voice `b` is never stopped, so the
  // device is also destroyed with a voice left over.
  EXPECT_EQ(device->Play(nullptr, 1, 1, false), 0u);
  device->Update();
}

// The window's driver opens the sound device beside the window; the game's audio gets that device
// and plays through it, and a driver told to stay silent opens none.
TEST(DesktopAudio, TheDeviceOpenedBesideTheWindowIsTheOneTheGamePlaysThrough) {
  REQUIRE_DISPLAY();  // sets ALSOFT_DRIVERS=null
  for (const bool audio : {true, false}) {
    DesktopOptions o;
    o.hidden = true;
    o.realClock = false;
    o.audio = audio;
    RuntimeOptions ro;
    ro.driver = CreateDesktopDriver(o);
    Runtime rt(std::move(ro));
    std::string error;
    ASSERT_TRUE(rt.Open(&error)) << error;
    AudioService& sound = rt.Get<AudioService>();
    EXPECT_EQ(sound.HasDevice(), audio);
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tone";
    clip->sampleRate = 22050;
    clip->samples.assign(22050, 1000);
    const uint32_t voice = sound.Play(clip, 1.0f, 1.0f, true);
    // Checked in both passes: even without a device the service must hand out a voice that counts
    // as playing until it is stopped.
    EXPECT_TRUE(sound.IsPlaying(voice));
    sound.Stop(voice);
    EXPECT_FALSE(sound.IsPlaying(voice));
  }
}

}  // namespace
