// The particle pass: particle bursts as billboards of the sprite batches.
#include "engine/platform/desktop/gl_render_state.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace engine {

using namespace gl;

// Particles: billboards facing the camera, turned by their rotation, tinted by their material.
void GlRenderer::State::CollectParticles(const Camera& cam, const Frustum& frustum, RenderWorld& world) {
  const Vec3 camRight = cam.transform().right(), camUp = cam.transform().up();
  for (ParticleBurst* pb : world.particleSystems()) {
    if (pb->particles().empty()) continue;
    // Index of the first vertex this burst adds; AddSpriteBatch gets it so that the burst's quads
    // are drawn with one texture.
    const size_t first = spriteVerts.size();
    const Material* m = pb->material.get();
    const Color tint = m ? m->color() : Color::White();
    for (const Particle& pt : pb->particles()) {
      const Vec3 c = pb->WorldPosition(pt);
      // Particle size is the full side of the quad, so size 2 reaches 1 from the centre; a size of
      // zero or less adds nothing.
      const float half = pt.size * 0.5f;
      if (half <= 0 || !frustum.Visible(c, Vec3(half))) continue;
      const float rad = glm::radians(pt.rotation);
      // The camera's axes turned by the angle and scaled to half the side. At 0 degrees r is right
      // and u is up; at 90 degrees r is up and u is left, a counterclockwise turn as the camera
      // sees it.
      const Vec3 r = (camRight * std::cos(rad) + camUp * std::sin(rad)) * half;
      const Vec3 u = (-camRight * std::sin(rad) + camUp * std::cos(rad)) * half;
      const Color col = pt.color * tint;
      AddSpriteQuad(c - r - u, c - r + u, c + r + u, c + r - u, {0, 0}, {0, 1}, {1, 1}, {1, 0}, col, col, col, col);
    }
    if (m && m->mainTexture())
      AddSpriteBatch(first, 0, Texture(m->mainTexture()));
    else
      AddSpriteBatch(first, 2, whiteTex);
  }
}

}  // namespace engine
