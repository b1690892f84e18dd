#pragma once
// A count of the changes that may alter an interface's layout: a watched transform (one with a
// rectangle) that moved, came, went, was switched on or off, was re-parented or re-ordered, or had
// a component added, enabled, disabled or removed. The interface compares it with the value after
// its last layout pass and lays out again only when it moved. Main thread only.
#include <cstdint>

namespace engine {

/// Something a layout pass reads may have changed.
void NoteLayoutChange();
/// Changes counted since the program started.
uint64_t LayoutChangeCount();

}  // namespace engine
