// The line pass: line renderers as strips of the sprite batches.
#include "engine/platform/desktop/gl_render_state.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace engine {

using namespace gl;

// Lines: camera-facing strips, their width and colour along the line, tinted by their material.
void GlRenderer::State::CollectLines(const Camera& cam, const Vec3& eye, RenderWorld& world, bool underlay) {
  const Vec3 camUp = cam.transform().up(), camFwd = cam.transform().forward();
  for (LineRenderer* lr : world.lines()) {
    if (lr->underSeeThrough != underlay) continue;
    const std::vector<Vec3> pts = lr->WorldPoints();
    if (pts.size() < 2) continue;
    std::vector<Vec3> p = pts;
    std::vector<float> t = lr->PointParameters();
    if (lr->loop) {
      p.push_back(pts.front());
      t.push_back(1.0f);
    }
    const size_t first = spriteVerts.size();
    // Offset direction at each point: perpendicular to the line and to the view direction.
    std::vector<Vec3> side(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
      const Vec3 dir = glm::normalize((i + 1 < p.size() ? p[i + 1] : p[i]) - (i > 0 ? p[i - 1] : p[i]) + Vec3(1e-9f));
      const Vec3 view = cam.orthographic ? camFwd : glm::normalize(p[i] - eye + Vec3(1e-9f));
      Vec3 s = glm::cross(dir, view);
      const float len = glm::length(s);
      side[i] = len > 1e-6f ? s / len : camUp;
    }
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      const float ta = i < t.size() ? t[i] : 1.0f, tb = i + 1 < t.size() ? t[i + 1] : 1.0f;
      const float wa = lr->WidthAt(ta) * 0.5f, wb = lr->WidthAt(tb) * 0.5f;
      const Color ca = lr->ColorAt(ta), cb = lr->ColorAt(tb);
      AddSpriteQuad(p[i] - side[i] * wa, p[i] + side[i] * wa, p[i + 1] + side[i + 1] * wb, p[i + 1] - side[i + 1] * wb, {0, 0}, {0, 1},
           {1, 1}, {1, 0}, ca, ca, cb, cb);
    }
    const Material* m = lr->material.get();
    if (m && m->mainTexture())
      AddSpriteBatch(first, 0, Texture(m->mainTexture()));
    else
      AddSpriteBatch(first, 0, whiteTex);
    if (m) {
      // A line material tints its strip.
      const Color tint = m->color();
      for (size_t k = first; k < spriteVerts.size(); ++k)
        for (int ch = 0; ch < 4; ++ch)
          spriteVerts[k].color[ch] = static_cast<uint8_t>(spriteVerts[k].color[ch] * (&tint.r)[ch]);
    }
  }
}

}  // namespace engine
