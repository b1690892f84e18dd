#pragma once
// One frame drawn whole by the desktop front end, finished on the GPU. The runtime presents the
// last picture again when nothing visible changed, so a frame benchmark of a scene at rest would
// time that reuse instead of drawing; noting a change first makes the frame draw as one in which
// the camera or an object moved.
#include "engine/core/runtime.h"
#include "engine/core/visible_change.h"
#include "engine/platform/desktop/desktop_driver.h"

inline void StepDrawn(engine::Runtime& rt, engine::DesktopDriver& driver) {
  engine::NoteVisibleChange();
  rt.Step();
  driver.WaitForGpu();
}
