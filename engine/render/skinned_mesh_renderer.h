#pragma once
// SkinnedMeshRenderer: a mesh deformed by a hierarchy of bones, skinned on the CPU.
//
// The shared mesh carries up to four bone weights per vertex (Mesh::boneWeights) and one inverse
// bind pose per bone (Mesh::bindPoses, mesh space to bone space at rest). Each frame, after the
// frame's logic, tweens and animators have moved the bones, every renderer whose bones moved
// bakes its vertices and normals into its own drawn mesh (mesh()):
//
//   v' = inverse(renderer's world matrix) × Σ weight_i × bone_i.localToWorld × bindPose_i × v
//
// so that the drawn mesh lies in the renderer's local space as any MeshRenderer's does. Vertices
// without weights (all zero) keep their rest position. Bones that are missing or destroyed leave
// their share at rest. A mesh without bone weights is drawn as it is.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

class Transform;

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  SkinnedMeshRenderer() = default;
  explicit SkinnedMeshRenderer(MeshPtr sharedMesh, MaterialPtr material = nullptr);

  /// The rest mesh with the weights. Setting it makes a fresh drawn mesh.
  const MeshPtr& sharedMesh() const { return sharedMesh_; }
  void SetSharedMesh(MeshPtr mesh);
  /// Bone i of the weights is bones()[i].
  const std::vector<Ref<Transform>>& bones() const { return bones_; }
  void SetBones(std::vector<Transform*> bones);

  /// Skins the drawn mesh from the bones' current poses (the skinning service calls it when a
  /// bone or the renderer moved; tests may call it directly).
  void Bake();
  /// Whether a bone or the renderer moved since the last bake.
  bool NeedsBake() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t PoseStamp() const;

  MeshPtr sharedMesh_;
  std::vector<Ref<Transform>> bones_;
  uint64_t bakedStamp_ = 0;
  uint64_t restRevision_ = 0;
  bool baked_ = false;
  std::vector<Mat4> skin_;  ///< per-bone skinning matrices, reused
};

}  // namespace engine
