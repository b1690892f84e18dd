#pragma once
// Looks of the photo capture screen: the reduced picture as a board of faceted square drills that
// take their colours from the picture itself, so that the preview reads as the diamond painting
// the photo would become, and the materials of the live and reduced pictures.
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace facet::capture_look {

/// A board of size x size square drills, `extent` units across, centred on the origin in the XY
/// plane and rising towards -Z (towards a camera looking along +Z). Every vertex of the drill in
/// column i and row j (from the bottom) has the uv of the centre of texel (i, j) of a size x size
/// picture, so one point-filtered picture colours every drill. Each drill is a flat table and four
/// bevelled sides, with a thin gap to its neighbours.
engine::MeshPtr DrillBoard(int size, float extent);

/// Lit, glossy material for the drill board (its main texture is the reduced picture).
engine::MaterialPtr DrillMaterial();
/// Unlit material for the live picture.
engine::MaterialPtr LiveMaterial();
/// The dark plate under the drills.
engine::MaterialPtr BoardMaterial();

}  // namespace facet::capture_look
