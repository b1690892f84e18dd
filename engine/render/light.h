#pragma once
// Light: a directional light (shines along its object's forward, +Z rotated) or a point light
// (at its object's position, fading to zero at `range`). Joins RenderWorld::lights() while
// enabled and active in the hierarchy. Ambient light is in RenderWorld::settings.
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/render_world.h"

namespace engine {

enum class LightType { Directional, Point };

class Light : public Component, public detail::RenderSlot {
 public:
  Light() = default;
  explicit Light(LightType t) : type(t) {}

  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1.0f;
  /// Point lights: distance in world units at which the light has faded out.
  float range = 10.0f;
  bool castShadows = false;

  /// World direction the light travels (directional lights).
  Vec3 direction() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderWorld* world_ = nullptr;
};

}  // namespace engine
