#pragma once
// The HUD's pictures, drawn in code: round swatches, rings for progress fills, rounded panels,
// the completion check, one icon per tool mode and the navigation icons. Shapes are white on
// transparent (Images tint them) unless named otherwise, with anti-aliased edges. Each picture is
// drawn once per run and shared.
#include "engine/image/picture.h"
#include "engine/ui/graphic.h"
#include "game/painting/diamond_tool_mode.h"

namespace facet {

struct HudIcons {
  /// A filled disc, `size` pixels across.
  static engine::PicturePtr Disc(int size = 128);
  /// A ring of `thickness` (fraction of the radius) along the edge of a `size` picture.
  static engine::PicturePtr Ring(int size = 128, float thickness = 0.16f);
  /// A rounded rectangle as a 9-slice sprite (border = corner radius).
  static engine::Sprite RoundedPanel(int radius = 32);
  /// A check mark.
  static engine::PicturePtr Check(int size = 96);
  /// The icon of a tool mode: dots for the stroke shapes, a bomb, a rainbow (in its colours).
  static engine::PicturePtr ToolIcon(DiamondToolMode mode, int size = 96);
  static engine::PicturePtr BackArrow(int size = 96);
  static engine::PicturePtr Restart(int size = 96);
  static engine::PicturePtr Gear(int size = 96);
  static engine::PicturePtr SkipArrows(int size = 96);
  /// A magnifying glass, for the hint button.
  static engine::PicturePtr Magnifier(int size = 96);
  /// A broad arrow pointing right (+x), for pointing at what lies off the screen.
  static engine::PicturePtr Pointer(int size = 96);
  /// A soft glow disc (alpha falls off from the centre), for the tap hint.
  static engine::PicturePtr Glow(int size = 128);
  /// A pointing hand: a rounded finger over a palm, for the tutorial and the tap hint.
  static engine::PicturePtr Hand(int size = 128);
};

}  // namespace facet
