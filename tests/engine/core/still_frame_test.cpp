// Still frames: a frame in which nothing that may show changed lets the front end keep the last
// picture. Moves, tweens, input and objects switched on or off make a frame change; a routine
// makes its frame change only by what it changes (a poll that finds nothing new leaves it still).
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"

namespace engine {
namespace {

struct Waiter : Component {
  int resumed = 0;
  bool moves = false;
  Routine EveryHalfSecond() {
    for (;;) {
      co_await WaitForSeconds(0.5f);
      ++resumed;
      if (moves) transform().SetLocalPosition(Vec3(static_cast<float>(resumed), 0.0f, 0.0f));
    }
  }
};

class StillFrames : public ::testing::Test {
 protected:
  /// Steps `frames` frames and counts the changed ones.
  int Changed(int frames) {
    int n = 0;
    for (int i = 0; i < frames; ++i) {
      rt_.Step();
      n += rt_.FrameChanged();
    }
    return n;
  }
  Runtime rt_;
};

TEST_F(StillFrames, OnlyFramesWhereSomethingMovesOrHappensCountAsChanged) {
  GameObject* object = nullptr;
  rt_.Step();
  object = GameObject::Create("Thing");
  Waiter* waiter = object->AddComponent<Waiter>();
  waiter->StartRoutine(waiter->EveryHalfSecond());
  Changed(3);
  // Waiting is still, and so is a resume that changes nothing; one that moves something is not.
  EXPECT_EQ(Changed(30), 0);
  EXPECT_EQ(waiter->resumed, 2);
  waiter->moves = true;
  EXPECT_EQ(Changed(30), 2);
  EXPECT_EQ(waiter->resumed, 4);
  waiter->StopAllRoutines();
  EXPECT_EQ(Changed(30), 0);

  // A move, a switch off and on, a press: one changed frame each.
  object->transform().SetLocalPosition(Vec3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(Changed(5), 1);
  object->SetActive(false);
  EXPECT_EQ(Changed(5), 1);
  object->SetActive(true);
  EXPECT_EQ(Changed(5), 1);
  rt_.input().InjectPointerDown(Vec2(10.0f));
  EXPECT_EQ(Changed(1), 1);
  // Held, the finger may drag something: every frame counts until it is lifted.
  EXPECT_EQ(Changed(4), 4);
  rt_.input().InjectPointerUp(Vec2(10.0f));
  Changed(1);
  EXPECT_EQ(Changed(5), 0);

  // A tween changes every frame it runs, and nothing after it ends.
  Tweens().Move(&object->transform(), Vec3(0.0f), 0.5f);
  EXPECT_GE(Changed(15), 14);
  Changed(2);
  EXPECT_EQ(Changed(10), 0);
}

}  // namespace
}  // namespace engine
