#pragma once
// Photos from phones and cameras are stored as the sensor saw them and carry an EXIF orientation
// tag (1 to 8) that says how to turn them for viewing. These read the tag and turn a picture
// upright, so that a portrait phone photo is not shown lying on its side.
#include <cstdint>
#include <vector>

#include "engine/image/picture.h"

namespace engine {

/// The EXIF orientation of JPEG bytes: 1 (as stored) to 8. 1 when the file has no EXIF block, no
/// orientation tag or a value outside 1..8.
int JpegOrientation(const std::vector<uint8_t>& jpeg);

/// True for the orientations that swap width and height (5 to 8).
bool OrientationSwapsSides(int orientation);

/// Turns `picture` from the stored orientation to upright: 2 mirrors left-right, 3 turns half
/// round, 4 mirrors top-bottom, 5 mirrors across the top-left diagonal, 6 turns a quarter
/// clockwise, 7 mirrors across the other diagonal, 8 turns a quarter anticlockwise. 1 and values
/// outside 1..8 change nothing.
void TurnUpright(Picture& picture, int orientation);

}  // namespace engine
