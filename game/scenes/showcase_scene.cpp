#include "game/scenes/showcase_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace facet {
namespace {

/// Turns its object at a steady rate and reports once a second.
class Spinner : public engine::Component {
 public:
  void Update() override {
    transform().Rotate(engine::Vec3(0, 45.0f * engine::GetTime().deltaTime, 0));
    const auto frame = engine::GetTime().frameCount;
    if (frame % 30 == 0) engine::log::Infof("Showcase frame {}", frame);
  }
};

}  // namespace

void BuildShowcaseScene(engine::Scene&) {
  engine::GameObject* cube = engine::GameObject::Create("Cube");
  cube->AddComponent<Spinner>();
}

}  // namespace facet
