/*
 * Holds one process-wide text size factor and requests a new layout when it changes.
 */
#include "engine/ui/text_scale.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/visible_change.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {
float& Scale() {
  static float scale = 1.0f;
  return scale;
}
}  // namespace

void TextScale::Set(float scale) {
  scale = std::clamp(scale, 0.5f, 2.0f);
  // Compared after clamping: 3 following 2 changes nothing.
  if (scale == Scale()) return;
  Scale() = scale;
  NoteVisibleChange();
  if (Runtime::Current()) Ui().SetLayoutDirty();
}

float TextScale::Get() { return Scale(); }

}  // namespace engine
