#pragma once
// DiamondTool: the placement tool of the game scene, the applicator that floats over the canvas.
// It starts here as the scene object the canvas moves during a replay; its input, modes and
// strokes are added with the tool's own work.
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace facet {

class DiamondTool : public engine::Component {
 public:
  /// The tool's own node, looked up once and kept.
  engine::Transform* CachedTransform() { return &transform(); }
};

}  // namespace facet
