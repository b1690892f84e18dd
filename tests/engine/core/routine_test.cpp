/*
 * Checks when coroutines started on a component resume and what ends them. A routine runs to its
 * first wait inside StartRoutine, and each rt.Step() then resumes those whose wait is over.
 * Worker's routines write to its log, which the tests compare after every step. A routine is bound
 * to its component: disabling, deactivating or destroying the owner ends it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

struct Worker : Component {
  std::vector<std::string> log;
  bool flag = false;
  // Stays -1 until the wait ends. The test expects 3, so the first Step counts as frame 1.
  int64_t frameAtResume = -1;

  Routine Seconds() {
    log.push_back("begin");
    co_await WaitForSeconds(0.1f);
    frameAtResume = GetTime().frameCount;
    log.push_back("after 0.1s");
  }
  Routine Frames() {
    co_await NextFrame();
    log.push_back("frame 1");
    co_await NextFrame();
    log.push_back("frame 2");
  }
  Routine Until() {
    co_await WaitUntil([this] { return flag; });
    log.push_back("flag");
  }
  Routine Child() {
    co_await WaitForSeconds(0.05f);
    log.push_back("child done");
  }
  Routine Parent() {
    co_await Child();
    log.push_back("parent after child");
  }
  Routine Forever() {
    for (;;) {
      log.push_back("tick");
      co_await NextFrame();
    }
  }
};

class Routines : public ::testing::Test {
 protected:
  Runtime rt;  // 1/30 s steps
  // Declared after rt, so the Runtime already exists when this initialiser creates the object.
  Worker* w = GameObject::Create("w")->AddComponent<Worker>();
};

TEST_F(Routines, RunsToFirstWaitAtOnceAndResumesAfterGameTime) {
  w->StartRoutine(w->Seconds());
  EXPECT_EQ(w->log, std::vector<std::string>{"begin"});
  rt.Step();  // t = 1/30
  rt.Step();  // t = 2/30
  EXPECT_EQ(w->log.size(), 1u);
  rt.Step();  // t = 0.1
  EXPECT_EQ(w->log.back(), "after 0.1s");
  EXPECT_EQ(w->frameAtResume, 3);
}

TEST_F(Routines, FramesConditionsAndChildren) {
  w->StartRoutine(w->Frames());
  w->StartRoutine(w->Until());
  w->StartRoutine(w->Parent());
  // Game time is now 1/30 s, short of the child's 0.05 s. The second step reaches 2/30 s and ends
  // the child, and the parent resumes one step later.
  rt.Step();
  EXPECT_EQ(w->log, std::vector<std::string>{"frame 1"});
  w->flag = true;
  rt.Step();
  EXPECT_EQ(w->log, (std::vector<std::string>{"frame 1", "frame 2", "flag", "child done"}));
  rt.Step();
  EXPECT_EQ(w->log.back(), "parent after child");
  EXPECT_EQ(rt.routines().Count(), 0u);
}

TEST_F(Routines, EndWithTheirOwnerAndByHandle) {
  RoutineHandle h = w->StartRoutine(w->Forever());
  rt.Step();
  EXPECT_TRUE(rt.routines().IsRunning(h));
  w->StopRoutine(h);
  rt.Step();
  EXPECT_FALSE(rt.routines().IsRunning(h));
  const size_t ticks = w->log.size();

  w->StartRoutine(w->Forever());
  // Here the count is read after a Step, while SetActive(false) below must end the routine at
  // once, with no step between.
  w->SetEnabled(false);
  rt.Step();
  EXPECT_EQ(rt.routines().Count(), 0u);
  w->SetEnabled(true);
  // An empty Routine gives a handle that tests false, even on an enabled component.
  EXPECT_FALSE(w->StartRoutine(Routine{}));

  w->StartRoutine(w->Forever());
  w->gameObject().SetActive(false);
  EXPECT_EQ(rt.routines().Count(), 0u);
  w->gameObject().SetActive(true);
  w->StartRoutine(w->Forever());
  GameObject::Destroy(&w->gameObject());
  rt.Step();  // the routine must not resume on the destroyed worker (ASan would catch it)
  rt.Step();
  EXPECT_EQ(rt.routines().Count(), 0u);
  EXPECT_GT(ticks, 0u);
}

TEST_F(Routines, InactiveComponentCannotStartOne) {
  w->gameObject().SetActive(false);
  // The refused routine must not run even to its first wait, so the log stays empty.
  EXPECT_FALSE(w->StartRoutine(w->Forever()));
  EXPECT_TRUE(w->log.empty());
}

}  // namespace
