/*
 * Keeps one flag that Set raises and Take reads and lowers, so several Sets before a Take count
 * once.
 */
#include "game/gallery/photo_picker_request.h"

namespace facet::photo_picker_request {
namespace {
bool requested = false;
}

void Set() { requested = true; }

bool Take() {
  const bool was = requested;
  requested = false;
  return was;
}

}  // namespace facet::photo_picker_request
