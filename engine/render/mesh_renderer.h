#pragma once
// MeshRenderer: draws a mesh with one or more shared materials at its object's transform.
// Joins RenderWorld::renderers() while enabled and active in the hierarchy.
//
// - Material i draws sub-mesh i of the mesh; materials beyond the sub-mesh count draw the last
//   sub-mesh again (overlay passes). Materials are shared: changing one changes every renderer
//   that uses it; give a renderer its own with SetMaterial(material->Clone()).
// - An optional tint multiplies the material colour for this renderer only (no new material, so
//   instanced batches stay together: the tint is a per-instance attribute).
// - Level of detail: with a lodMesh and lodDistance > 0, the renderer draws lodMesh when the
//   camera is farther than lodDistance (world units) from the object's world bounds centre.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_world.h"

namespace engine {

class MeshRenderer : public Component, public detail::RenderSlot {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(MeshPtr mesh, MaterialPtr material = nullptr);

  const MeshPtr& mesh() const { return mesh_; }
  void SetMesh(MeshPtr m);

  /// The first material, or null.
  const MaterialPtr& material() const;
  /// Replaces the first material (the list becomes one long when it was empty).
  void SetMaterial(MaterialPtr m);
  /// All materials, in order.
  std::span<const MaterialPtr> materials() const;
  void SetMaterials(std::vector<MaterialPtr> list);

  const std::optional<Color>& tint() const { return tint_; }
  void SetTint(const Color& c);
  void ClearTint();

  /// Low-detail shape for far objects (null: none).
  const MeshPtr& lodMesh() const { return lodMesh_; }
  float lodDistance() const { return lodDistance_; }
  void SetLod(MeshPtr low, float distance);
  /// The mesh to draw for a camera at `distance` from the object.
  const MeshPtr& MeshForDistance(float distance) const;

  bool receiveShadows = true;
  bool castShadows = true;

  /// World-space bounds of the mesh (empty box at the object's position without a mesh), worked
  /// out on each call: renderers are many (one per diamond) and the draw caches keep the bounds
  /// of what they batch.
  Bounds worldBounds() const;

  /// Bumped whenever the mesh, materials, tint or level of detail change (not the transform).
  uint64_t revision() const { return revision_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Touch();  ///< bumps the revision and tells the render world

  MeshPtr mesh_;
  MeshPtr lodMesh_;
  float lodDistance_ = 0.0f;
  // Nearly every renderer has exactly one material: it is kept in place (oneMaterial_ set), and
  // only a list of another length goes to the heap (moreMaterials_).
  bool oneMaterial_ = false;
  MaterialPtr material_;
  std::unique_ptr<std::vector<MaterialPtr>> moreMaterials_;
  std::optional<Color> tint_;
  uint64_t revision_ = 1;
  RenderWorld* world_ = nullptr;
};

}  // namespace engine
