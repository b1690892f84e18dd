/*
 * Moves mesh-space vertex data into the world and freezes overstretched vertices.
 */
#include "game/wax/vertex_data.h"

#include "engine/core/transform.h"
#include "game/wax/spread_core.h"

namespace facet {

void VertexData::UpdateWorldPositions(const engine::Transform& root) {
  UpdateWorldPositions(root.localToWorldMatrix(), root.rotation());
}

// Neighbours are measured on current positions, so spreading one vertex can lock another;
// out-of-range indices are skipped.
void VertexData::UpdateLocked(const std::vector<VertexData>& data) {
  if (locked) return;
  for (int n : neighbors) {
    if (n < 0 || static_cast<size_t>(n) >= data.size()) continue;
    if (glm::distance(vertex, data[static_cast<size_t>(n)].vertex) >= SpreadCore::MAX_VERT_DISTANCE) {
      locked = true;
      return;
    }
  }
}

}  // namespace facet
