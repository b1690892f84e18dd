/*
 * Keeps one flag on the current runtime: reading treats a missing runtime or service as off, and
 * writing without a runtime does nothing.
 */
#include "game/services/ground/debug_controls.h"

namespace facet {

bool DebugControls::Enabled() {
  engine::Runtime* rt = engine::Runtime::Current();
  if (!rt) return false;
  const DebugControls* controls = rt->Find<DebugControls>();
  return controls && controls->enabled;
}

void DebugControls::SetEnabled(bool on) {
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->Get<DebugControls>().enabled = on;
}

}  // namespace facet
