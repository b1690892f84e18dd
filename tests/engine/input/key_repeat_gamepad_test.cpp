// Repeating arrow keys and a game controller played as keys.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/gamepad_keys.h"
#include "engine/input/input.h"
#include "engine/input/key_repeat.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

/// The frames (0 = the frame it went down) in which a key held for `frames` frames fires.
std::vector<int> FiringFrames(int frames) {
  Input input;
  KeyRepeat repeat;
  std::vector<int> fired;
  input.InjectKey(Key::Right, true);
  for (int f = 0; f < frames; ++f) {
    input.BeginFrame();
    if (repeat.Fired(input, Key::Right, kFrame)) fired.push_back(f);
  }
  return fired;
}

}  // namespace

TEST(KeyRepeat, FiresOnTheDownFrameThenEveryTenthOfASecondAfterTheDelay) {
  // Held for 0.7 s at 30 frames a second: down at frame 0; held time k / 30 passes 0.35 s at
  // frame 11, 0.45 s at 14, 0.55 s at 17 and 0.65 s at 20.
  EXPECT_EQ(FiringFrames(21), (std::vector<int>{0, 11, 14, 17, 20}));
  // A tap (down, up) fires once; pressing again fires again at once.
  Input input;
  KeyRepeat repeat;
  int fired = 0;
  for (int tap = 0; tap < 3; ++tap) {
    input.InjectKey(Key::Left, true);
    input.BeginFrame();
    fired += repeat.Fired(input, Key::Left, kFrame);
    input.InjectKey(Key::Left, false);
    input.BeginFrame();
    fired += repeat.Fired(input, Key::Left, kFrame);
  }
  EXPECT_EQ(fired, 3);
}

TEST(KeyRepeat, ArrowsGiveOneStepEachAndUpIsPositive) {
  struct Case {
    Key key;
    glm::ivec2 step;
  } cases[] = {{Key::Left, {-1, 0}}, {Key::Right, {1, 0}}, {Key::Up, {0, 1}}, {Key::Down, {0, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(KeyName(c.key));
    Input input;
    ArrowSteps arrows;
    input.InjectKey(c.key, true);
    input.BeginFrame();
    EXPECT_EQ(arrows.Step(input, kFrame), c.step);
    input.BeginFrame();  // still held, before the delay
    EXPECT_EQ(arrows.Step(input, kFrame), glm::ivec2(0));
  }
}

TEST(Gamepad, ButtonsStandForTheKeysOfTheMap) {
  struct Case {
    PadButton button;
    Key key;
  } cases[] = {{PadButton::A, Key::Enter},         {PadButton::B, Key::Escape},        {PadButton::Back, Key::Escape},
               {PadButton::Start, Key::Escape},    {PadButton::X, Key::T},             {PadButton::Y, Key::H},
               {PadButton::LeftShoulder, Key::Q},  {PadButton::RightShoulder, Key::E}, {PadButton::DpadUp, Key::Up},
               {PadButton::DpadDown, Key::Down},   {PadButton::DpadLeft, Key::Left},   {PadButton::DpadRight, Key::Right}};
  for (const Case& c : cases) EXPECT_EQ(KeyForPadButton(c.button), c.key) << KeyName(c.key);
}

TEST(Gamepad, StickPressesAnArrowPastHalfwayAndLiftsItOnlyBackInsideThreeTenths) {
  Input input;
  StickArrows stick;
  const auto move = [&](float x, float y) {
    stick.Move(x, y, input);
    input.BeginFrame();
  };
  move(0.45f, 0.0f);
  EXPECT_FALSE(input.GetKey(Key::Right));
  move(0.6f, 0.0f);
  EXPECT_TRUE(input.GetKeyDown(Key::Right));
  // Wobbling between 0.35 and 0.55 neither lifts nor presses it again.
  for (float x : {0.35f, 0.55f, 0.4f}) {
    move(x, 0.0f);
    EXPECT_TRUE(input.GetKey(Key::Right)) << x;
    EXPECT_FALSE(input.GetKeyDown(Key::Right)) << x;
  }
  move(0.25f, 0.0f);
  EXPECT_TRUE(input.GetKeyUp(Key::Right));
  // The controller's y runs down: a stick pushed forward is Up; diagonals hold both arrows.
  move(-0.7f, -0.7f);
  EXPECT_TRUE(input.GetKey(Key::Left));
  EXPECT_TRUE(input.GetKey(Key::Up));
  EXPECT_FALSE(input.GetKey(Key::Down));
  stick.Release(input);
  input.BeginFrame();
  EXPECT_FALSE(input.GetKey(Key::Left));
  EXPECT_FALSE(input.GetKey(Key::Up));
}
