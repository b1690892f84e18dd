#pragma once
// The designer values and the visual of the placement tool: an applicator that floats above the
// canvas with one visual per mode, each carrying its diamonds on anchors under a head sized to the
// mode's footprint; the rest and pressed poses; the hold point with a small cursor marker; the
// colour-indicator band.
#include "engine/core/math.h"
#include "engine/core/template.h"

namespace engine {
class Transform;
}

namespace facet {

class DiamondTool;

struct ToolLook {
  /// Height of the rest pose above the canvas, in world units (tiles are 0.1 across).
  static constexpr float kFloatHeight = 0.32f;
  /// Random variation of the carried diamonds: enough that the rows do not look printed, little
  /// enough that a drill stays in its cell (gaps at most a tenth of it, corners barely over the
  /// neighbours' edges).
  static constexpr float kDiamondScaleMod = 0.04f;
  static constexpr float kDiamondRotationMod = 5.0f;
  /// Height of the head's underside above the anchors (the diamonds hang under it).
  static constexpr float kHeadClearance = 0.05f;
  /// How many tile edges the bomb's diamonds hop up.
  static constexpr float kBombHopTiles = 2.5f;
  /// The rainbow gem against an ordinary one.
  static constexpr float kRainbowGemScale = 1.5f;

  /// Builds the tool's visuals, poses and anchors under `tool`'s object and the hold point (a
  /// separate scene object, so that strokes moving the tool do not move the cursor).
  static void SetUpTool(DiamondTool& tool);
  /// The rainbow diamond the tool carries in rainbow mode: a gem of the picture's cuts whose
  /// colour cycles through the rainbow, with glitter.
  static engine::Template RainbowDiamondTemplate();
  /// Local offsets of the anchors of a footprint of `count` tiles along the picture's columns
  /// (`columns`) or rows, in footprint order, for tiles `tileScale` apart.
  static engine::Vec3 AnchorOffset(bool columns, int count, int index, float tileScale);
};

}  // namespace facet
