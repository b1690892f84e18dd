#pragma once
// The designer values and templates of the canvas: tile and section templates, diamond models,
// background materials and sizes. Everything the game scene sets on the canvas, its sections and
// tiles comes from here, in one place.
#include <vector>

#include "engine/core/template.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace facet {

class DiamondTexture;
class GemSparkle;

struct CanvasLook {
  /// Edge of one tile in world units. The canvas object is scaled by 0.1 per pixel, so the
  /// background plane (one unit across) lies exactly under the tile grid.
  static constexpr float kTileScale = 0.1f;
  static constexpr int kSectionWidth = 8;
  static constexpr int kSectionHeight = 8;
  static constexpr int kMinimumSectionWidth = 4;
  static constexpr int kMinimumSectionHeight = 4;
  /// Diamond size relative to the tile edge.
  static constexpr float kDiamondSize = 0.94f;
  /// Width of the dark line between the cells of the canvas, as a fraction of a tile.
  static constexpr float kCellGutter = 0.10f;
  /// Cameras farther than this (world units) from a diamond draw its low-detail shape. At 8 units
  /// the game's view (40 degrees, portrait 720 x 1280) shows a drill some 20 pixels across: nearer,
  /// its facets and glints show; farther, the flat shape looks the same.
  static constexpr float kDiamondLodDistance = 8.0f;
  /// The dark canvas the drills stand on.
  static constexpr engine::Color kCanvasColor{0.055f, 0.055f, 0.07f, 1.0f};
  /// Length of the peel animation in seconds.
  static constexpr float kPeelSeconds = 2.0f;
  /// Alpha of a section's overlay when it is not pulsing.
  static constexpr float kOverlayAlpha = 0.45f;

  /// The tile template: a tile with the shared parts it makes its label (when first shown), hit box
  /// (when its section is uncovered) and highlight marker from, and its two bursts.
  static engine::Template TileTemplate();
  /// The section template: paper cover with its collider, pulsing overlay, peel animator.
  static engine::Template SectionTemplate();
  /// One template per gem cut (GemShapes()), for the HUD's prefab_Diamonds.
  static std::vector<engine::Template> DiamondTemplates();
  /// The sun over the canvas, under `parent` (null: the scene root). With the sky's ambient light
  /// the flat top of a drill facing up gets about 0.96, so that it shows its own colour and its
  /// facets are lighter or darker than that as they turn to or from the sun.
  static void AddLights(engine::Transform* parent = nullptr);
  /// The scene's GemSparkle (the twinkle on freshly placed gems) with its shared effect: a soft
  /// four-pointed star that opens after a fifth of a second and fades out by 0.9 s.
  static GemSparkle* AddGemSparkle(engine::Transform* parent = nullptr);
  /// The highlight material of the effect player (pulsed by BeginHighlight).
  static engine::MaterialPtr HighlightMaterial();
  /// Sets the canvas's designer values, templates and background materials, and gives its
  /// object the background renderer.
  static void SetUpCanvas(DiamondTexture& canvas);
  /// The background plane: one unit across in XZ, uvs such that the picture's left column lies
  /// towards +x and its top row towards -z, like the tiles.
  static engine::MeshPtr BackgroundMesh();
};

}  // namespace facet
