#pragma once
// Where the game's window opens: its first size on a display, and a remembered placement made to
// fit the displays present now. Pure functions on rectangles in screen points; the desktop front
// end asks the platform for the displays' usable areas (the screen less task bars and docks).
#include <vector>

namespace engine {

class PreferenceStore;

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

/// A window's size and position in screen points, and whether it was in full screen. The size and
/// position are those of the window when not in full screen.
struct WindowPlacement {
  int width = 0, height = 0;
  int x = 0, y = 0;
  bool hasPosition = false;  ///< false: centred on the first display
  bool fullscreen = false;
};

/// Portrait shape of a first window: width over height (a phone held upright).
inline constexpr float kFirstWindowAspect = 9.0f / 16.0f;
/// The most of a usable area's height (and width) a first window takes.
inline constexpr float kFirstWindowShare = 0.9f;
/// Smallest window side the game opens at.
inline constexpr int kSmallestWindowSide = 240;

/// Size of a first window on a display whose usable area is `usable`: portrait at
/// kFirstWindowAspect, as tall as kFirstWindowShare of the area's height, narrower when the area
/// is too narrow for that (then at most kFirstWindowShare of its width), centred on the area.
WindowPlacement FirstWindowPlacement(const ScreenRect& usable);

/// `remembered` made to fit `usableAreas` (the displays present now; the first is the main one):
/// on the display holding the window's centre, its size is kept within that display's area and
/// the window moved only as far as it takes to lie whole on it; a window whose centre is on no
/// display (or that has no position) is centred on the main display, its size within it.
/// No areas: unchanged.
WindowPlacement FitWindowPlacement(WindowPlacement remembered, const std::vector<ScreenRect>& usableAreas);

/// The placement kept in `store` by SaveWindowPlacement; false (and `out` untouched) when none is
/// kept or it is not usable (a side under kSmallestWindowSide).
bool LoadWindowPlacement(const PreferenceStore& store, WindowPlacement* out);
void SaveWindowPlacement(PreferenceStore& store, const WindowPlacement& placement);

}  // namespace engine
