// Finishing a target: multisampled ones are resolved; smoothed ones go through the edge smoothing
// pass (shaders/smooth_frag.glsl) from their texture into their plain copy.
#include "engine/platform/desktop/gl_render_state.h"

namespace engine {

using namespace gl;

void GlRenderer::State::Finish(const RenderTarget& t) {
  if (!t.smoothed) {
    t.Resolve();
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFbo);
  glViewport(0, 0, t.w, t.h);
  NoScissor();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(smooth.id);
  glUniform1i(smooth.U("uScene"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t.colorTex);
  glBindVertexArray(smoothVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace engine
