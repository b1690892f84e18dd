// The sprite pass of a camera: 3D text, lines and particles as alpha-blended quads over the
// depth buffer, gathered into batches by their passes and drawn in the order they were added.
#include "engine/platform/desktop/gl_render_state.h"

namespace engine {

using namespace gl;

// Gathers quads in world space into spriteVerts, with spriteBatches marking runs that share a mode
// and texture, then uploads and draws them in one pass. The two halves can be called apart:
// DrawOverStillScene collects first to measure where the quads lie on screen. Collecting clears
// both lists, so it must come before drawing and its result lasts until the next collection.
void GlRenderer::State::DrawSprites(const Camera& cam, const Mat4& viewProj, const Vec3& eye, RenderWorld& world,
                                    bool underlay) {
  CollectSprites(cam, viewProj, eye, world, underlay);
  DrawCollectedSprites(viewProj);
}

// An underlay takes lines only. The order of the calls is the drawing order, so particles blend
// over lines and lines over labels.
void GlRenderer::State::CollectSprites(const Camera& cam, const Mat4& viewProj, const Vec3& eye, RenderWorld& world,
                                       bool underlay) {
  Frustum frustum;
  frustum.From(viewProj);
  spriteVerts.clear();
  spriteBatches.clear();
  if (!underlay) CollectLabels(frustum, world);
  CollectLines(cam, eye, world, underlay);
  if (!underlay) CollectParticles(cam, frustum, world);
}

void GlRenderer::State::DrawCollectedSprites(const Mat4& viewProj) {
  if (spriteVerts.empty()) return;

  // Quads to triangles through a shared index pattern.
  std::vector<uint32_t> idx;
  idx.reserve(spriteVerts.size() / 4 * 6);
  for (uint32_t q = 0; q < spriteVerts.size() / 4; ++q) {
    const uint32_t b = q * 4;
    // Corners must run around the quad, since both triangles share the diagonal from the first to
    // the third.
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVerts.size() * sizeof(SpriteVertex)), spriteVerts.data(), GL_STREAM_DRAW);
  // The index buffer is shared with DrawUi, which is fine because each pass fills it anew before
  // drawing.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STREAM_DRAW);
  glUseProgram(sprite.id);
  glUniformMatrix4fv(sprite.U("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniform1i(sprite.U("uTex"), 0);
  glEnable(GL_DEPTH_TEST);
  // Sprites are tested against the depth but do not write it, so they cannot hide each other.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  for (const SpriteBatch& b : spriteBatches) {
    glUniform1i(sprite.U("uMode"), b.mode);
    glBindTexture(GL_TEXTURE_2D, b.tex);
    // Batches count vertices, four to a quad and six indices: first 8 and count 4 draw 6 indices
    // from index 12, byte 48.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count / 4 * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(b.first / 4 * 6 * sizeof(uint32_t)));
    ++stats.drawCalls;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderer::State::AddSpriteQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec2 ua, Vec2 ub,
                                      Vec2 uc, Vec2 ud, const Color& ca, const Color& cb, const Color& cc,
                                      const Color& cd) {
  SpriteVertex v[4] = {{a, ua, {}}, {b, ub, {}}, {c, uc, {}}, {d, ud, {}}};
  PackColor(ca, v[0].color);
  PackColor(cb, v[1].color);
  PackColor(cc, v[2].color);
  PackColor(cd, v[3].color);
  for (auto& x : v) spriteVerts.push_back(x);
}

// `first` is the size of spriteVerts before the caller added its quads. Only a directly adjoining
// batch with the same mode and texture is extended, which keeps the drawing order.
void GlRenderer::State::AddSpriteBatch(size_t first, int mode, GLuint tex) {
  const size_t count = spriteVerts.size() - first;
  if (count == 0) return;
  if (!spriteBatches.empty() && spriteBatches.back().mode == mode && spriteBatches.back().tex == tex &&
      spriteBatches.back().first + spriteBatches.back().count == first)
    spriteBatches.back().count += count;
  else
    spriteBatches.push_back({first, count, mode, tex});
}

}  // namespace engine
