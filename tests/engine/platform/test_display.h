#pragma once
// A display for the desktop front end's tests: an Xvfb server started by the test program itself
// on a free display number (720 x 1280 x 24, Mesa llvmpipe renders into it), or, when Xvfb cannot
// start, SDL's offscreen video driver. Sound uses OpenAL Soft's null back end.
#include <string>

namespace facet_test {

/// Starts the display once per process. False when no display could be had at all; `how` says
/// which one is used (or why none).
bool EnsureDisplay(std::string* how = nullptr);

}  // namespace facet_test

/// Skips the current test, loudly, when no display can be started.
#define REQUIRE_DISPLAY()                                                                  \
  do {                                                                                     \
    std::string how_;                                                                      \
    if (!facet_test::EnsureDisplay(&how_)) {                                               \
      std::fprintf(stderr, "\n*** RENDERING TEST SKIPPED: NO DISPLAY COULD BE STARTED (%s) ***\n\n", how_.c_str()); \
      GTEST_SKIP() << "no display: " << how_;                                              \
    }                                                                                      \
  } while (0)
