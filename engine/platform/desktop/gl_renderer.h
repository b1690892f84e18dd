#pragma once
// The OpenGL 3.3 core renderer: draws the render world for every camera, then the interface on
// top, into an offscreen framebuffer (read back for screenshots, blitted to the window).
//
// Smooth edges: the scene of a frame is drawn into a texture and its edges softened by one
// smoothing pass into a plain framebuffer, the interface drawn on top (on a software renderer
// four samples per pixel cost more than the whole scene); pictures (RenderPicture) are drawn
// with four samples per pixel where the driver offers them, and resolved.
//
// Per camera: opaque meshes in render-queue order, grouped by (mesh, material, sub-mesh); a group
// whose material has the instanced flag goes out in one instanced draw call. Objects outside the
// view frustum are skipped; renderers with a low-detail mesh draw it beyond their lodDistance.
// Then transparent meshes back to front, 3D text labels, lines and particles (alpha-blended
// batches over the depth buffer), and finally the interface draw list without depth. While an
// interface image covers the whole screen in one colour at full strength (LastScreenCover: a
// fade at its darkest), neither the scene nor the interface under it is drawn.
#include <memory>
#include <string>

#include "engine/image/picture.h"
#include "engine/platform/desktop/desktop_driver.h"

namespace engine {

class Runtime;
class Camera;
class FontLibrary;

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  /// Needs a current OpenGL 3.3 core context. Installs the FreeType text measurer.
  bool Init(std::string* error);
  /// Draws one frame of `runtime` at the given pixel size into the offscreen framebuffer.
  void Render(Runtime& runtime, int width, int height);
  /// Copies the offscreen frame to the window's framebuffer.
  void BlitToWindow(int width, int height);
  /// Copies the rectangle (x, y from the bottom-left, w x h) of the offscreen frame to the same
  /// place of the window's framebuffer (of the frame's size).
  void BlitToWindow(int width, int height, int x, int y, int w, int h);
  /// Whether the last frame drawn changed only a part of a `width` x `height` frame (the rest is
  /// as in the frame before), and which: x, y from the bottom-left, w x h pixels.
  bool LastFrameRegion(int width, int height, int* x, int* y, int* w, int* h) const;
  /// The offscreen frame, rows bottom-up, opaque.
  Picture ReadFrame();
  /// Draws the scene through `camera` alone (its view filling the picture, no interface) into a
  /// framebuffer of its own, multisampled (smoothed where the driver offers no samples), and reads it back into `*out`. The
  /// offscreen frame and the frame's figures stay as they were. False with a message when the
  /// size is beyond the driver's framebuffers.
  bool RenderPicture(Runtime& runtime, const Camera& camera, int width, int height, Picture* out, std::string* error);
  /// Forgets the kept picture of a still scene: the next frame draws the whole scene.
  void DropStillScene();
  const RenderStats& stats() const;
  FontLibrary& fonts();

  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace engine
