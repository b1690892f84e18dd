#pragma once
// The binding and drawing step of the mesh pass: the frame's uniforms go to each program the
// first time the pass uses it, a material's uniforms and pictures when it changes, and groups and
// batches go out in as few draw calls as their buffers allow. Private to the desktop renderer.
#include <vector>

#include "engine/platform/desktop/gl_render_state.h"

namespace engine {

class MeshDrawer {
 public:
  using State = GlRenderer::State;
  MeshDrawer(State& s, const Camera& cam, const Mat4& viewProj, const Vec3& eye, RenderWorld& world);
  /// Opaque items in their order, depth written, blending off.
  void DrawOpaque(const std::vector<State::MeshItem>& items);
  /// Transparent instances back to front, blended, depth kept; neighbours of one group together.
  void DrawTransparent(const std::vector<State::FarInstance>& items);
  /// Takes up drawing again after another pass has used the GL state in between: programs and
  /// materials are bound afresh.
  void Resume();

 private:
  /// Makes the variant's program current, its frame uniforms set; false when it does not link.
  bool UseVariant(State::MeshVariant v);
  /// Binds the material's variant and its uniforms; false when that variant cannot draw.
  bool BindMaterial(const Material& m);
  /// Draws `count` instances from instance `base` on, in pieces of at most the mesh's copies in
  /// its buffers; the index range [start, start + countIdx) of each copy.
  void DrawInPieces(const State::MeshEntry& e, size_t base, size_t count, uint32_t start, uint32_t countIdx);
  /// Instances [first, first + count) of a per-frame group.
  void DrawRange(const State::Group& g, size_t first, size_t count);
  /// A batch item: its visible ranges of instances from the batch's own buffer, in one
  /// multi-draw when the mesh's copy buffer covers the whole batch.
  void DrawBatch(State::Batch& b, bool low, uint32_t rangeBegin, uint32_t rangeEnd);
  /// The frame's instance buffer back on its unit after a batch bound its own.
  void BindFrameInstances();

  State& s_;
  const Camera& cam_;
  const Mat4& viewProj_;
  const Vec3 eye_;
  Color ambient_;
  Vec3 lightDir_{0, -1, 0};
  Color lightColor_ = Color::Black();
  std::vector<const Light*> points_;
  bool frameSet_[State::kMeshVariants] = {};
  gl::Program* prog_ = nullptr;
  const Material* bound_ = nullptr;
  const gl::Program* boundProgram_ = nullptr;
  uint64_t boundRevision_ = 0;
  bool frameInstancesBound_ = true;
};

}  // namespace engine
