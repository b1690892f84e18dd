// The still scene: while the camera, the renderers, their transforms and meshes and the lights
// stand still and only some materials change (a highlight pulsing in a still board), the meshes
// of every other material are drawn once into a picture with its depth. Each frame copies it
// back and draws over it only the meshes of the changing ("live") materials, then the labels,
// lines and particles, which are cheap and may move freely. A material that starts changing
// joins the live ones (the picture is made again without it) and goes back into the picture once
// it has not changed for kStillFrames; any other change of the scene drops the picture until the
// scene has stood still for a frame. Where the frame before was drawn the same way, only the part
// of the screen that the live layer and the changed interface items cover is drawn again.
#include <cstring>

#include "engine/platform/desktop/frame_hash.h"
#include "engine/platform/desktop/gl_render_state.h"
#include "engine/render/camera.h"

namespace engine {

using namespace gl;

namespace {

uint64_t PictureState(const PicturePtr& p) { return p ? p->Revision() * 0x2545F4914F6CDD1Dull + 1 : 0; }

/// A material's state: its revision and those of its pictures (edited in place, as a camera
/// picture is).
uint64_t MaterialState(const Material& m) {
  return m.revision() ^ (PictureState(m.mainTexture()) << 1) ^ (PictureState(m.maskTexture()) << 2);
}

/// Adds the pixels a world box covers through `viewProj` in the view `pr` to `*box`; false when
/// the box reaches behind the camera (its pixels cannot be told).
bool AddScreenBox(const Bounds& b, const Mat4& viewProj, const Vec4& pr, GlRenderer::State::PixelBox* box) {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner = b.center + Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1) * b.extents;
    const Vec4 clip = viewProj * Vec4(corner, 1.0f);
    if (clip.w <= 1e-4f) return false;
    const float x = pr.x + (clip.x / clip.w * 0.5f + 0.5f) * pr.z, y = pr.y + (clip.y / clip.w * 0.5f + 0.5f) * pr.w;
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  // Outside the view it draws nothing.
  x0 = std::max(x0, pr.x), y0 = std::max(y0, pr.y), x1 = std::min(x1, pr.x + pr.z), y1 = std::min(y1, pr.y + pr.w);
  if (x1 <= x0 || y1 <= y0) return true;
  box->Add({static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, static_cast<int>(std::ceil(x1)) + 1,
            static_cast<int>(std::ceil(y1)) + 1});
  return true;
}

}  // namespace

uint64_t GlRenderer::State::SceneStamp(const Camera& cam, int w, int h) {
  FrameHash s;
  s.Add(sceneEdits);
  s.Add(static_cast<uint64_t>(w) << 32 | static_cast<uint32_t>(h));
  const Vec4 pr = cam.pixelRect();
  const Mat4 viewProj = cam.ProjectionMatrix(pr.w > 0 ? pr.z / pr.w : 1.0f) * cam.ViewMatrix();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) s.Add(viewProj[c][r]);
  for (int i = 0; i < 4; ++i) s.Add(pr[i]);
  s.Add(cam.transform().position());
  s.Add(cam.backgroundColor);
  s.Add(static_cast<uint64_t>(cam.clearsBackground));
  RenderWorld& world = engine::Render();
  s.Add(world.settings.ambientColor * world.settings.ambientIntensity);
  s.Add(world.lightsRevision());
  for (Light* l : world.lights()) {
    s.Add(static_cast<uint64_t>(l->type));
    s.Add(l->color * l->intensity);
    s.Add(l->range);
    s.Add(l->direction());
    s.Add(l->transform().position());
  }
  // Loose renderers are gathered every frame: their meshes may be edited without a log entry.
  for (uint32_t id : loose) {
    const MeshRenderer& r = *records[id].renderer;
    if (const MeshPtr& m = r.mesh()) s.Add(m->id() ^ m->revision() << 20);
  }
  return s.h;
}

void GlRenderer::State::NoteMaterialStates() {
  still.changed.clear();
  auto note = [&](const Material* m) {
    if (!m) return;
    const uint64_t state = MaterialState(*m);
    auto [it, added] = still.materialStates.try_emplace(m->id(), state);
    if (!added && it->second != state) {
      it->second = state;
      still.changed.push_back(m->id());
    }
  };
  for (const Batch& b : batches)
    if (b.inUse && b.count > 0) note(b.material.get());
  for (uint32_t id : loose)
    for (const MaterialPtr& m : records[id].renderer->materials()) note(m.get());
  // Materials no longer drawn are forgotten now and then.
  if (still.materialStates.size() > 4 * (batches.size() + loose.size()) + 256) still.materialStates.clear();
}

