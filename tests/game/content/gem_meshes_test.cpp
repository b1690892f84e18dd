#include "game/content/gem_meshes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace facet {
namespace {

using engine::Vec3;

// Every drill's far shape is seen from above over the same footprint as its full-detail shape:
// a triangle wound the wrong way is culled and leaves a hole where a far drill should be.
TEST(GemMeshes, FarShapesFaceUpOverTheDrillsFootprint) {
  ASSERT_FALSE(GemShapes().empty());
  for (const GemShape& gem : GemShapes()) {
    SCOPED_TRACE(gem.name);
    ASSERT_TRUE(gem.mesh && gem.lod);
    const auto& v = gem.lod->vertices();
    const auto& idx = gem.lod->indices();
    ASSERT_FALSE(idx.empty());
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      const Vec3 n = glm::cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
      EXPECT_GT(n.y, 0.0f) << "triangle " << i / 3 << " faces down";
    }
    const engine::Bounds& near = gem.mesh->bounds();
    const engine::Bounds& far = gem.lod->bounds();
    EXPECT_NEAR(far.extents.x, near.extents.x, 0.02f);
    EXPECT_NEAR(far.extents.z, near.extents.z, 0.02f);
  }
}

// A far square drill darkens towards its rim, so that the grid between far drills shows as an
// even dark line instead of a sub-pixel gap that the frame samples here and there.
TEST(GemMeshes, FarSquareDrillIsWhiteInsideAndDarkAtItsRim) {
  const GemShape square = BuildSquareDrill("Test", SquareCut{});
  const auto& v = square.lod->vertices();
  const auto& c = square.lod->colors();
  ASSERT_EQ(c.size(), v.size());
  int rim = 0, inside = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const bool atEdge = std::abs(std::abs(v[i].x) - 0.5f) < 1e-4f && std::abs(std::abs(v[i].z) - 0.5f) < 1e-4f;
    if (atEdge) {
      ++rim;
      EXPECT_LT(c[i].r, 0.7f);
    } else {
      ++inside;
      EXPECT_FLOAT_EQ(c[i].r, 1.0f);
    }
  }
  EXPECT_EQ(rim, 4);
  EXPECT_EQ(inside, 4);
}

}  // namespace
}  // namespace facet
