/*
 * Deforms a mesh on the CPU by blending bone matrices for each vertex. A renderer only reads the
 * shared rest mesh and hands the base MeshRenderer a private clone, which baking overwrites.
 * Enabling registers it with a service of the current runtime, and disabling takes it out. On each
 * Advance the service bakes the renderers whose pose stamp, a hash of transform and rest mesh
 * revisions, differs from the one stored at their last bake.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/render_world.h"
#include "engine/tween/tween.h"

namespace engine {
namespace {

/// Bakes the enabled skinned renderers once per frame, after the tweens and animators moved the
/// bones (it makes both services first, so that it advances after them).
class SkinningService : public RuntimeService {
 public:
  explicit SkinningService(Runtime& runtime) {
    runtime.Get<TweenManager>();
    runtime.Get<RenderWorld>();
  }
  void Advance(float, float) override {
    for (size_t i = 0; i < renderers_.size(); ++i) {
      SkinnedMeshRenderer* r = renderers_[i].Get();
      if (!r) continue;
      if (r->NeedsBake()) r->Bake();
    }
    // Dead references are dropped only after the loop, so this erase cannot shift entries under
    // the running index.
    std::erase_if(renderers_, [](const Ref<SkinnedMeshRenderer>& r) { return !r; });
  }
  void Add(SkinnedMeshRenderer* r) {
    if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) renderers_.emplace_back(r);
  }
  void Remove(SkinnedMeshRenderer* r) {
    std::erase_if(renderers_, [r](const Ref<SkinnedMeshRenderer>& x) { return !x || x.Get() == r; });
  }

 private:
  std::vector<Ref<SkinnedMeshRenderer>> renderers_;
};

}  // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(MeshPtr sharedMesh, MaterialPtr material) : MeshRenderer(nullptr, std::move(material)) {
  SetSharedMesh(std::move(sharedMesh));
}

void SkinnedMeshRenderer::SetSharedMesh(MeshPtr mesh) {
  sharedMesh_ = std::move(mesh);
  baked_ = false;
  if (!sharedMesh_) {
    SetMesh(nullptr);
    return;
  }
  restRevision_ = sharedMesh_->revision();
  // Baking writes into this clone, so the rest vertices stay intact and renderers sharing one mesh
  // can hold different poses.
  MeshPtr drawn = sharedMesh_->Clone();
  drawn->MarkDynamic();
  SetMesh(std::move(drawn));
}

void SkinnedMeshRenderer::SetBones(std::vector<Transform*> bones) {
  bones_.clear();
  // Null entries keep their place, because a bone's position here must match both boneIndex in the
  // weights and its bind pose.
  for (Transform* b : bones) bones_.emplace_back(b);
  baked_ = false;
}

uint64_t SkinnedMeshRenderer::PoseStamp() const {
  // A hash of the world revisions of the renderer and its bones: any move changes it.
  uint64_t h = (1469598103934665603ull ^ transform().worldRevision()) * 1099511628211ull;
  if (sharedMesh_) h = (h ^ sharedMesh_->revision()) * 1099511628211ull;
  for (const Ref<Transform>& b : bones_) {
    // A live bone hashes its revision plus one and a missing bone hashes zero, so losing a bone at
    // revision 0 still alters the input.
    h = (h ^ (b ? b->worldRevision() + 1u : 0u)) * 1099511628211ull;
  }
  return h;
}

bool SkinnedMeshRenderer::NeedsBake() const { return sharedMesh_ && (!baked_ || PoseStamp() != bakedStamp_); }

void SkinnedMeshRenderer::Bake() {
  baked_ = true;
  // Stored ahead of the early returns, so a mesh without matching weights is not baked again each
  // frame while nothing moves.
  bakedStamp_ = PoseStamp();
  if (!sharedMesh_ || !mesh()) return;
  const Mesh& rest = *sharedMesh_;
  if (rest.revision() != restRevision_) {
    // The rest mesh was edited: draw a fresh copy of it (its triangles may have changed too).
    restRevision_ = rest.revision();
    MeshPtr drawn = rest.Clone();
    drawn->MarkDynamic();
    SetMesh(std::move(drawn));
  }
  const auto& weights = rest.boneWeights();
  const auto& bindPoses = rest.bindPoses();
  const size_t n = rest.vertexCount();
  if (weights.size() != n) return;  // not skinned: the drawn copy stays the rest mesh

  const Mat4 toLocal = transform().worldToLocalMatrix();
  skin_.assign(bones_.size(), Mat4(1.0f));
  std::vector<bool> live(bones_.size(), false);
  for (size_t b = 0; b < bones_.size(); ++b) {
    if (Transform* bone = bones_[b].Get(); bone && b < bindPoses.size()) {
      // Read right to left: rest mesh to bone space, to world, then into the renderer's local
      // space.
      skin_[b] = toLocal * bone->localToWorldMatrix() * bindPoses[b];
      live[b] = true;
    }
  }

  const auto& restV = rest.vertices();
  const auto& restN = rest.normals();
  const bool hasNormals = restN.size() == n;
  std::vector<Vec3> vertices(n);
  std::vector<Vec3> normals(hasNormals ? n : 0);
  for (size_t i = 0; i < n; ++i) {
    const BoneWeight& w = weights[i];
    Mat4 m(0.0f);
    float total = 0.0f;
    for (int k = 0; k < 4; ++k) {
      const float wk = w.weight[k];
      if (wk <= 0.0f) continue;
      const int b = w.boneIndex[k];
      const bool ok = b >= 0 && static_cast<size_t>(b) < skin_.size() && live[static_cast<size_t>(b)];
      // A missing bone keeps its share of the vertex at rest (identity in mesh space).
      m += (ok ? skin_[static_cast<size_t>(b)] : Mat4(1.0f)) * wk;
      total += wk;
    }
    if (total <= 0.0f) {
      vertices[i] = restV[i];
      if (hasNormals) normals[i] = restN[i];
      continue;
    }
    // Rescales the blend to a weight sum of one: weights 0.5 and 0.25 total 0.75 and act as 2/3
    // and 1/3. Otherwise a sum below one would pull the vertex toward the local origin, since w is
    // dropped below, not divided by.
    m /= total;
    vertices[i] = Vec3(m * Vec4(restV[i], 1.0f));
    if (hasNormals) {
      // A w of 0 keeps bone translation out of the normal.
      const Vec3 nn = Vec3(m * Vec4(restN[i], 0.0f));
      const float len = glm::length(nn);
      normals[i] = len > 1e-8f ? nn / len : restN[i];
    }
  }
  Mesh& drawn = *mesh();
  drawn.SetVertices(std::move(vertices));
  if (hasNormals) drawn.SetNormals(std::move(normals));
}

void SkinnedMeshRenderer::OnEnable() {
  MeshRenderer::OnEnable();
  if (Runtime* rt = Runtime::Current()) rt->Get<SkinningService>().Add(this);
}

void SkinnedMeshRenderer::OnDisable() {
  if (Runtime* rt = Runtime::Current()) {
    // Looks the service up without creating it, as there is nothing to leave if it was never made.
    if (auto* s = rt->Find<SkinningService>()) s->Remove(this);
  }
  MeshRenderer::OnDisable();
}

}  // namespace engine
