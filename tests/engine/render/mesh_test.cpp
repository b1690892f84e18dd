/*
 * Exercises triangle meshes: the built-in shapes, shapes built facet by facet, recalculated
 * normals, refusal of bad data, cloning and the transforming of bounds. Shapes are judged by
 * geometry rather than by fixed vertex lists: a normal is worked out from a triangle's corner
 * order and compared with the stored normals or a known direction. Index order therefore matters
 * as much as position, since swapping two corners flips the computed normal.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/core/log.h"

using namespace engine;

namespace {

void ExpectVec3Near(const Vec3& a, const Vec3& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Crosses the edges from corner 0 to corners 1 and 2. A triangle without area gives a zero vector
// that cannot be normalised, so the result is usable only for proper triangles.
Vec3 WindingNormal(const Mesh& m, size_t tri) {
  const auto& v = m.vertices();
  const auto& i = m.indices();
  return glm::normalize(glm::cross(v[i[tri * 3 + 1]] - v[i[tri * 3]], v[i[tri * 3 + 2]] - v[i[tri * 3]]));
}

// Every triangle's clockwise-front winding agrees with the stored normals of its corners.
void ExpectWindingMatchesNormals(const Mesh& m) {
  for (size_t t = 0; t < m.triangleCount(); ++t) {
    const Vec3 w = WindingNormal(m, t);
    // Suits flat-shaded meshes only: a corner shared by faces at an angle holds a blended normal
    // that need not equal the normal of either face.
    for (int k = 0; k < 3; ++k) ExpectVec3Near(m.normals()[m.indices()[t * 3 + k]], w);
  }
}

TEST(Mesh, CubeHasHardFacesOutwardNormalsAndBounds) {
  MeshPtr cube = Mesh::CreateCube(Vec3(2, 4, 6));
  ASSERT_TRUE(cube->IsValid());
  // Four corners for each of six faces make 24, where shared corners would give 8.
  EXPECT_EQ(cube->vertexCount(), 24u);
  EXPECT_EQ(cube->triangleCount(), 12u);
  ExpectVec3Near(cube->bounds().center, Vec3(0));
  ExpectVec3Near(cube->bounds().extents, Vec3(1, 2, 3));
  ExpectWindingMatchesNormals(*cube);

  // The set compares exact floats, so the twelve triangles must collapse to six identical
  // directions. Zero and minus zero count as equal in its ordering.
  std::set<std::tuple<float, float, float>> faces;
  for (size_t t = 0; t < cube->triangleCount(); ++t) {
    const Vec3 n = WindingNormal(*cube, t);
    const auto& v = cube->vertices();
    const auto& i = cube->indices();
    const Vec3 centroid = (v[i[t * 3]] + v[i[t * 3 + 1]] + v[i[t * 3 + 2]]) / 3.0f;
    // The cube is centred on the origin, so a centroid is also the direction outwards from the
    // middle.
    EXPECT_GT(glm::dot(n, centroid), 0.0f) << "triangle " << t << " faces inwards";
    faces.insert({n.x, n.y, n.z});
  }
  EXPECT_EQ(faces.size(), 6u);

  // Duplicated corners keep hard edges: recomputing gives the same per-face normals.
  const std::vector<Vec3> before = cube->normals();
  const uint64_t rev = cube->revision();
  cube->RecalculateNormals();
  EXPECT_GT(cube->revision(), rev);
  for (size_t k = 0; k < before.size(); ++k) ExpectVec3Near(cube->normals()[k], before[k]);
}

TEST(Mesh, QuadAndPlaneFaceTheirDocumentedSides) {
  struct Case {
    MeshPtr mesh;
    Vec3 facing;
  } cases[] = {{Mesh::CreateQuad(Vec2(2, 1)), Vec3(0, 0, -1)}, {Mesh::CreatePlane(Vec2(2, 1)), Vec3(0, 1, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mesh->name);
    ASSERT_TRUE(c.mesh->IsValid());
    for (size_t t = 0; t < c.mesh->triangleCount(); ++t) ExpectVec3Near(WindingNormal(*c.mesh, t), c.facing);
    ExpectWindingMatchesNormals(*c.mesh);
  }
}

TEST(Mesh, SmoothNormalsOfSharedVerticesAverageTheirFaces) {
  // Octahedron with shared corners, wound clockwise seen from outside: each corner's smooth
  // normal points straight out along its position.
  Mesh m("octa");
  m.SetVertices({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}});
  std::vector<uint32_t> tris;
  for (uint32_t x : {0u, 1u})
    for (uint32_t y : {2u, 3u})
      for (uint32_t z : {4u, 5u}) {
        const Vec3 a = m.vertices()[x], b = m.vertices()[y], c = m.vertices()[z];
        // For corners (1,0,0), (0,1,0), (0,0,1) the cross product is (1,1,1) and the dot product
        // 3, so the order x, y, z stays. Mirroring one axis makes it negative, and y and z are
        // swapped.
        const bool outward = glm::dot(glm::cross(b - a, c - a), a + b + c) > 0.0f;
        tris.push_back(x);
        tris.push_back(outward ? y : z);
        tris.push_back(outward ? z : y);
      }
  ASSERT_TRUE(m.SetIndices(tris));
  m.RecalculateNormals();
  // Four faces meet at each corner. At (1,0,0) their normals are (1,±1,±1)/√3; the sideways parts
  // cancel, which leaves the corner's own unit position.
  for (size_t i = 0; i < m.vertexCount(); ++i) ExpectVec3Near(m.normals()[i], m.vertices()[i]);
}

TEST(Mesh, FacetedShapesGetOneNormalPerFacet) {
  // Square pyramid: a quad base and four triangular sides, wound clockwise seen from outside.
  const std::vector<Vec3> p = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, {0, 1, 0}};
  const std::vector<std::vector<uint32_t>> facets = {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
  MeshPtr gem = Mesh::CreateFaceted(p, facets, "pyramid");
  ASSERT_TRUE(gem->IsValid());
  EXPECT_EQ(gem->vertexCount(), 4u + 4 * 3);
  EXPECT_EQ(gem->triangleCount(), 2u + 4);
  ExpectWindingMatchesNormals(*gem);
  ExpectVec3Near(gem->normals()[0], Vec3(0, -1, 0));
  // A point inside the pyramid. The origin would not do: it lies in the plane of the base, where
  // the dot product would be 0.
  const Vec3 centre(0, 0.3f, 0);
  for (size_t t = 0; t < gem->triangleCount(); ++t) {
    const auto& v = gem->vertices();
    const auto& i = gem->indices();
    EXPECT_GT(glm::dot(WindingNormal(*gem, t), v[i[t * 3]] - centre), 0.0f);
  }
  ExpectVec3Near(gem->bounds().extents, Vec3(1, 0.5f, 1));

  // Triangle form gives the same facets; bad input is skipped with a warning.
  LogCapture log;
  // Only points 0 to 4 exist, so the triangle that uses 9 is dropped and two remain.
  MeshPtr flat = Mesh::CreateFlatShaded(p, {0, 1, 4, 1, 2, 4, 2, 3, 9});
  EXPECT_EQ(flat->triangleCount(), 2u);
  EXPECT_TRUE(log.ContainsFragment("skipped 1 invalid triangles"));
  ExpectWindingMatchesNormals(*flat);
  // The first facet has too few corners and the last names point 7, which leaves one triangle.
  MeshPtr partial = Mesh::CreateFaceted(p, {{0, 1}, {0, 1, 4}, {0, 1, 7}});
  EXPECT_EQ(partial->triangleCount(), 1u);
  EXPECT_TRUE(log.ContainsFragment("skipped 2 invalid facets"));
}

TEST(Mesh, RejectsBadIndicesAndReportsInvalidAttributes) {
  MeshPtr m = Mesh::CreateQuad();
  LogCapture log;
  const auto before = m->indices();
  // Index 4 is one past the last of four vertices; the next list is not a multiple of three. Both
  // must leave the old indices in place.
  EXPECT_FALSE(m->SetIndices({0, 1, 4}));
  EXPECT_FALSE(m->SetIndices({0, 1}));
  EXPECT_EQ(m->indices(), before);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Mesh 'quad': index 4 is out of range (4 vertices)"));
  EXPECT_TRUE(m->IsValid());
  m->SetUVs({{0, 0}});  // wrong length
  EXPECT_FALSE(m->IsValid());
  m->SetUVs({});
  m->SetVertices({{0, 0, 0}});  // indices now point past the vertices
  EXPECT_FALSE(m->IsValid());
  EXPECT_FALSE(m->SetSubMeshes({{4, 3}}));
}

TEST(Mesh, CloneIsIndependentWithNewIdentity) {
  MeshPtr a = Mesh::CreateCube();
  a->SetBoneWeights(std::vector<BoneWeight>(a->vertexCount()));
  MeshPtr b = a->Clone();
  EXPECT_NE(a->id(), b->id());
  EXPECT_TRUE(b->IsSkinned());
  std::vector<Vec3> moved = b->vertices();
  for (Vec3& v : moved) v += Vec3(10, 0, 0);
  b->SetVertices(moved);
  ExpectVec3Near(a->bounds().center, Vec3(0));
  ExpectVec3Near(b->bounds().center, Vec3(10, 0, 0));
}

TEST(Mesh, TransformBoundsEnclosesRotatedScaledBox) {
  Bounds local{Vec3(1, 0, 0), Vec3(1, 2, 3)};
  // The rightmost factor acts first. Scaling gives centre (2,0,0) and extents (2,4,6); the quarter
  // turn about y gives centre (0,0,-2) and swaps the x and z extents; the move adds 5 to x.
  const Mat4 m = glm::translate(Mat4(1.0f), Vec3(5, 0, 0)) * glm::mat4_cast(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0))) *
                 glm::scale(Mat4(1.0f), Vec3(2.0f));
  const Bounds w = TransformBounds(local, m);
  ExpectVec3Near(w.center, Vec3(5, 0, -2), 1e-4f);
  ExpectVec3Near(w.extents, Vec3(6, 4, 2), 1e-4f);
}

}  // namespace
