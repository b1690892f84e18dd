#pragma once
// A small wax scene built headless: a flat body (a box whose front face is the plane z = 0,
// facing a camera that looks along +Z from z = -20), and helpers that make wax patches, hair
// strands and tools on it the way the wax scene does.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/preference_store.h"
#include "engine/tween/tween.h"
#include "game/wax/hair_strand.h"
#include "game/wax/spread_client.h"
#include "game/wax/spread_core.h"
#include "game/wax/tool.h"

namespace facet::testing {

/// Up towards the camera (-Z), forward +Y: how everything lies on the body.
inline engine::Quat FacingCamera() { return glm::angleAxis(glm::radians(-90.0f), engine::Vec3(1, 0, 0)); }

/// A grid of side × side vertices spaced `spacing` apart in the XZ plane, facing +Y.
inline engine::MeshPtr Grid(int side, float spacing) {
  auto mesh = std::make_shared<engine::Mesh>("grid");
  std::vector<engine::Vec3> v;
  const float half = 0.5f * spacing * static_cast<float>(side - 1);
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) v.emplace_back(i * spacing - half, 0.0f, j * spacing - half);
  std::vector<uint32_t> idx;
  for (int j = 0; j + 1 < side; ++j)
    for (int i = 0; i + 1 < side; ++i) {
      const uint32_t p = static_cast<uint32_t>(j * side + i), q = p + 1, r = p + static_cast<uint32_t>(side), s = r + 1;
      idx.insert(idx.end(), {p, r, q, q, r, s});
    }
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::vector<engine::Vec3>(mesh->vertexCount(), engine::Vec3(0, 1, 0)));
  mesh->SetIndices(std::move(idx));
  return mesh;
}

class WaxSceneTest : public ::testing::Test {
 protected:
  WaxSceneTest() {
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    rt = std::make_unique<engine::Runtime>();
    body = engine::GameObject::Create("Body");
    body->transform().SetPosition(engine::Vec3(0, 0, 0.5f));
    body->AddComponent<engine::BoxCollider>(engine::Vec3(200.0f, 200.0f, 1.0f));
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->transform().SetPosition(engine::Vec3(0, 0, -20.0f));
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->isMain = true;
  }
  ~WaxSceneTest() override { rt.reset(); }

  /// A patch of wax centred at (x, y) with a grid mesh, laid onto the body (its Start ran).
  SpreadClient* MakeWax(engine::Vec2 at, int side = 9, float spacing = 0.5f, const std::string& name = "Wax") {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->transform().SetPosition(engine::Vec3(at, -3.0f));
    o->transform().SetRotation(FacingCamera());
    auto* client = o->AddComponent<SpreadClient>();
    client->raycastOffset = 1.0f;
    client->raycastDistance = 3.0f;
    client->testRadius = 2.5f;
    client->testPower = 1.0f;
    client->testCurve = engine::FloatCurve::Constant(1.0f);
    engine::GameObject* meshObject = engine::GameObject::Create(name + " Mesh", &o->transform());
    auto* renderer = meshObject->AddComponent<engine::MeshRenderer>(Grid(side, spacing));
    auto* core = meshObject->AddComponent<SpreadCore>();
    core->_meshFilter = renderer;
    rt->Step();  // Start: fitted onto the body and hidden
    return client;
  }

  HairStrand* MakeStrand(engine::Vec3 at, engine::Transform* parent = nullptr, const std::string& name = "Hair") {
    engine::GameObject* o = engine::GameObject::Create(name, parent);
    o->transform().SetPosition(at);
    o->transform().SetRotation(FacingCamera());
    auto* strand = o->AddComponent<HairStrand>();
    strand->line = o->AddComponent<engine::LineRenderer>();
    return strand;
  }

  engine::Vec2 Screen(engine::Vec3 world) const { return engine::Vec2(camera->WorldToScreenPoint(world)); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) rt->Step();
  }
  void StepSeconds(float s) { Steps(static_cast<int>(s * 30.0f + 0.5f)); }

  engine::LogCapture log;
  std::unique_ptr<engine::Runtime> rt;
  engine::GameObject* body = nullptr;
  engine::Camera* camera = nullptr;
};

}  // namespace facet::testing
