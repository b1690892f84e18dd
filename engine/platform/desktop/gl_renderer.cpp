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
#include "engine/text/font_measurer.h"
#include "engine/ui/graphic.h"

namespace engine {

using namespace gl;

// Construction makes the state object and calls no OpenGL itself. Init fills the state with
// programs, textures and buffers, Render and RenderPicture draw from it, and the destructor gives
// it all back. Draws, for frames and pictures alike, pass through DrawView, so both share the
// synced renderers, the mesh layer setting and the running figures in the state.
GlRenderer::GlRenderer() : s_(std::make_unique<State>()) {}

// Needs the OpenGL context still current, since nearly everything here frees driver objects.
GlRenderer::~GlRenderer() {
  // Init handed out a pointer to the fonts in this state, so it is withdrawn before the state
  // goes.
  MeasureTextsWith(nullptr);
  State& s = *s_;
  for (auto& [id, t] : s.textures) glDeleteTextures(1, &t.tex);
  s.ResetBatches();
  // The remembered world is only touched if it is still the one FindRenderWorld returns; the
  // pointer comparison comes before any use of it.
  if (s.syncedWorld && s.syncedWorld == FindRenderWorld()) s.syncedWorld->RecordMeshChanges(false);
  for (auto& [id, m] : s.meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  // OpenGL ignores the name 0 in these delete calls, so objects not yet generated when Init
  // stopped early need no test.
  GLuint buffers[] = {s.instanceVbo, s.spriteVbo, s.uiVbo, s.uiIbo};
  glDeleteBuffers(4, buffers);
  GLuint vaos[] = {s.spriteVao, s.uiVao, s.smoothVao};
  glDeleteVertexArrays(3, vaos);
  GLuint texs[] = {s.whiteTex, s.atlasTex, s.instanceTex};
  glDeleteTextures(3, texs);
  s.frameTarget.Release();
  s.pictureTarget.Release();
  for (Program* p : {&s.sprite, &s.ui, &s.smooth})
    if (p->id) glDeleteProgram(p->id);
  // Mesh variants are linked on first use, so some slots may still have no program.
  for (auto& pair : s.meshPrograms)
    for (Program& p : pair)
      if (p.id) glDeleteProgram(p.id);
}

const RenderStats& GlRenderer::stats() const { return s_->stats; }

void GlRenderer::DropStillScene() {
  s_->still.valid = false;
  ++s_->sceneEdits;  // the next frame's scene counts as moved
}
FontLibrary& GlRenderer::fonts() { return s_->fonts; }

// Stops at the first program that fails; whatever was made by then stays in the state for the
// destructor to free. Missing fonts are only a warning, and the renderer then runs without texts.
bool GlRenderer::Init(std::string* error) {
  State& s = *s_;
  // The most used mesh variant now, so that a shader the driver refuses is reported here; the
  // others on first use.
  if (!s.MeshProgram(State::kLitPlain, false, error)) return false;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // A driver maximum of 8 gives 4 samples, a maximum of 2 gives 0. With 0, RenderPicture asks for
  // a target to be smoothed instead of a multisampled one.
  s.samples = maxSamples >= 4 ? 4 : 0;  // four samples smooth the edges of gems and paper in pictures
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &s.maxSize);
  if (!LinkProgram(s.sprite, shaders::sprite_vert, shaders::sprite_frag, "sprite", error)) return false;
  if (!LinkProgram(s.ui, shaders::ui_vert, shaders::ui_frag, "ui", error)) return false;
  if (!LinkProgram(s.smooth, shaders::smooth_vert, shaders::smooth_frag, "smooth", error)) return false;
  // No attributes are set up for this one: the core profile wants a vertex array bound for a draw
  // even when the shader reads no vertex data.
  glGenVertexArrays(1, &s.smoothVao);
  std::string fontError;
  if (!s.fonts.Init(&fontError)) log::Warning("Texts are not drawn: " + fontError);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.whiteTex);
  glBindTexture(GL_TEXTURE_2D, s.whiteTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; with only level 0 uploaded the texture would be
  // incomplete and could not be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &s.atlasTex);
  glBindTexture(GL_TEXTURE_2D, s.atlasTex);
  // One channel per texel, with storage reserved and no data given: the contents are undefined
  // until glyphs are uploaded.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontLibrary::kAtlasSize, FontLibrary::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping keeps linear filtering at the border from blending in texels of the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenBuffers(1, &s.instanceVbo);
  glBindBuffer(GL_TEXTURE_BUFFER, s.instanceVbo);
  // Room for one instance, so the buffer has storage before the texture is attached to it.
  glBufferData(GL_TEXTURE_BUFFER, sizeof(Instance), nullptr, GL_STREAM_DRAW);
  glGenTextures(1, &s.instanceTex);
  glBindTexture(GL_TEXTURE_BUFFER, s.instanceTex);
  // The texture refers to the buffer object, not to its present storage, so it stays attached when
  // the buffer is given new data. Shaders fetch it in steps of four floats, 16 bytes.
  glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, s.instanceVbo);

