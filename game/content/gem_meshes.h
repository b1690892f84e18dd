#pragma once
// Procedural diamond models: faceted gems with a flat base and a cut crown, one unit across,
// standing on y = 0 with the table facing +Y. Each has a low-detail shape (its outline as one flat
// polygon) for far views.
#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace facet {

struct GemShape {
  std::string name;
  engine::MeshPtr mesh;
  engine::MeshPtr lod;
};

/// The gem cuts: "Round" (8-fold brilliant), "Square" (princess) and "Hexagon" (step cut).
/// Built once and shared.
const std::vector<GemShape>& GemShapes();

/// One n-fold gem. Radii are fractions of the girdle radius 0.5; heights in units.
struct GemCut {
  int sides = 8;
  float angleOffsetDegrees = 0.0f;
  float baseRadius = 0.42f;   ///< radius of the flat base
  float girdleHeight = 0.14f; ///< height of the widest ring
  float crownRadius = 0.30f;  ///< radius of the table's corners
  float tableHeight = 0.36f;  ///< height of the flat table
  float starRadius = 0.40f;   ///< radius of the ring between girdle and table (0: none)
  float starHeight = 0.28f;
  /// Turn the table by half a side against the girdle (brilliant cuts); false keeps them aligned
  /// (step cuts), with one sloped quad per side.
  bool twistTable = true;
};
GemShape BuildGem(const std::string& name, const GemCut& cut);

}  // namespace facet
