#pragma once
// MeshBinder: a companion of a spread surface that holds vertex-to-vertex bindings between two
// surfaces (a client and its host). Starting or ending a bind clears the bindings and stops a
// running bind routine; no binding is made yet.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace facet {

class SpreadCore;

struct BoundVertex {
  int from = 0;
  int to = 0;
  engine::Vec3 worldOffset{0.0f};
};

class MeshBinder : public engine::Component {
 public:
  std::vector<BoundVertex> boundVertices;

  void StartBind(SpreadCore* client, SpreadCore* host);
  void EndBind();
  bool binding() const { return static_cast<bool>(bindRoutine_); }

 private:
  void Clear();
  engine::RoutineHandle bindRoutine_;
};

}  // namespace facet
