/*
 * Keeps a process-wide counter that only grows, so callers compare two readings.
 */
#include "engine/core/visible_change.h"

namespace engine {
namespace {
uint64_t g_visibleChanges = 0;
}

void NoteVisibleChange() { ++g_visibleChanges; }

uint64_t VisibleChangeCount() { return g_visibleChanges; }

}  // namespace engine
