#pragma once
// The kinds of hand tool in the wax mini-game. The two wax kinds behave alike; a wax tool peels
// when it is enabled for the removal phase.

namespace facet {

enum class ToolType : int { Wax_Spread = 0, Wax_Peel = 1, QTip = 2 };

}  // namespace facet
