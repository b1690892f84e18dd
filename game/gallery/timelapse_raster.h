#pragma once
// Draws the frames of a time-lapse script as square RGBA pictures, without a renderer: the canvas
// on the game's dark backdrop, each pixel's tile in light grey until its diamond appears on it,
// and the sections' paper covers on top until they peel away from their bottom-right corner. A
// diamond is the script's sprite of the game's drill for its colour, averaged down to the cell,
// or else a faceted gem of its own, shaded as lit from the top left. Runs on any thread.
//
// Frames are drawn in increasing order (the placed diamonds accumulate on a board).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/color.h"
#include "game/gallery/timelapse_script.h"

namespace facet {

class TimelapseRaster {
 public:
  static constexpr engine::Color kBackdrop{0.16f, 0.17f, 0.22f, 1.0f};
  static constexpr engine::Color kPaper{0.97f, 0.95f, 0.90f, 1.0f};
  /// Margin around the canvas, as a part of the frame's size.
  static constexpr float kMargin = 0.04f;

  /// `script` must outlive the raster. `size`: the frames' edge in pixels.
  TimelapseRaster(const TimelapseScript& script, int size);

  /// The edge of one pixel's cell in frames of `size` pixels.
  static float CellPixels(const TimelapseScript& script, int size);

  int size() const { return size_; }
  /// Draws frame `frame` (not below the last one drawn) into `rgba`: size x size pixels, top row
  /// first, 4 bytes each.
  void DrawFrame(int frame, std::vector<uint8_t>* rgba);
  /// The centre of pixel (x, y from the top)'s cell in the frame, in frame pixels from the top left.
  void CellCentre(int x, int y, int* px, int* py) const;

 private:
  struct Shade {
    float mul = 0.0f, add = 0.0f;
    uint8_t alpha = 0;
  };
  int CellX(int i) const;
  int CellY(int j) const;
  void PutGem(int pixel);
  /// The sprite of colour `index` averaged down to w x h pixels (made on first use).
  const std::vector<uint8_t>& SpriteCell(int index, int w, int h);
  void DrawCover(const TimelapseSection& section, float peel, std::vector<uint8_t>& out) const;

  const TimelapseScript& script_;
  int size_;
  float cell_ = 1.0f;
  float originX_ = 0.0f, originY_ = 0.0f;
  int gem_ = 1;                   ///< edge of a gem in pixels
  std::vector<Shade> gemShade_;   ///< gem_ x gem_ shading of one gem
  std::vector<uint8_t> board_;    ///< backdrop, tiles and the diamonds placed so far
  std::vector<uint8_t> paper_;    ///< every section's cover, as it lies before peeling
  std::unordered_map<uint64_t, std::vector<uint8_t>> spriteCells_;  ///< by colour index and cell size
  size_t next_ = 0;               ///< next entry of script.order to place
  int lastFrame_ = -1;
};

}  // namespace facet
