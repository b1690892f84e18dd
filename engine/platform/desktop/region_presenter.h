#pragma once
// Showing part of a frame: where the OpenGL driver copies a rectangle of the window's back buffer
// to the window (GLX_MESA_copy_sub_buffer), a frame that changed in one place is shown by copying
// that place alone instead of swapping the whole picture (on a software renderer, moving a
// whole window's picture costs more than drawing a small change).
namespace engine {

class RegionPresenter {
 public:
  /// Looks for the copy in the current context (call with the window's context current).
  void Init();
  bool available() const { return available_; }
  /// Copies the rectangle (x, y from the bottom-left, w x h pixels) of the back buffer to the window.
  void Present(int x, int y, int w, int h) const;

 private:
  bool available_ = false;
};

}  // namespace engine
