#pragma once
// DiamondCompletedPainting: shows a picture as a finished diamond painting in the 3D scene. One
// diamond per pixel, in the pixel's colour made opaque, on a flat grid one TILE_SCALE apart and
// centred on the component's object, added one per frame so that the painting grows column by
// column, starting at the picture's right edge.
//
// Each diamond is a copy of the HUD's model for its colour (DiamondUI::GetDiamondForColor) with
// the canvas's shared material for that colour (DiamondTile::GetMaterialForColor), so the mosaic
// looks like the diamonds placed during play and draws in the same per-colour groups. It needs the
// HUD, that is, the game scene.
//
// The pixel in column c and row r (from the bottom) lands at local ((w - 1) / 2 - c, 0,
// (h - 1) / 2 - r) times TILE_SCALE: the picture's left column towards +x and its top row towards
// -z, as on the canvas. The diamonds are children of the component's object and owned by it.
#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/image/picture.h"

namespace facet {

class DiamondCompletedPainting : public engine::Component {
 public:
  /// Distance between neighbouring diamonds, in scene units.
  static constexpr float TILE_SCALE = 1.0f;

  /// The spacing the HUD's diamond models are sized for (scene). Each copy's scale is multiplied
  /// by TILE_SCALE / templateSpacing, so that a diamond fills its place on the mosaic as it fills
  /// its tile on the canvas; 1 keeps the models' own scale.
  float templateSpacing = 1.0f;

  /// Starts the build routine for the picture and returns at once; the first diamond stands
  /// before it returns. A second call builds a second grid alongside the first.
  void PopulateTiles(const engine::PicturePtr& texture_Input);

  /// Places every diamond still to come at once, in the same order (the skip control of a big
  /// picture). Later calls of PopulateTiles grow one per frame again.
  void FinishGrowth();

  /// Diamonds placed so far and diamonds asked for by every PopulateTiles call.
  size_t PlacedCount() const { return placed_; }
  size_t TotalCount() const { return total_; }
  /// A build routine is still adding diamonds.
  bool IsGrowing() const { return running_ > 0; }

  void OnDisable() override;

 private:
  engine::Routine HandlePopulateTiles(engine::PicturePtr texture_Input);

  size_t placed_ = 0;
  size_t total_ = 0;
  int running_ = 0;
  bool finishNow_ = false;
};

}  // namespace facet
