// Hair strands: laid on the skin as a tapering line of six points, tied to wax or to a carrier,
// stretching from their root and snapping out past their distance.
#include <string>
#include <vector>

#include "engine/render/particles.h"
#include "tests/game/wax/wax_fixture.h"

namespace facet::testing {
namespace {

using engine::Vec3;

class HairTest : public WaxSceneTest {};

TEST_F(HairTest, LaidOnTheSkinAsASixPointTaperingLineRisingByItsHeight) {
  HairStrand* strand = MakeStrand(Vec3(1, 2, -4));
  HairStrand* lost = MakeStrand(Vec3(500, 0, -4), nullptr, "Lost");
  lost->transform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0)));  // pointing away
  rt->Step();
  EXPECT_LT(glm::distance(strand->transform().position(), Vec3(1, 2, 0)), 1e-4f);
  EXPECT_LT(glm::distance(strand->transform().up(), Vec3(0, 0, -1)), 1e-4f);
  ASSERT_EQ(strand->line->points().size(), 6u);
  EXPECT_EQ(strand->line->points()[0], Vec3(0));
  for (int i = 1; i < 6; ++i) {
    const Vec3 step = strand->cachedLocalPoints[i] - strand->cachedLocalPoints[i - 1];
    EXPECT_FLOAT_EQ(step.y, 0.2f);
    EXPECT_LE(std::abs(step.x), 0.5f);
    EXPECT_LE(std::abs(step.z), 0.5f);
  }
  EXPECT_FLOAT_EQ(strand->line->startWidth, 0.15f);
  EXPECT_FLOAT_EQ(strand->line->endWidth, 0.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Hair: Lost could not bind to host"));
}

TEST_F(HairTest, AHairCurlsItsSidewaysStepsTurnOnlyPartOfTheWayEachTime) {
  // Each sideways step moves 0.35 of the way from the last towards a fresh draw in [-0.5, 0.5],
  // so two steps in a row differ by at most 0.35 a side (fresh draws alone would differ by up to 1).
  std::vector<HairStrand*> strands;
  for (int i = 0; i < 40; ++i) strands.push_back(MakeStrand(Vec3(static_cast<float>(i), 0, -4)));
  rt->Step();
  for (HairStrand* strand : strands) {
    for (int i = 2; i < 6; ++i) {
      const Vec3 before = strand->cachedLocalPoints[i - 1] - strand->cachedLocalPoints[i - 2];
      const Vec3 step = strand->cachedLocalPoints[i] - strand->cachedLocalPoints[i - 1];
      EXPECT_LE(std::abs(step.x - before.x), 0.35f + 1e-5f);
      EXPECT_LE(std::abs(step.z - before.z), 0.35f + 1e-5f);
    }
  }
}

/// A wax surface at the origin with an identity pose, so that distances are exact.
class WaxTieTest : public HairTest {
 protected:
  void SetUp() override {
    engine::GameObject* o = engine::GameObject::Create("Wax Mesh");
    auto mesh = std::make_shared<engine::Mesh>("one");
    mesh->SetVertices({Vec3(0, 0, 0), Vec3(30, 0, 0), Vec3(0, 30, 0)});
    mesh->SetNormals(std::vector<Vec3>(3, Vec3(0, 0, -1)));
    mesh->SetIndices({0, 1, 2});
    auto* renderer = o->AddComponent<engine::MeshRenderer>(mesh);
    core = o->AddComponent<SpreadCore>();
    core->_meshFilter = renderer;
    core->Initialize();
    strand = MakeStrand(Vec3(0, 0, 0));
    strand->dontProject = true;
    rt->Step();
    strand->BindToMeshVertex(*core, 0);
  }
  /// Lifts the wax's vertex `d` from the skin and runs a frame with a marker on line point 0.
  void LiftTo(float d) {
    core->meshData[0].vertex = Vec3(0, 0, -d);
    strand->line->SetPoint(0, kMarker);
    rt->Step();
  }
  static constexpr Vec3 kMarker{9, 9, 9};
  SpreadCore* core = nullptr;
  HairStrand* strand = nullptr;
};

TEST_F(WaxTieTest, PinsBelowTheSnapDistanceNeitherAtItAndSnapsBeyond) {
  const struct {
    float lift;
    bool pinned, snapped;
  } cases[] = {{7.0f, true, false}, {7.5f, false, false}, {7.6f, false, true}};
  for (const auto& c : cases) {
    LiftTo(c.lift);
    // (A snap moves line point 0 too: its spring back starts at once.)
    if (!c.snapped) {
      EXPECT_EQ(strand->line->points()[0] != kMarker, c.pinned) << c.lift;
    }
    EXPECT_EQ(strand->snapped(), c.snapped) << c.lift;
    if (c.pinned) {
      EXPECT_LT(glm::distance(strand->transform().TransformPoint(strand->line->points()[0]), Vec3(0)), 1e-4f);
    }
  }
  // Snapped once, the root springs back to rest and is never pinned again.
  StepSeconds(0.5f);
  EXPECT_LT(glm::length(strand->line->points()[0]), 1e-4f);
  LiftTo(2.0f);
  EXPECT_EQ(strand->line->points()[0], kMarker);
  EXPECT_EQ(log.Count("Hair Hair snapped"), 1);
}

