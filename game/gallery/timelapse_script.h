#pragma once
// The script of a finished painting's time-lapse: which pixel's diamond appears in which video
// frame, in the order the player placed them (the level's saved pixel order), and when each
// section's paper cover starts to peel (just before its first diamond). Made from the level
// picture and its saved state on the main thread; plain data, so that a worker thread can draw it.
//
// The video lasts between kMinSeconds and kMaxSeconds whatever the picture's size: a short hold on
// the covered canvas, the placements at an even pace, and a hold on the finished painting.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/image/picture.h"

namespace facet {

class DiamondLevelState;
struct GemSprites;

struct TimelapseSection {
  int x = 0, y = 0, width = 0, height = 0;  ///< in pixels, y from the picture's top
  int peelStartFrame = 0;                   ///< the cover starts to peel at this frame
};

struct TimelapseScript {
  static constexpr int kFramesPerSecond = 30;
  static constexpr float kMinSeconds = 6.0f;
  static constexpr float kMaxSeconds = 15.0f;
  /// Holds on the covered canvas at the start and on the finished painting at the end.
  static constexpr float kIntroSeconds = 0.8f;
  static constexpr float kOutroSeconds = 1.5f;
  /// Placements per second before the length is kept within its bounds.
  static constexpr float kPixelsPerSecond = 300.0f;
  /// Length of a cover's peel.
  static constexpr float kPeelSeconds = 0.6f;

  int width = 0;
  int height = 0;
  /// Colour of each pixel index (x + y * width, y from the top), opaque.
  std::vector<engine::Color> colors;
  /// Pixel indices in the order their diamonds appear; every pixel once.
  std::vector<int> order;
  /// The frame at which order[k] appears (not decreasing).
  std::vector<int> appearFrame;
  std::vector<TimelapseSection> sections;
  int frameCount = 0;
  /// Frames of one peel.
  int peelFrames = 1;
  /// The game's drills, one picture per colour (AddGemSprites); without them the frames draw
  /// flat gems of their own.
  std::shared_ptr<const GemSprites> gems;

  /// Which section pixel (x, y) lies in.
  int SectionOf(int x, int y) const;
};

/// Sets the script's size and the colour of each pixel from the level's picture (rows from the
/// top, opaque).
void SetScriptPicture(const engine::Picture& picture, TimelapseScript* script);

/// Makes the script of a finished level. False with a message for a level that is not finished,
/// has no saved order, or whose order names pixels outside the picture. Pixels the order misses
/// (a section filled at once) appear at the end, section by section.
bool BuildTimelapseScript(const engine::Picture& picture, const DiamondLevelState& state, TimelapseScript* out,
                          std::string* error);

}  // namespace facet
