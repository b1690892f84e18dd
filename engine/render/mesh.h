#pragma once
// Meshes: shared geometry assets (std::shared_ptr<Mesh>), drawn by MeshRenderer.
//
// Conventions (left-handed world, +Y up, +Z forward):
// - Triangles are index triples. A front face winds CLOCKWISE when seen from the side it faces;
//   its normal is normalize(cross(b - a, c - a)). Back faces may be culled by the renderer.
// - Attribute arrays are parallel: normals, uvs, colours and bone weights are either empty or
//   have one entry per vertex. IsValid() checks that, and that every index is in range; the
//   renderer draws only valid meshes.
// - Every change through a setter bumps revision(), so the renderer re-uploads the buffers when
//   revision() differs from what it uploaded last. id() is unique in the process (cache key).
// - Sub-meshes are ranges of the one index list; material i of a renderer draws sub-mesh i. With
//   no explicit ranges there is one sub-mesh covering every index.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/visible_change.h"

namespace engine {

/// Skinning influence of up to four bones on one vertex (weights sum to 1 for skinned vertices).
struct BoneWeight {
  float weight[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  int boneIndex[4] = {0, 0, 0, 0};
  friend bool operator==(const BoneWeight&, const BoneWeight&) = default;
};

/// A range of the index list drawn with one material.
struct SubMesh {
  uint32_t indexStart = 0;
  uint32_t indexCount = 0;
};

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

class Mesh {
 public:
  Mesh();
  explicit Mesh(std::string name);

  std::string name;

  // --- geometry -------------------------------------------------------------------------------
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Vec2>& uvs() const { return uvs_; }
  /// Optional per-vertex colours (multiplied with the material colour); empty when unused.
  const std::vector<Color>& colors() const { return colors_; }
  /// Triangle list (three indices per triangle).
  const std::vector<uint32_t>& indices() const { return indices_; }
  /// Optional skinning data; empty when the mesh is not skinned.
  const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
  /// Inverse bind pose of each bone (mesh space to bone space).
  const std::vector<Mat4>& bindPoses() const { return bindPoses_; }

  void SetVertices(std::vector<Vec3> v);
  void SetNormals(std::vector<Vec3> n);
  void SetUVs(std::vector<Vec2> uv);
  void SetColors(std::vector<Color> c);
  /// Sets the triangle list. Rejected (error logged, old indices kept, false returned) when its
  /// size is not a multiple of 3 or an index is not below vertexCount(): set vertices first.
  /// Resets the sub-meshes to one range over all indices.
  bool SetIndices(std::vector<uint32_t> indices);
  void SetBoneWeights(std::vector<BoneWeight> w);
  void SetBindPoses(std::vector<Mat4> poses);
  /// Splits the index list into ranges (each must lie inside it; otherwise rejected with an error).
  bool SetSubMeshes(std::vector<SubMesh> ranges);
  const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }

  size_t vertexCount() const { return vertices_.size(); }
  size_t triangleCount() const { return indices_.size() / 3; }
  bool IsSkinned() const { return !boneWeights_.empty(); }
  /// Parallel arrays have matching sizes and every index is in range.
  bool IsValid() const;
  /// Removes everything (vertices, attributes, indices, sub-meshes, bounds).
  void Clear();

  // --- derived data ---------------------------------------------------------------------------
  /// Axis-aligned bounds in mesh space. SetVertices recomputes them; SetBounds overrides them
  /// (e.g. for a skinned mesh that moves beyond its rest pose).
  const Bounds& bounds() const { return bounds_; }
  void SetBounds(const Bounds& b) { bounds_ = b; }
  void RecalculateBounds();
  /// Smooth normals: each vertex gets the normalised sum of the area-weighted normals of the
  /// triangles that use it (vertices shared by facets blend; duplicate vertices for hard edges).
  /// Vertices used by no triangle get (0, 1, 0).
  void RecalculateNormals();

  /// Hint that the mesh changes often (the renderer may use streaming buffers).
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }

  /// Bumped by every change; the renderer re-uploads when it differs from its copy.
  uint64_t revision() const { return revision_; }
  /// Process-unique id (batching and GPU cache key); copies get a new id.
  uint64_t id() const { return id_; }

  /// An independent copy (new id, same data).
  MeshPtr Clone() const;

  // --- procedural shapes ----------------------------------------------------------------------
  /// A quad in the XY plane centred on the origin, facing -Z (towards a camera with identity
  /// rotation placed behind it). uv (0,0) bottom-left, (1,1) top-right. 4 vertices, 2 triangles.
  static MeshPtr CreateQuad(Vec2 size = Vec2(1.0f));
  /// A plane in the XZ plane centred on the origin, facing +Y. uv u along +X, v along +Z.
  static MeshPtr CreatePlane(Vec2 size = Vec2(1.0f));
  /// An axis-aligned box centred on the origin: 24 vertices (4 per face, hard edges), each face
  /// with its outward normal and uvs 0..1.
  static MeshPtr CreateCube(Vec3 size = Vec3(1.0f));
  /// Flat shading from a shared-vertex triangle list: every triangle gets its own three vertices
  /// and its face normal, so each facet reflects light as one plane (faceted gems). uvs are the
  /// XZ position of each vertex (mesh space), colours are left empty. Invalid indices are
  /// skipped with a warning.
  static MeshPtr CreateFlatShaded(const std::vector<Vec3>& positions, const std::vector<uint32_t>& triangles,
                                  std::string name = "flat");
  /// Flat shading from polygons: each facet is a convex polygon of indices into `positions`,
  /// wound clockwise seen from outside; it is fanned into triangles that all share the facet's
  /// normal (Newell's method, robust to slightly non-planar facets). Facets with fewer than three
  /// corners or invalid indices are skipped with a warning.
  static MeshPtr CreateFaceted(const std::vector<Vec3>& positions, const std::vector<std::vector<uint32_t>>& facets,
                               std::string name = "faceted");

 private:
  /// A changed mesh may change the picture: the front end draws the next frame anew.
  void Touch() {
    ++revision_;
    NoteVisibleChange();
  }

  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uvs_;
  std::vector<Color> colors_;
  std::vector<uint32_t> indices_;
  std::vector<BoneWeight> boneWeights_;
  std::vector<Mat4> bindPoses_;
  std::vector<SubMesh> subMeshes_;
  Bounds bounds_;
  bool dynamic_ = false;
  uint64_t revision_ = 1;
  uint64_t id_;
};

/// Bounds `local` (mesh space) seen through `localToWorld`: the axis-aligned box around the
/// transformed box.
Bounds TransformBounds(const Bounds& local, const Mat4& localToWorld);

}  // namespace engine
