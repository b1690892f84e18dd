/*
 * Keeps one process-wide counter without a lock, for main-thread use only.
 */
#include "engine/core/layout_change.h"

namespace engine {
namespace {
uint64_t g_layoutChanges = 0;
}

void NoteLayoutChange() { ++g_layoutChanges; }

uint64_t LayoutChangeCount() { return g_layoutChanges; }

}  // namespace engine
