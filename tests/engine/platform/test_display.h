#pragma once
// Rendering tests need a display: engine::EnsureVirtualDisplay starts one (Xvfb, or SDL's
// offscreen driver). Only when neither works is the test skipped, loudly.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/platform/desktop/virtual_display.h"

#define REQUIRE_DISPLAY()                                                                           \
  do {                                                                                              \
    std::string how_;                                                                               \
    if (!engine::EnsureVirtualDisplay(&how_)) {                                                     \
      std::fprintf(stderr, "\n*** RENDERING TEST SKIPPED: NO DISPLAY COULD BE STARTED (%s) ***\n\n", \
                   how_.c_str());                                                                   \
      GTEST_SKIP() << "no display: " << how_;                                                       \
    }                                                                                               \
  } while (0)
