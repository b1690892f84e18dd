#pragma once
// Pictures without a display: an OpenGL 3.3 core context on an EGL surfaceless display (Mesa's
// EGL_MESA_platform_surfaceless, reached through libepoxy), drawn by the desktop renderer into
// its own framebuffers. Headless runs use it for engine::RenderToPicture once it is installed.
#include <memory>
#include <string>

#include "engine/render/offscreen.h"

namespace engine {

/// Opens the surfaceless context and its renderer. Null with a message when EGL, the surfaceless
/// platform or an OpenGL 3.3 core context is not available.
std::unique_ptr<PictureRenderer> CreateSurfacelessRenderer(std::string* error);

/// Installs CreateSurfacelessRenderer as the headless picture renderer.
void InstallSurfacelessRenderer();

}  // namespace engine
