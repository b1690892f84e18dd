#pragma once
// Whether the run offers the developer's controls: the debug panel (display variants, hiding the
// interface) and the development keys (next level, finish the picture, peel a section, step the
// camera, zoom steps). They are for the people who make the game, so they are off unless the game
// was started with --debug. The switch belongs to the running runtime.
#include "engine/core/runtime.h"

namespace facet {

class DebugControls : public engine::RuntimeService {
 public:
  explicit DebugControls(engine::Runtime&) {}

  bool enabled = false;

  /// The switch of the current runtime (false with no runtime).
  static bool Enabled();
  static void SetEnabled(bool on);
};

}  // namespace facet
