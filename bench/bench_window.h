#pragma once
// The desktop front end as the frame benchmarks use it: 720 x 1280 under a virtual display (Xvfb +
// Mesa llvmpipe, the software renderer), on the simulated clock, without sound; and one frame
// drawn whole.
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/visible_change.h"
#include "engine/platform/desktop/desktop_driver.h"
#include "engine/platform/desktop/virtual_display.h"

/// Opens the front end in a hidden window (frames drawn offscreen) or a shown one. Null, with the
/// reason, when there is no display or the front end does not open.
inline std::unique_ptr<engine::Runtime> OpenBenchWindow(bool shown, std::string* why) {
  if (!engine::EnsureVirtualDisplay(why)) {
    *why = "no display: " + *why;
    return nullptr;
  }
  engine::DesktopOptions o;
  o.width = 720;
  o.height = 1280;
  o.hidden = !shown;
  o.realClock = false;
  o.audio = false;
  engine::RuntimeOptions ro;
  ro.driver = engine::CreateDesktopDriver(o);
  auto rt = std::make_unique<engine::Runtime>(std::move(ro));
  if (!rt->Open(why)) {
    *why = "the desktop front end did not open: " + *why;
    return nullptr;
  }
  return rt;
}

/// One frame drawn whole and finished on the GPU. The runtime presents the last picture again when
/// nothing visible changed, and the renderer keeps a still scene as a picture, so a frame
/// benchmark of a scene at rest would time that reuse instead of drawing; noting a change and
/// dropping the kept picture first makes the frame draw as one in which the camera moved.
inline void StepDrawn(engine::Runtime& rt, engine::DesktopDriver& driver) {
  engine::NoteVisibleChange();
  driver.RedrawWhole();
  rt.Step();
  driver.WaitForGpu();
}
