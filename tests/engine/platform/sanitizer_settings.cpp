// Leak checking in the sanitizer build: the system's OpenGL, X11 and D-Bus libraries keep
// allocations for the life of the process (and the GL driver is unloaded before the leak check
// runs, which hides its frames). The driver libraries are pinned in memory so that their frames
// stay readable, and their allocations are not reported; leaks in our own code still are.
#include <dlfcn.h>

#include <initializer_list>

namespace {
struct PinGlDrivers {
  PinGlDrivers() {
    for (const char* lib : {"libGLX_mesa.so.0", "libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                            "libLLVM-15.so.1", "libGL.so.1", "libEGL.so.1"})
      dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  }
} pin;
}  // namespace

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa\nleak:libEGL_mesa\nleak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libX11\nleak:libxcb\n"
         "leak:libdbus\nleak:libGL.so\nleak:libEGL.so\nleak:libGLdispatch\nleak:libSDL2\nleak:libopenal\n";
}