  glGenVertexArrays(1, &s.spriteVao);
  glGenBuffers(1, &s.spriteVbo);
  glBindVertexArray(s.spriteVao);
  // glVertexAttribPointer records the array buffer bound at the time of the call, so the buffer
  // must be bound before the attributes are described.
  glBindBuffer(GL_ARRAY_BUFFER, s.spriteVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  // Normalized bytes reach the shader as 0 to 1: 255 becomes 1.0 and 51 becomes 0.2.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, color)));

  glGenVertexArrays(1, &s.uiVao);
  glGenBuffers(1, &s.uiVbo);
  glGenBuffers(1, &s.uiIbo);
  glBindVertexArray(s.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
  // The index buffer binding is part of the vertex array's state, so it has to be made while uiVao
  // is bound. Unbinding at the end keeps later index buffer binds out of it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVert), reinterpret_cast<void*>(offsetof(UiVert, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVert), reinterpret_cast<void*>(offsetof(UiVert, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVert), reinterpret_cast<void*>(offsetof(UiVert, color)));
  glBindVertexArray(0);

  if (s.fonts.ready()) MeasureTextsWith(&s.fonts);
  // Picks up an error left by the calls above, which do not report failure themselves. The code is
  // printed in decimal: an invalid enum shows as 1280.
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    if (error) *error = "OpenGL error " + std::to_string(err) + " while preparing the renderer";
    return false;
  }
  return true;
}

// Order matters: renderers are synced and the interface list is built before deciding whether the
// scene is drawn whole, over its kept picture or not at all. The interface comes last, on the
// finished image.
void GlRenderer::Render(Runtime&, int width, int height) {
  State& s = *s_;
  const auto start = std::chrono::steady_clock::now();
  ++s.frame;
  s.stats = RenderStats{};
  // A window of 0x0 is drawn as 1x1, so the target has a size and the aspect ratio a divisor.
  width = std::max(1, width);
  height = std::max(1, height);
  if (!s.frameTarget.Ensure(width, height, 0, true)) log::Error("The offscreen framebuffer is incomplete; frames may be empty");
  glViewport(0, 0, width, height);
  // The scissor box and the depth mask also limit glClear; left over from earlier drawing they
  // would leave old pixels or depth behind.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);

  // Done before the draw list is built, so no trim falls between building this frame's list and
  // drawing it.
  if (s.fonts.ready()) s.fonts.TrimIfFull();
  {
    const auto t0 = std::chrono::steady_clock::now();
    s.SyncRenderers(engine::Render());
    s.stats.cpuCullMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  const std::vector<UiDrawItem> ui = BuildUiDrawList();
  const int cover = LastScreenCover(ui, static_cast<float>(width), static_cast<float>(height));
  s.damage = {};
  bool uiWhole = false;
  // Runs on covered frames too, after the damage was emptied.
  const State::PixelBox uiChanged = s.UiDamage(ui, width, height, &uiWhole);
  if (cover < 0) {
    const std::vector<Camera*> cameras = Camera::allCameras();
    // One camera whose scene stands still but for a few materials: over its kept picture.
    if (cameras.size() != 1 || !s.DrawOverStillScene(*cameras[0], width, height, uiChanged, uiWhole)) {
      // The kept picture belongs to a single camera, so with none or several it no longer counts.
      // With no camera the scene is just the black clear.
      if (cameras.size() != 1) s.still.valid = false;
      glBindFramebuffer(GL_FRAMEBUFFER, s.frameTarget.fbo);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      for (Camera* cam : cameras) s.DrawCamera(*cam, width, height);
    }
    // The interface goes on top of the smoothed scene: its text stays sharp.
    s.Finish(s.frameTarget);
  } else {
    // A full-screen cover (a fade at its darkest) hides the scene and the interface under it:
    // they are not drawn, and the cover goes over black.
    glBindFramebuffer(GL_FRAMEBUFFER, s.frameTarget.Finished());
    // Colour alone is cleared, as the interface is drawn without depth.
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // The cover is an index into the list: with 12 items and a cover at 9, items 0 to 8 are skipped
  // and drawing starts at the cover itself.
  s.DrawUi(ui, cover < 0 ? 0 : static_cast<size_t>(cover), width, height);
  // What this frame gathered as damage becomes its drawn region, and the gathering starts empty
  // again.
  s.drawnRegion = s.damage;
  s.damage = {};
  glBindVertexArray(0);
  // At 60 frames a second this comes round every two seconds.
  if (s.frame % 120 == 0) s.Evict();
  // Time spent on the processor for the whole call, the syncing included; the graphics card may
  // still be working.
  s.stats.cpuRenderMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool GlRenderer::RenderPicture(Runtime&, const Camera& camera, int width, int height, Picture* out, std::string* error) {
  State& s = *s_;
  if (width > s.maxSize || height > s.maxSize) {
    if (error)
      *error = "a picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels is larger than this renderer draws (" +
               std::to_string(s.maxSize) + " a side)";
    return false;
  }
  // Large pictures take fewer samples: four at 8192 a side would take two gigabytes.
  const int samples = static_cast<int64_t>(width) * height > 4096 * 4096 / 2 ? std::min(s.samples, 2) : s.samples;
  // The limit is 8388608 pixels: 4096x2048 just keeps the full sample count, 4096x4096 gets at
  // most two. The last argument is true when there are no samples, as for the frame's own target.
  if (!s.pictureTarget.Ensure(width, height, samples, samples == 0)) {
    s.pictureTarget.Release();
    glBindFramebuffer(GL_FRAMEBUFFER, s.frameTarget.fbo);
    if (error) *error = "the renderer could not make a framebuffer of " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
    return false;
  }
  // DrawView adds to the shared figures, so they are copied here and put back after the picture is
  // read.
  const RenderStats frameStats = s.stats;  // the frame's figures stay those of the frame
  // Scene changes made since the last frame must be taken over first, or the picture would show
  // the older state.
  s.SyncRenderers(engine::Render());
  glBindFramebuffer(GL_FRAMEBUFFER, s.pictureTarget.fbo);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The view is the whole picture, whatever pixel rectangle the camera has on screen.
  s.DrawView(camera, 0, 0, width, height, width, height);
  glBindVertexArray(0);
  s.Finish(s.pictureTarget);
  *out = s.pictureTarget.Read();
  s.stats = frameStats;
  // Pictures are made now and then: their memory is given back at once.
  s.pictureTarget.Release();
  glBindFramebuffer(GL_FRAMEBUFFER, s.frameTarget.fbo);
  // The frame target may have no size yet if a picture is made before the first frame.
  glViewport(0, 0, std::max(1, s.frameTarget.w), std::max(1, s.frameTarget.h));
  return true;
}

// Origin and size are rounded separately to whole pixels: x 99.6 with width 400.4 gives 100 and
// 400.
void GlRenderer::State::DrawCamera(const Camera& cam, int w, int h, ViewPart part) {
  const Vec4 pr = cam.pixelRect();
  const int vx = static_cast<int>(std::lround(pr.x)), vy = static_cast<int>(std::lround(pr.y));
  const int vw = static_cast<int>(std::lround(pr.z)), vh = static_cast<int>(std::lround(pr.w));
  DrawView(cam, vx, vy, vw, vh, w, h, part);
}

void GlRenderer::State::DrawView(const Camera& cam, int vx, int vy, int vw, int vh, int w, int h, ViewPart part) {
  const auto t0 = std::chrono::steady_clock::now();
  // An empty view returns before any OpenGL state changes, and the aspect ratio below never
  // divides by zero.
  if (vw <= 0 || vh <= 0) return;
  glViewport(vx, vy, vw, vh);
  // The viewport does not limit glClear, the scissor does. A 400x600 view at x 400 of an 800x600
  // target is partial, and without the scissor its clear would wipe the other half.
  const bool partial = vx > 0 || vy > 0 || vw < w || vh < h;
  if (partial)
    Scissor(vx, vy, vw, vh);
  else
    NoScissor();
  glDepthMask(GL_TRUE);
  if (part == ViewPart::LiveLayer) {
    // Drawn over the still layer and its depth.
  } else if (cam.clearsBackground) {
    const Color& bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // Colours drawn by earlier cameras stay, but their depth goes, so it cannot hide what this
    // camera draws.
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  const Mat4 viewProj = cam.ProjectionMatrix(static_cast<float>(vw) / vh) * cam.ViewMatrix();
  const Vec3 eye = cam.transform().position();
  RenderWorld& world = engine::Render();
  // DrawMeshes is not passed the layer; it is set in the state around the call and put back to All
  // afterwards, so later draws are not left with a partial layer.
  meshLayer = part == ViewPart::Whole ? MeshLayer::All : part == ViewPart::StillLayer ? MeshLayer::Still : MeshLayer::Live;
  // Lines that lie under see-through surfaces go between the opaque and the transparent meshes.
  if (part == ViewPart::LiveLayer)
    DrawMeshes(cam, viewProj, eye, world, nullptr);
  else
    DrawMeshes(cam, viewProj, eye, world, [&] { DrawSprites(cam, viewProj, eye, world, true); });
  meshLayer = MeshLayer::All;
  // The live layer's sprites were gathered before (they are part of what it damages).
  if (part == ViewPart::Whole) DrawSprites(cam, viewProj, eye, world, false);
  if (part == ViewPart::LiveLayer) DrawCollectedSprites(viewProj);
  // Hands the full target back to whatever draws next.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  stats.cpuSubmitMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace engine
