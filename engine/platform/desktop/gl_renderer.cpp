// The renderer's public face: setting up the shared resources, one frame over every camera
// and then the interface.
#include "engine/platform/desktop/gl_renderer.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/platform/desktop/gl_render_state.h"
#include "engine/platform/desktop/shader_sources.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"

namespace engine {

using namespace gl;

GlRenderer::GlRenderer() : s_(std::make_unique<State>()) {}

GlRenderer::~GlRenderer() {
  SetTextMeasurer(nullptr);
  State& s = *s_;
  for (auto& [id, t] : s.textures) glDeleteTextures(1, &t.tex);
  s.ResetBatches();
  if (s.syncedWorld && s.syncedWorld == FindRenderWorld()) s.syncedWorld->RecordMeshChanges(false);
  for (auto& [id, m] : s.meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  GLuint buffers[] = {s.instanceVbo, s.spriteVbo, s.uiVbo, s.uiIbo};
  glDeleteBuffers(4, buffers);
  GLuint vaos[] = {s.spriteVao, s.uiVao};
  glDeleteVertexArrays(2, vaos);
  GLuint texs[] = {s.whiteTex, s.atlasTex, s.instanceTex};
  glDeleteTextures(3, texs);
  if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
  GLuint rbs[] = {s.colorRb, s.depthRb};
  glDeleteRenderbuffers(2, rbs);
  for (Program* p : {&s.mesh, &s.sprite, &s.ui})
    if (p->id) glDeleteProgram(p->id);
}

const RenderStats& GlRenderer::stats() const { return s_->stats; }
FontLibrary& GlRenderer::fonts() { return s_->fonts; }

bool GlRenderer::Init(std::string* error) {
  State& s = *s_;
  if (!LinkProgram(s.mesh, shaders::mesh_vert, shaders::mesh_frag, "mesh", error)) return false;
  if (!LinkProgram(s.sprite, shaders::sprite_vert, shaders::sprite_frag, "sprite", error)) return false;
  if (!LinkProgram(s.ui, shaders::ui_vert, shaders::ui_frag, "ui", error)) return false;
  std::string fontError;
  if (!s.fonts.Init(&fontError)) log::Warning("Texts are not drawn: " + fontError);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.whiteTex);
  glBindTexture(GL_TEXTURE_2D, s.whiteTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &s.atlasTex);
  glBindTexture(GL_TEXTURE_2D, s.atlasTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontLibrary::kAtlasSize, FontLibrary::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenBuffers(1, &s.instanceVbo);
  glBindBuffer(GL_TEXTURE_BUFFER, s.instanceVbo);
  glBufferData(GL_TEXTURE_BUFFER, sizeof(Instance), nullptr, GL_STREAM_DRAW);
  glGenTextures(1, &s.instanceTex);
  glBindTexture(GL_TEXTURE_BUFFER, s.instanceTex);
  glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, s.instanceVbo);

  glGenVertexArrays(1, &s.spriteVao);
  glGenBuffers(1, &s.spriteVbo);
  glBindVertexArray(s.spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.spriteVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, color)));

  glGenVertexArrays(1, &s.uiVao);
  glGenBuffers(1, &s.uiVbo);
  glGenBuffers(1, &s.uiIbo);
  glBindVertexArray(s.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVert), reinterpret_cast<void*>(offsetof(UiVert, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVert), reinterpret_cast<void*>(offsetof(UiVert, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVert), reinterpret_cast<void*>(offsetof(UiVert, color)));
  glBindVertexArray(0);

  if (s.fonts.ready()) {
    FontLibrary* fonts = &s.fonts;
    SetTextMeasurer([fonts](std::string_view text, float size, bool bold, float wrap) {
      return fonts->Measure(text, size, bold, wrap);
    });
  }
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    if (error) *error = "OpenGL error " + std::to_string(err) + " while preparing the renderer";
    return false;
  }
  return true;
}

void GlRenderer::Render(Runtime& rt, int width, int height) {
  State& s = *s_;
  ++s.frame;
  s.stats = RenderStats{};
  width = std::max(1, width);
  height = std::max(1, height);
  if (!s.fbo || s.fbW != width || s.fbH != height) {
    if (!s.fbo) {
      glGenFramebuffers(1, &s.fbo);
      glGenRenderbuffers(1, &s.colorRb);
      glGenRenderbuffers(1, &s.depthRb);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, s.colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, s.depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depthRb);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      log::Error("The offscreen framebuffer is incomplete; frames may be empty");
    s.fbW = width;
    s.fbH = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (s.fonts.ready()) s.fonts.TrimIfFull();
  {
    const auto t0 = std::chrono::steady_clock::now();
    s.SyncRenderers(engine::Render());
    s.stats.cpuCullMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  for (Camera* cam : Camera::allCameras()) s.DrawCamera(rt, *cam, width, height);
  s.DrawUi(width, height);
  glBindVertexArray(0);
  if (s.frame % 120 == 0) s.Evict();
}

void GlRenderer::State::DrawCamera(Runtime&, Camera& cam, int w, int h) {
  const auto t0 = std::chrono::steady_clock::now();
  const Vec4 pr = cam.pixelRect();
  const int vx = static_cast<int>(std::lround(pr.x)), vy = static_cast<int>(std::lround(pr.y));
  const int vw = static_cast<int>(std::lround(pr.z)), vh = static_cast<int>(std::lround(pr.w));
  if (vw <= 0 || vh <= 0) return;
  glViewport(vx, vy, vw, vh);
  const bool partial = vx > 0 || vy > 0 || vw < w || vh < h;
  if (partial) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
  }
  glDepthMask(GL_TRUE);
  if (cam.clearsBackground) {
    const Color& bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  const Mat4 viewProj = cam.ProjectionMatrix(static_cast<float>(vw) / vh) * cam.ViewMatrix();
  const Vec3 eye = cam.transform().position();
  RenderWorld& world = engine::Render();
  DrawMeshes(cam, viewProj, eye, world);
  DrawSprites(cam, viewProj, eye, world);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  stats.cpuSubmitMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace engine
