#pragma once
// Procedural diamond-painting drills: resin drills one unit across, standing on y = 0 with their
// faceted top facing +Y. Each facet has its own vertices whose normals lean outwards from the
// facet's middle, so that a facet shows the light as a small glint that wanders over it as the
// view moves, not as a face that flashes all at once. Each drill has a low-detail shape (its
// outline as a flat polygon at the height of its top; a square's rim darkens towards its edge) for
// far views.
#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace facet {

struct GemShape {
  std::string name;
  engine::MeshPtr mesh;
  engine::MeshPtr lod;
};

/// The drills: "Square" (a square drill with a bevelled, faceted top) and "Round" (a twelve-sided
/// drill with a brilliant-like crown). Built once and shared.
const std::vector<GemShape>& GemShapes();

/// A round drill. Radii are fractions of the wall radius 0.5; heights in units.
struct GemCut {
  int sides = 12;
  float angleOffsetDegrees = 0.0f;
  float wallHeight = 0.20f;   ///< height of the straight side wall
  float crownRadius = 0.31f;  ///< radius of the table's corners
  float tableHeight = 0.37f;  ///< height of the flat table
};
GemShape BuildRoundDrill(const std::string& name, const GemCut& cut);

/// A square drill: straight walls, a top bevelled in twelve facets around a flat square table.
struct SquareCut {
  float wallHeight = 0.22f;   ///< height of the wall at the corners
  float edgeRise = 0.035f;    ///< how much higher the middle of each top edge stands than its corners
  float tableHalf = 0.30f;    ///< half the side of the table
  float tableHeight = 0.36f;
  float farRimInner = 0.80f;  ///< far outline: where its rim begins, as a fraction of the half side
  float farRimShade = 0.50f;  ///< far outline: how bright the rim is at the edge
};
GemShape BuildSquareDrill(const std::string& name, const SquareCut& cut);

}  // namespace facet
