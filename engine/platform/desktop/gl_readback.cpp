// The finished frame: shown in the window, or read back as a picture for screenshots; and the
// framebuffers frames and pictures are drawn into.
#include "engine/platform/desktop/gl_render_state.h"

namespace engine {

using namespace gl;

bool RenderTarget::Ensure(int width, int height, int wantSamples, bool wantSmoothed) {
  // Cleared before the comparison below, so a smoothed target, stored with 0 samples, is
  // recognised and kept whatever count the caller asks for.
  if (wantSmoothed) wantSamples = 0;
  if (fbo && w == width && h == height && samples == wantSamples && smoothed == wantSmoothed) return true;
  // Sets every name back to 0. Only what this kind of target needs is made below, and Resolve,
  // Finished and Release go by which names are non-zero.
  Release();
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &depthRb);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  if (wantSmoothed) {
    // The smoothing pass reads single pixels (texelFetch): no filtering.
    glGenTextures(1, &colorTex);
    glBindTexture(GL_TEXTURE_2D, colorTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
  } else {
    glGenRenderbuffers(1, &colorRb);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
    // With 0 samples this gives ordinary storage, so one call serves both cases. Colour and depth
    // must have matching sample counts or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, wantSamples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, wantSamples, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // The plain copy has colour only, no depth. A target with neither samples nor smoothing goes
  // without it, and Finished then returns fbo itself.
  if (wantSamples > 0 || wantSmoothed) {
    glGenFramebuffers(1, &resolveFbo);
    glGenRenderbuffers(1, &resolveRb);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveRb);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  w = width;
  h = height;
  samples = wantSamples;
  smoothed = wantSmoothed;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  return complete;
}

void RenderTarget::Resolve() const {
  // A smoothed target's plain copy is filled by the smoothing pass; a blit here would overwrite it
  // with the unsmoothed picture.
  if (!resolveFbo || smoothed) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
  // Both rectangles have the same size because GL refuses to scale a multisampled source.
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

Picture RenderTarget::Read() const {
  if (!fbo || w <= 0 || h <= 0) return Picture();
  std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
  // Reads the plain copy where there is one, as glReadPixels cannot read a multisampled
  // framebuffer. The samples must be resolved, or the smoothing pass run, beforehand, or the
  // picture is out of date.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Finished());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  // glReadPixels gives rows from the bottom up, as pictures store them.
  std::vector<Color> pixels(static_cast<size_t>(w) * h);
  // Alpha is set to 255 whatever blending left in the target, so the picture is opaque.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = Color::FromBytes(bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], 255);
  Picture p(w, h);
  p.SetPixels(pixels);
  return p;
}

void RenderTarget::Release() {
  // Names of 0 are skipped and the reset at the end zeroes them all, so a second call deletes
  // nothing. The GL context must be current.
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
  for (GLuint rb : {colorRb, depthRb, resolveRb})
    if (rb) glDeleteRenderbuffers(1, &rb);
  if (colorTex) glDeleteTextures(1, &colorTex);
  *this = RenderTarget{};
}

void GlRenderer::BlitToWindow(int width, int height) {
  const RenderTarget& t = s_->frameTarget;
  if (!t.fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.Finished());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Stretches the frame to the window when their sizes differ, without filtering.
  glBlitFramebuffer(0, 0, t.w, t.h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
}

void GlRenderer::BlitToWindow(int width, int height, int x, int y, int w, int h) {
  const RenderTarget& t = s_->frameTarget;
  if (!t.fbo) return;
  // The region is in frame pixels and is copied one to one, which only fits a window of the
  // frame's size; otherwise the whole frame is shown.
  if (t.w != width || t.h != height) return BlitToWindow(width, height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, t.Finished());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(x, y, x + w, y + h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
}

bool GlRenderer::LastFrameRegion(int width, int height, int* x, int* y, int* w, int* h) const {
  const State::PixelBox& b = s_->drawnRegion;
  // An empty region means the last frame was drawn whole. On false the outputs are left untouched;
  // on true the corners become a size, so x0 = 10 and x1 = 50 give a width of 40.
  if (b.Empty() || s_->frameTarget.w != width || s_->frameTarget.h != height) return false;
  *x = b.x0;
  *y = b.y0;
  *w = b.x1 - b.x0;
  *h = b.y1 - b.y0;
  return true;
}

Picture GlRenderer::ReadFrame() { return s_->frameTarget.Read(); }

}  // namespace engine
