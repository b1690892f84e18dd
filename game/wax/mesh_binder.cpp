/*
 * Starting and ending a bind both go through Clear, after which binding() reads false.
 */
#include "game/wax/mesh_binder.h"

namespace facet {

void MeshBinder::Clear() {
  boundVertices.clear();
  if (bindRoutine_) StopRoutine(bindRoutine_);
  bindRoutine_ = {};
}

void MeshBinder::StartBind(SpreadCore*, SpreadCore*) { Clear(); }

void MeshBinder::EndBind() { Clear(); }

}  // namespace facet