bool GlRenderer::State::DrawOverStillScene(const Camera& cam, int w, int h, const PixelBox& uiChanged, bool uiWhole) {
  const uint64_t stamp = SceneStamp(cam, w, h);
  NoteMaterialStates();
  if (stamp != still.stamp) {
    still.stamp = stamp;
    still.valid = false;
    still.live.clear();
    return false;
  }
  for (uint64_t id : still.changed) {
    auto [it, added] = still.live.try_emplace(id, frame);
    it->second = frame;
    if (added) still.valid = false;
  }
  for (auto it = still.live.begin(); it != still.live.end();)
    if (frame - it->second > StillScene::kStillFrames) {
      it = still.live.erase(it);
      still.valid = false;
    } else {
      ++it;
    }
  // The frame before was drawn over this very picture: only what changed since is drawn again.
  bool whole = uiWhole || stillDrawnFrame + 1 != frame || !still.valid;
  if (!still.valid) {
    if (!still.target.Ensure(w, h, 0, false)) {
      still.target.Release();
      return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, still.target.fbo);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawCamera(cam, w, h, ViewPart::StillLayer);
    still.valid = true;
  }
  stillDrawnFrame = frame;

  // The live layer: its meshes and the sprites, and where they lie on screen.
  const Vec4 pr = cam.pixelRect();
  const Mat4 viewProj = cam.ProjectionMatrix(pr.w > 0 ? pr.z / pr.w : 1.0f) * cam.ViewMatrix();
  CollectSprites(cam, viewProj, cam.transform().position(), engine::Render(), false);
  PixelBox live;
  bool liveWhole = false;
  bool writesDepth = false;  // a live opaque mesh changes the depth the picture gave
  auto add = [&](const Bounds& b) {
    if (!liveWhole) liveWhole = !AddScreenBox(b, viewProj, pr, &live);
  };
  for (Batch& b : batches)
    if (b.inUse && b.count > 0 && still.live.count(b.material->id())) {
      PrepareBatch(b);
      add(b.bounds);
      writesDepth = writesDepth || !b.material->IsTransparent();
    }
  for (uint32_t id : loose) {
    const MeshRenderer& r = *records[id].renderer;
    bool counted = false;
    for (const MaterialPtr& m : r.materials())
      if (m && still.live.count(m->id())) {
        if (!counted) add(r.worldBounds());
        counted = true;
        writesDepth = writesDepth || !m->IsTransparent();
      }
  }
  for (size_t v = 0; v < spriteVerts.size() && !liveWhole; v += 4) {
    Vec3 lo = spriteVerts[v].position, hi = lo;
    for (size_t k = v + 1; k < v + 4 && k < spriteVerts.size(); ++k) {
      lo = glm::min(lo, spriteVerts[k].position);
      hi = glm::max(hi, spriteVerts[k].position);
    }
    add(BoundsOf(lo, hi));
  }
  PixelBox changed = live;
  changed.Add(liveBox);
  liveBox = live;
  // Smoothing reads the neighbours of a pixel: a changed pixel changes the smoothed ones beside it.
  if (!changed.Empty()) changed = {changed.x0 - 2, changed.y0 - 2, changed.x1 + 2, changed.y1 + 2};
  changed.Add(uiChanged);
  changed = {std::max(changed.x0, 0), std::max(changed.y0, 0), std::min(changed.x1, w), std::min(changed.y1, h)};
  if (liveWhole) whole = true;
  if (!whole && changed.Empty()) changed = {0, 0, 1, 1};  // drawn on request: one pixel stands for it
  damage = whole ? PixelBox{} : changed;

  glBindFramebuffer(GL_READ_FRAMEBUFFER, still.target.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameTarget.fbo);
  if (whole) {
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  } else {
    // See-through meshes, labels, lines and particles leave the depth alone: the frame's depth is
    // still the picture's from the frame before.
    const GLbitfield what = GL_COLOR_BUFFER_BIT | (writesDepth ? GL_DEPTH_BUFFER_BIT : 0);
    glBlitFramebuffer(damage.x0, damage.y0, damage.x1, damage.y1, damage.x0, damage.y0, damage.x1, damage.y1, what, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, frameTarget.fbo);
  DrawCamera(cam, w, h, ViewPart::LiveLayer);
  return true;
}

void GlRenderer::State::Scissor(int x, int y, int w, int h) {
  PixelBox b{x, y, x + w, y + h};
  if (!damage.Empty()) b = {std::max(b.x0, damage.x0), std::max(b.y0, damage.y0), std::min(b.x1, damage.x1), std::min(b.y1, damage.y1)};
  glEnable(GL_SCISSOR_TEST);
  glScissor(b.x0, b.y0, std::max(0, b.x1 - b.x0), std::max(0, b.y1 - b.y0));
}

void GlRenderer::State::NoScissor() {
  if (damage.Empty()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(damage.x0, damage.y0, damage.x1 - damage.x0, damage.y1 - damage.y0);
}

}  // namespace engine
