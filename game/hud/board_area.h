#pragma once
// BoardArea: the part of the screen the game's interface leaves free for the board. The HUD's
// bars are registered with the screen edge they stand along; the free area is the HUD's own
// rectangle (the safe area above the banner) less every bar, cut from the edge it stands on.
// The game camera fits every framing into this area.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace facet {

enum class ScreenEdge { Top, Bottom, Left, Right };

class BoardArea : public engine::Component {
 public:
  /// The rectangle everything lies within (the HUD's root); null: the whole screen.
  engine::Ref<engine::RectTransform> bounds;

  /// A bar standing along `edge`: the free area ends where the bar begins, seen from that edge.
  /// Give the bar's shown place, so that the area holds still while bars slide in and out; a bar
  /// that is hidden counts where it would show. `landscapeOnly`: the bar counts only in a
  /// landscape window (HudShapeLayout puts it beside the board there).
  void AddBar(engine::RectTransform* bar, ScreenEdge edge, bool landscapeOnly = false);
  /// The free area in screen pixels from the bottom-left (the whole screen when nothing is known).
  engine::Rect FreeArea() const;

 private:
  struct Bar {
    engine::Ref<engine::RectTransform> rect;
    ScreenEdge edge;
    bool landscapeOnly;
  };
  std::vector<Bar> bars_;
};

}  // namespace facet
