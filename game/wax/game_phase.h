#pragma once
// The phases of the wax mini-game, in the order they run.
#include <string_view>

namespace facet {

enum class GamePhase : int {
  None = 0,
  Intro = 1,
  Apply_Wax = 2,
  Apply_QTips = 3,
  Remove_Wax = 4,
  Remove_QTips = 5,
  Celebrate = 6,
};

/// The enumeration value's name ("Apply_Wax"), for log lines and the state machine.
std::string_view EnumName(GamePhase phase);

}  // namespace facet
