#pragma once
// Pictures of the scene: the loaded scenes drawn through one camera into a picture of any size,
// away from the window's own frame. Shares, stills and videos are made with it.
//
//   engine::Picture still;
//   std::string why;
//   if (!engine::RenderToPicture(runtime, nullptr, 1080, 1080, &still, &why)) log::Warning(why);
//
// What draws the picture is the runtime's driver:
// - the desktop driver draws with its own OpenGL renderer, in its window's context; the window's
//   frame (what is shown, screenshots) is left as it was;
// - the null driver (headless runs) draws with the headless renderer installed by
//   SetHeadlessPictureRenderer, made on first use and kept until the driver closes. The facet
//   binary installs one that opens a surfaceless EGL context on Mesa (no display needed). Without
//   one, or when it cannot start, the call fails with a message saying why.
#include <functional>
#include <memory>
#include <string>

#include "engine/image/picture.h"

namespace engine {

class Runtime;
class Camera;

/// Largest width or height of a picture.
inline constexpr int kMaxPictureSize = 8192;

/// Draws the loaded scenes through `camera` (null: Camera::main()) into `*out`, `width` x
/// `height` pixels (1 to kMaxPictureSize each). The camera's own rectangle is ignored: its view
/// fills the whole picture, with the picture's aspect. Drawn as the frame's scene pass is (cleared
/// to the camera's background colour, smoothed edges where the renderer offers multisampling),
/// without the interface. The state of the scene is the one of the last frame that ran; nothing of
/// the scene changes. Rows bottom-up like every Picture; every pixel opaque. On failure returns
/// false, leaves `*out` as it was and sets `*error` (when given) to a sentence saying why.
bool RenderToPicture(Runtime& runtime, const Camera* camera, int width, int height, Picture* out, std::string* error);

/// A renderer of pictures for drivers without one (the null driver).
class PictureRenderer {
 public:
  virtual ~PictureRenderer() = default;
  /// Same contract as RenderToPicture, with the camera and the size already checked.
  virtual bool Render(Runtime& runtime, const Camera& camera, int width, int height, Picture* out, std::string* error) = 0;
};

/// Makes the headless picture renderer; on failure returns null and says why in `error`.
using PictureRendererFactory = std::function<std::unique_ptr<PictureRenderer>(std::string* error)>;

/// Installs (or, with an empty factory, removes) what headless runs draw pictures with. Only
/// drivers opened afterwards use it.
void SetHeadlessPictureRenderer(PictureRendererFactory factory);
/// The installed factory (empty when none).
const PictureRendererFactory& HeadlessPictureRenderer();

}  // namespace engine
