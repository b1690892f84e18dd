#pragma once
// A display for tests and benchmarks of the desktop front end: an Xvfb server started by the
// program itself on a free display number (720 x 1280 x 24; Mesa llvmpipe renders into it), or,
// when Xvfb cannot start, SDL's offscreen video driver. Also selects OpenAL Soft's null back end
// unless ALSOFT_DRIVERS is set. The server is stopped when the program exits.
#include <string>

namespace engine {

/// Starts the display once per process. False when no display could be had at all; `how` says
/// which one is used (or why there is none).
bool EnsureVirtualDisplay(std::string* how = nullptr);

}  // namespace engine
