#pragma once
// A still of a finished painting: the level picture laid out as a finished diamond painting with
// the game's drills, materials and lights on the dark canvas, seen straight from above, the mosaic
// filling the whole picture edge to edge. Cell (x, y) of a W x H picture covers columns x*S/W to
// (x+1)*S/W and rows y*S/H to (y+1)*S/H counted from the top of the S x S still.
#include <ostream>
#include <string>

#include "engine/image/picture.h"

namespace engine {
class Runtime;
}

namespace facet {

/// Smallest and largest side of a still.
inline constexpr int kMinStillSize = 64;
inline constexpr int kMaxStillSize = 4096;

/// Builds the painting of `picture` in the runtime's loaded scene and draws it into `*out`
/// (`size` x `size`) with engine::RenderToPicture. The objects it made are destroyed again. False
/// with a message when nothing could be drawn.
bool RenderPaintingStill(engine::Runtime& runtime, const engine::Picture& picture, int size, engine::Picture* out,
                         std::string* error);

/// The command facet --render-painting LEVEL --out FILE --size S: LEVEL is an index of the quick
/// catalogue or a level id of either catalogue. Runs headless (the surfaceless renderer must be
/// installed). Returns the exit status: 0 when written (a line on `out` says so); 2 with a message
/// on `err` when the level is unknown, the size is out of range or no picture can be drawn here;
/// 1 when the file cannot be written.
int RunRenderPainting(const std::string& level, int size, const std::string& output, std::ostream& out, std::ostream& err);

}  // namespace facet
