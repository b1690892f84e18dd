#pragma once
// Whether a picture shows nothing: every pixel within a few 8-bit levels of one colour, as a
// covered lens or a camera that sends a blank frame gives. Such a picture would make a painting of
// one colour, so it is not stored.
#include "engine/image/picture.h"

namespace facet {

/// Largest spread, in 8-bit levels on each of red, green and blue, that still reads as one colour
/// (sensor noise on a covered lens stays within it).
inline constexpr int kFlatSpreadLevels = 6;

/// True when, on each of red, green and blue, the largest and smallest 8-bit values of the
/// picture's pixels differ by at most `spread`. An empty picture is flat.
bool IsFlatPicture(const engine::Picture& picture, int spread = kFlatSpreadLevels);

}  // namespace facet
