#pragma once
// The gallery's tab bar under its header: a row of pills that scrolls sideways.
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/ui/scroll_rect.h"

namespace facet {

class GalleryTabs;

/// Height of the tab bar; the gallery's list starts below it.
inline constexpr float kGalleryTabBarHeight = 110.0f;

/// Builds the bar at `top` below the top of `safe`, the GalleryTabs over the gallery's list and
/// the "My works" section at the list's end, made of the gallery's section and card templates.
GalleryTabs* BuildGalleryTabs(engine::Transform* safe, float top, engine::ScrollRect* gallery, engine::Transform* host,
                              engine::Template section, engine::Template card);

}  // namespace facet
