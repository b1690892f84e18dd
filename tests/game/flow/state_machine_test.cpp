/*
 * Drives a StateMachine over two small enumerations and checks callback order, refused
 * transitions, history and timing. Most cases build the machine through the fixture, whose
 * callbacks append to one shared event list and whose clock is a plain number set by the test, so
 * no real time has to pass. Refusals are read back from the fixture's log capture as well as from
 * the unchanged state. Cases in which a callback must reach the machine build it directly and fill
 * in a pointer to it before the first SetState.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "game/flow/state_machine.h"

namespace facet::testing_states {

enum class Phase { None, Alpha, Beta, Gamma };

// The blocked-transition messages print these names, so the strings here must match the log texts
// expected below.
std::string_view EnumName(Phase p) {
  switch (p) {
    case Phase::None: return "None";
    case Phase::Alpha: return "Alpha";
    case Phase::Beta: return "Beta";
    case Phase::Gamma: return "Gamma";
  }
  return "?";
}

// Has no EnumName overload, so the log falls back to the underlying numbers.
enum class Unnamed { Zero, One, Two };

namespace {

class StateMachineTest : public ::testing::Test {
 protected:
  // The callbacks capture the fixture and not the machine, so they stay valid when the machine is
  // returned by value.
  StateMachine<Phase> Make(bool permissive = true) {
    StateMachine<Phase> m([this](Phase p) { events_.push_back("begin " + std::string(EnumName(p))); },
                          [this](Phase p) { events_.push_back("end " + std::string(EnumName(p))); }, permissive);
    m.SetClock([this] { return now_; });
    return m;
  }
  std::vector<std::string> events_;
  double now_ = 0.0;
  engine::LogCapture log_;
};

TEST_F(StateMachineTest, StartsInTheZeroValueWithoutCallbacks) {
  auto m = Make();
  EXPECT_EQ(m.GetState(), Phase::None);
  EXPECT_EQ(m.GetPreviousState(), Phase::None);
  EXPECT_TRUE(m.StateHistory().empty());
  EXPECT_EQ(m.lastStateChange(), 0.0f);
  EXPECT_TRUE(events_.empty());
}

TEST_F(StateMachineTest, SettingTheCurrentStateAgainDoesNothing) {
  auto m = Make();
  m.SetState(Phase::Alpha);
  // Time moves on before the repeated call, so a wrongly restarted timer would read 5 instead of
  // 0.
  now_ = 5.0;
  m.SetState(Phase::Alpha);
  EXPECT_EQ(events_, (std::vector<std::string>{"end None", "begin Alpha"}));
  EXPECT_EQ(m.StateHistory(), std::vector<Phase>{Phase::None});
  EXPECT_EQ(m.lastStateChange(), 0.0f);
}

TEST_F(StateMachineTest, CallbacksSeeTheOldStateThenTheNew) {
  std::vector<Phase> seen;
  StateMachine<Phase>* self = nullptr;
  StateMachine<Phase> m([&](Phase) { seen.push_back(self->GetState()); }, [&](Phase) { seen.push_back(self->GetState()); });
  // The callbacks dereference this pointer, so it must be set before the first SetState;
  // construction itself runs no callback.
  self = &m;
  m.SetState(Phase::Beta);
  // The end callback runs while the old state is still current, the begin callback after the
  // switch.
  EXPECT_EQ(seen, (std::vector<Phase>{Phase::None, Phase::Beta}));
}

TEST_F(StateMachineTest, NoCallbacksAreFine) {
  StateMachine<Phase> m(nullptr, nullptr);
  m.SetState(Phase::Gamma);
  EXPECT_EQ(m.GetState(), Phase::Gamma);
}

TEST_F(StateMachineTest, BlockedTransitionIsRefusedAndLoggedWithNames) {
  auto m = Make();
  m.SetState(Phase::Alpha);
  m.BlockTransition(Phase::Alpha, Phase::Beta);
  m.AllowTransition(Phase::Alpha, Phase::Beta);  // blocking wins over allowing
  // Drops the events of the move to Alpha, so an empty list proves that the refused move ran no
  // callback.
  events_.clear();
  m.SetState(Phase::Beta);
  EXPECT_EQ(m.GetState(), Phase::Alpha);
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Blocked transition: Alpha to Beta"));
  // Gamma is on neither list for Alpha; a permissive machine lets it through even though Alpha has
  // an allowed entry.
  m.SetState(Phase::Gamma);
  EXPECT_EQ(m.GetState(), Phase::Gamma);
}

TEST_F(StateMachineTest, NonPermissiveMachineFollowsItsAllowedList) {
  auto m = Make(false);
  m.SetState(Phase::Alpha);
  EXPECT_EQ(m.GetState(), Phase::None);
  EXPECT_TRUE(log_.Contains("Blocked transition: None to Alpha"));

  m.AllowTransitions(Phase::None, {Phase::Beta, Phase::Gamma});
  EXPECT_TRUE(m.IsTransitionAllowed(Phase::None, Phase::Gamma));
  // Permission has a direction: allowing None to Gamma does not open the way back.
  EXPECT_FALSE(m.IsTransitionAllowed(Phase::Gamma, Phase::None));
  m.SetState(Phase::Gamma);
  EXPECT_EQ(m.GetState(), Phase::Gamma);
  m.SetState(Phase::None);
  EXPECT_EQ(m.GetState(), Phase::Gamma);

  auto p = Make(true);
  p.BlockTransitions(Phase::None, {Phase::Alpha, Phase::Beta});
  EXPECT_FALSE(p.IsTransitionAllowed(Phase::None, Phase::Beta));
  EXPECT_TRUE(p.IsTransitionAllowed(Phase::None, Phase::Gamma));
}

TEST_F(StateMachineTest, HistoryAndMovingBack) {
  auto m = Make();
  m.SetState(Phase::Alpha);
  m.SetState(Phase::Beta);
  EXPECT_EQ(m.GetPreviousState(), Phase::Alpha);
  EXPECT_EQ(m.StateHistory(), (std::vector<Phase>{Phase::None, Phase::Alpha}));
  m.MoveToPreviousState();
  EXPECT_EQ(m.GetState(), Phase::Alpha);
  // Moving back is recorded like any other change: Beta, the state left, is appended and nothing
  // is popped.
  EXPECT_EQ(m.StateHistory(), (std::vector<Phase>{Phase::None, Phase::Alpha, Phase::Beta}));
  m.ClearStateHistory();
  EXPECT_EQ(m.GetPreviousState(), Phase::None);
  m.MoveToPreviousState();  // nothing to go back to
  EXPECT_EQ(m.GetState(), Phase::Alpha);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "MoveToPreviousState: no previous state"));
}

TEST_F(StateMachineTest, FullHistoryStartsOver) {
  auto m = Make();
  // Starting from None, each call changes the state, so 100 calls leave 100 entries; the last, i =
  // 99, ends in Alpha.
  for (int i = 0; i < 100; ++i) m.SetState(i % 2 ? Phase::Alpha : Phase::Beta);
  ASSERT_EQ(m.StateHistory().size(), 100u);
  const Phase current = m.GetState();
  m.SetState(Phase::Gamma);
  // The change after the hundredth entry empties the list first, then records the state being
  // left.
  EXPECT_EQ(m.StateHistory(), std::vector<Phase>{current});
}

TEST_F(StateMachineTest, TimesTheStateJustLeft) {
  auto m = Make();
  now_ = 1.5;
  m.SetState(Phase::Alpha);
  EXPECT_FLOAT_EQ(m.lastStateDuration(), 1.5f);
  EXPECT_FLOAT_EQ(m.lastStateChange(), 1.5f);
  now_ = 4.0;
  EXPECT_FLOAT_EQ(m.timeSinceLastStateChange(), 2.5f);
  m.SetState(Phase::Beta);
  // Alpha was entered at 1.5 and left at 4.0, hence 2.5.
  EXPECT_FLOAT_EQ(m.lastStateDuration(), 2.5f);
  EXPECT_FLOAT_EQ(m.lastStateChange(), 4.0f);
}

TEST_F(StateMachineTest, BeginCallbackMayChangeStateAgain) {
  StateMachine<Phase>* self = nullptr;
  std::vector<std::string> order;
  StateMachine<Phase> m(
      [&](Phase p) {
        order.push_back("begin " + std::string(EnumName(p)));
        if (p == Phase::Alpha) self->SetState(Phase::Beta);
        order.push_back("after " + std::string(EnumName(p)));
      },
      [&](Phase p) { order.push_back("end " + std::string(EnumName(p))); });
  self = &m;
  m.SetState(Phase::Alpha);
  EXPECT_EQ(m.GetState(), Phase::Beta);
  // The nested change runs to its end inside Alpha's begin callback, so "after Alpha" comes last
  // although Beta is already current.
  EXPECT_EQ(order, (std::vector<std::string>{"end None", "begin Alpha", "end Alpha", "begin Beta", "after Beta",
                                             "after Alpha"}));
  EXPECT_EQ(m.StateHistory(), (std::vector<Phase>{Phase::None, Phase::Alpha}));
}

TEST_F(StateMachineTest, UnnamedEnumerationsLogTheirNumbers) {
  StateMachine<Unnamed> m(nullptr, nullptr, false);
  m.SetState(Unnamed::Two);
  EXPECT_TRUE(log_.Contains("Blocked transition: 0 to 2"));
}

}  // namespace
}  // namespace facet::testing_states
