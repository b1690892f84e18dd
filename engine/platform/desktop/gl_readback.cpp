// The finished frame: shown in the window, or read back as a picture for screenshots.
#include "engine/platform/desktop/gl_render_state.h"

namespace engine {

using namespace gl;

void GlRenderer::BlitToWindow(int width, int height) {
  State& s = *s_;
  if (!s.fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, s.fbW, s.fbH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
}

Picture GlRenderer::ReadFrame() {
  State& s = *s_;
  if (!s.fbo || s.fbW <= 0 || s.fbH <= 0) return Picture();
  std::vector<uint8_t> bytes(static_cast<size_t>(s.fbW) * s.fbH * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, s.fbW, s.fbH, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  // glReadPixels gives rows from the bottom up, as pictures store them.
  std::vector<Color> pixels(static_cast<size_t>(s.fbW) * s.fbH);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = Color::FromBytes(bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], 255);
  Picture p(s.fbW, s.fbH);
  p.SetPixels(pixels);
  return p;
}

}  // namespace engine
