#pragma once
// A count of the changes that may alter the picture on screen: a transform that moved, a widget
// that changed, an object that came, went or was switched on or off, an edited mesh, a running
// tween or particle effect, input. The runtime compares it from frame to frame: a frame in which
// nothing counted is still, and the front end presents the last picture instead of drawing it
// again. Main thread only.
#include <cstdint>

namespace engine {

/// Something that may show on screen changed this frame.
void NoteVisibleChange();
/// Changes counted since the program started.
uint64_t VisibleChangeCount();

}  // namespace engine
