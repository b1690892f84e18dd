// The in-process window tests of this program (the share picture) load the system's GL driver
// too: the same pins and suppressions as the engine's window tests.
#include "tests/engine/platform/sanitizer_settings.cpp"