/// The in-out bounce ease at t in 0..1: two halves of the usual bouncing fall (segments of 1/2.75).
float InOutBounce(float t) {
  const auto out = [](float x) {
    const float n = 7.5625f, d = 2.75f;
    if (x < 1.0f / d) return n * x * x;
    if (x < 2.0f / d) return n * (x - 1.5f / d) * (x - 1.5f / d) + 0.75f;
    if (x < 2.5f / d) return n * (x - 2.25f / d) * (x - 2.25f / d) + 0.9375f;
    return n * (x - 2.625f / d) * (x - 2.625f / d) + 0.984375f;
  };
  return t < 0.5f ? 0.5f * (1.0f - out(1.0f - 2.0f * t)) : 0.5f * (1.0f + out(2.0f * t - 1.0f));
}

TEST_F(WaxTieTest, ASnappedRootBouncesBackToRestInAThirdOfASecondAndPuffsAtTheRoot) {
  std::vector<engine::ParticleBurst*> puffs;
  strand->particle_Snap = engine::Template("Puff", [&puffs](engine::GameObject& root) {
    auto* burst = root.AddComponent<engine::ParticleBurst>();
    burst->playOnAwake = false;
    burst->loop = true;
    puffs.push_back(burst);
  });
  LiftTo(7.6f);  // snaps: line point 0 springs from the marker back to its rest at the origin
  ASSERT_TRUE(strand->snapped());
  ASSERT_EQ(puffs.size(), 1u);
  const engine::Transform& puff = puffs[0]->transform();
  EXPECT_LT(glm::distance(puff.position(), Vec3(0)), 1e-4f) << "at the root";
  EXPECT_NEAR(std::abs(glm::dot(puff.rotation(), strand->transform().rotation())), 1.0f, 1e-5f);
  EXPECT_TRUE(puffs[0]->isPlaying());
  // The share of the way back, frame by frame, against the ease over 0.35 s (the first sample
  // may be taken before or after the tween's first step).
  std::vector<float> share;
  for (int k = 0; k < 12; ++k) {
    share.push_back(1.0f - glm::length(strand->line->points()[0]) / glm::length(kMarker));
    rt->Step();
  }
  bool matched = false;
  for (int shift = 0; shift <= 1 && !matched; ++shift) {
    matched = true;
    for (int k = 0; k < 12; ++k) {
      const float t = std::min(1.0f, static_cast<float>(k + shift) / 30.0f / 0.35f);
      matched = matched && std::abs(share[static_cast<size_t>(k)] - InOutBounce(t)) < 2e-3f;
    }
  }
  std::string seen;
  for (float v : share) seen += " " + std::to_string(v);
  EXPECT_TRUE(matched) << "shares of the way back:" << seen;
  EXPECT_LT(glm::length(strand->line->points()[0]), 1e-4f);
}

TEST_F(WaxTieTest, TheTieEndsWithItsWaxAndLeavesTheStrandWhereItIs) {
  LiftTo(3.0f);
  const Vec3 at = strand->transform().position();
  engine::GameObject::Destroy(&core->gameObject());
  Steps(3);
  EXPECT_EQ(strand->transform().position(), at);
  EXPECT_FALSE(strand->snapped());
}

TEST_F(HairTest, StrandsCarriedAwaySnapBetweenHalfAndAllOfTheirStretchDistance) {
  engine::GameObject* carrier = engine::GameObject::Create("Swab");
  std::vector<HairStrand*> strands;
  for (int i = 0; i < 12; ++i) strands.push_back(MakeStrand(Vec3(i * 0.5f, 0, -1), &carrier->transform()));
  rt->Step();
  for (HairStrand* s : strands) s->BindToTransform(&carrier->transform());
  std::vector<float> snappedAt(strands.size(), -1.0f);
  for (int frame = 1; frame <= 100; ++frame) {
    carrier->transform().Translate(Vec3(0, 0.1f, 0));
    rt->Step();
    for (size_t i = 0; i < strands.size(); ++i)
      if (snappedAt[i] < 0.0f && strands[i]->snapped()) snappedAt[i] = 0.1f * static_cast<float>(frame);
  }
  for (size_t i = 0; i < strands.size(); ++i) {
    EXPECT_GE(strands[i]->stretchDistance, 3.75f);
    EXPECT_LE(strands[i]->stretchDistance, 7.5f);
    EXPECT_GT(snappedAt[i], strands[i]->stretchDistance - 1e-3f) << i;
    EXPECT_LE(snappedAt[i], strands[i]->stretchDistance + 0.1f + 1e-3f) << i;
  }
}

}  // namespace
}  // namespace facet::testing
