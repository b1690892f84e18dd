#include "engine/render/skinned_mesh_renderer.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

/// A strip of three vertices along x: the first bound to bone 0, the last to bone 1, the middle
/// half to each; bones at x = 0 and x = 2 (bind poses their inverses).
MeshPtr Strip() {
  auto mesh = std::make_shared<Mesh>("strip");
  mesh->SetVertices({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0)});
  mesh->SetNormals({Vec3(0, 1, 0), Vec3(0, 1, 0), Vec3(0, 1, 0)});
  mesh->SetIndices({0, 1, 2});
  BoneWeight a, mid, b;
  a.weight[0] = 1.0f;
  mid.weight[0] = 0.5f;
  mid.weight[1] = 0.5f;
  mid.boneIndex[1] = 1;
  b.weight[0] = 1.0f;
  b.boneIndex[0] = 1;
  mesh->SetBoneWeights({a, mid, b});
  mesh->SetBindPoses({Mat4(1.0f), glm::translate(Mat4(1.0f), Vec3(-2, 0, 0))});
  return mesh;
}

class Skinning : public ::testing::Test {
 protected:
  void SetUp() override {
    object = GameObject::Create("skinned");
    object->transform().SetPosition(Vec3(10, 0, 0));
    bone0 = &GameObject::Create("bone0", &object->transform())->transform();
    bone1 = &GameObject::Create("bone1", &object->transform())->transform();
    bone1->SetLocalPosition(Vec3(2, 0, 0));
    renderer = object->AddComponent<SkinnedMeshRenderer>(Strip());
    renderer->SetBones({bone0, bone1});
  }
  Vec3 Drawn(size_t i) const { return renderer->mesh()->vertices()[i]; }

  Runtime rt;
  GameObject* object = nullptr;
  Transform* bone0 = nullptr;
  Transform* bone1 = nullptr;
  SkinnedMeshRenderer* renderer = nullptr;
};

TEST_F(Skinning, RestPoseDrawsTheRestMeshInTheRenderersSpace) {
  rt.Step();
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(glm::distance(Drawn(i), renderer->sharedMesh()->vertices()[i]), 0.0f, 1e-5f);
  EXPECT_NE(renderer->mesh(), renderer->sharedMesh());  // the rest mesh is never written
}

TEST_F(Skinning, BonesMovedByATweenAreDrawnInTheSameFrameAndWeightsBlend) {
  Tweens().MoveLocal(bone1, Vec3(2, 3, 0), 0.001f);
  rt.Step();
  EXPECT_NEAR(glm::distance(Drawn(2), Vec3(2, 3, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(Drawn(1), Vec3(1, 1.5f, 0)), 0.0f, 1e-4f);  // half of each bone
  EXPECT_NEAR(glm::distance(Drawn(0), Vec3(0, 0, 0)), 0.0f, 1e-4f);

  bone0->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));
  rt.Step();
  // Bone 0 turned the first vertex about itself (it sits at the bone) and its normal with it.
  EXPECT_NEAR(glm::distance(renderer->mesh()->normals()[0], Vec3(-1, 0, 0)), 0.0f, 1e-4f);
}

TEST_F(Skinning, ADestroyedBoneLeavesItsShareAtRest) {
  bone1->SetLocalPosition(Vec3(2, 4, 0));
  rt.Step();
  EXPECT_NEAR(Drawn(2).y, 4.0f, 1e-4f);
  GameObject::Destroy(&bone1->gameObject());
  rt.Step();
  rt.Step();
  EXPECT_NEAR(glm::distance(Drawn(2), Vec3(2, 0, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(Drawn(1), Vec3(1, 0, 0)), 0.0f, 1e-4f);
}

TEST_F(Skinning, EditsOfTheRestMeshAreDrawn) {
  rt.Step();
  auto rest = renderer->sharedMesh();
  rest->SetVertices({Vec3(0, 0, 0), Vec3(1, 0, 5), Vec3(2, 0, 0)});
  rt.Step();
  EXPECT_NEAR(Drawn(1).z, 5.0f, 1e-4f);
}

}  // namespace
