#pragma once
// A coordinate axis of a mesh's own space.

namespace facet {

enum class Axis : int { X = 0, Y = 1, Z = 2 };

}  // namespace facet
