#pragma once
// The drills of a painting as small pictures, one per colour: the drill the painting gives the
// colour (its shape, the game's material and light) seen straight from above on the dark canvas,
// edge to edge in a square cell, as the finished painting's still draws it. Drawn once with the
// game's renderer on the main thread; plain data afterwards, so that the time-lapse's worker can
// stamp them into its frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"

namespace engine {
class Runtime;
}

namespace facet {

struct TimelapseScript;

struct GemSprites {
  /// Edge of every sprite in pixels.
  int size = 0;
  /// The colours, and for each its sprite: size x size pixels, top row first, 4 bytes each.
  std::vector<engine::Color> colors;
  std::vector<std::vector<uint8_t>> rgba;

  /// The position of the colour's sprite (alpha ignored), or -1 when it has none.
  int IndexOf(const engine::Color& c) const;
};

/// Draws the sprites of `colors` (each once) for the level `levelId` at `size` pixels in the
/// runtime's loaded scene (its objects are destroyed again). Null with a message when nothing
/// could be drawn.
std::shared_ptr<const GemSprites> DrawGemSprites(engine::Runtime& runtime, const std::string& levelId,
                                                 const std::vector<engine::Color>& colors, int size, std::string* error);

/// Gives `script` the sprites of its colours for the level `levelId`, drawn at twice the size of
/// a cell in frames of `frameSize` pixels (the frames then average them down to the cell). False
/// with a message when they cannot be drawn here; the script then keeps its own flat gems.
bool AddGemSprites(engine::Runtime& runtime, const std::string& levelId, int frameSize, TimelapseScript* script,
                   std::string* error);

}  // namespace facet
