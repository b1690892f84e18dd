/*
 * Works out where a window goes, using integer rectangles and a handful of preference keys.
 * LoadWindowPlacement checks only the smallest side, so what it returns may lie off the present
 * displays until FitWindowPlacement has adjusted it. FirstWindowPlacement needs no stored data and
 * shares its centring step with the fit.
 */
#include "engine/platform/window_placement.h"

#include <algorithm>
#include <cmath>

#include "engine/storage/preference_store.h"

namespace engine {
namespace {

constexpr const char* kWidthKey = "window.width";
constexpr const char* kHeightKey = "window.height";
constexpr const char* kXKey = "window.x";
constexpr const char* kYKey = "window.y";
constexpr const char* kFullscreenKey = "window.fullscreen";

// The right and bottom edges are excluded, so a point on the border between two adjoining displays
// belongs to just one.
bool Contains(const ScreenRect& r, int x, int y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

void CentreIn(const ScreenRect& area, WindowPlacement& p) {
  p.x = area.x + (area.width - p.width) / 2;
  p.y = area.y + (area.height - p.height) / 2;
  p.hasPosition = true;
}

}  // namespace

WindowPlacement FirstWindowPlacement(const ScreenRect& usable) {
  float height = std::floor(usable.height * kFirstWindowShare);
  float width = std::floor(height * kFirstWindowAspect);
  const float widest = std::floor(usable.width * kFirstWindowShare);
  // A 400 x 1000 area first gives 506 x 900; the widest allowed is 360, so the height is
  // recomputed as 360 / 0.5625 = 640.
  if (width > widest) {
    width = widest;
    height = std::floor(width / kFirstWindowAspect);
  }
  WindowPlacement p;
  p.width = std::max(kSmallestWindowSide, static_cast<int>(width));
  p.height = std::max(kSmallestWindowSide, static_cast<int>(height));
  CentreIn(usable, p);
  return p;
}

WindowPlacement FitWindowPlacement(WindowPlacement p, const std::vector<ScreenRect>& usableAreas) {
  if (usableAreas.empty()) return p;
  const ScreenRect* area = nullptr;
  if (p.hasPosition)
    for (const ScreenRect& a : usableAreas)
      if (Contains(a, p.x + p.width / 2, p.y + p.height / 2)) {
        area = &a;
        break;
      }
  const ScreenRect& on = area ? *area : usableAreas.front();
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires; on a smaller area the window stays at the minimum and overhangs.
  p.width = std::clamp(p.width, kSmallestWindowSide, std::max(kSmallestWindowSide, on.width));
  p.height = std::clamp(p.height, kSmallestWindowSide, std::max(kSmallestWindowSide, on.height));
  if (!area) {
    CentreIn(on, p);
  } else {
    // Moved only as far as it takes to be whole on its display.
    p.x = std::clamp(p.x, on.x, std::max(on.x, on.x + on.width - p.width));
    // With an area from 0 to 1080 and height 972, y = 300 becomes 108. An oversized window is
    // pinned to the area's origin.
    p.y = std::clamp(p.y, on.y, std::max(on.y, on.y + on.height - p.height));
  }
  return p;
}

bool LoadWindowPlacement(const PreferenceStore& store, WindowPlacement* out) {
  if (!store.HasKey(kWidthKey) || !store.HasKey(kHeightKey)) return false;
  WindowPlacement p;
  p.width = store.GetInt(kWidthKey);
  p.height = store.GetInt(kHeightKey);
  if (p.width < kSmallestWindowSide || p.height < kSmallestWindowSide) return false;
  p.hasPosition = store.HasKey(kXKey) && store.HasKey(kYKey);
  p.x = store.GetInt(kXKey);
  p.y = store.GetInt(kYKey);
  p.fullscreen = store.GetInt(kFullscreenKey) != 0;
  *out = p;
  return true;
}

void SaveWindowPlacement(PreferenceStore& store, const WindowPlacement& p) {
  store.SetInt(kWidthKey, p.width);
  store.SetInt(kHeightKey, p.height);
  if (p.hasPosition) {
    store.SetInt(kXKey, p.x);
    store.SetInt(kYKey, p.y);
  } else {
    // Removing the keys stops a position from an earlier save being loaded with this size.
    store.DeleteKey(kXKey);
    store.DeleteKey(kYKey);
  }
  store.SetInt(kFullscreenKey, p.fullscreen ? 1 : 0);
}

}  // namespace engine
