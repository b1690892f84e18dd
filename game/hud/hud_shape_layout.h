#pragma once
// HudShapeLayout: places the game HUD's bars for the window's shape. Upright windows keep the
// phone layout: the tool row above the colour bar. In a landscape window a row above the colour
// bar would take most of the board's height, so the tool toggle moves into the colour bar's row at
// the left (its tool row opens above it, over the board, while the player picks a tool), the
// colour bar takes the rest of the row, and the level's Skip (and the Debug) button join the top
// bar. The celebration's words stand left of the finished picture and its buttons right of it, as
// the picture takes the middle of a wide window. The change follows the window at once when it is
// resized.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace facet {

class DiamondUI;

class HudShapeLayout : public engine::Component {
 public:
  /// Width over height above which a window is laid out as landscape.
  static constexpr float kLandscapeAspect = 1.15f;

  engine::Ref<DiamondUI> hud;
  /// The finished view's "View painting" button (on its own canvas), placed with the next-level
  /// button; set by the scene's builder.
  engine::Ref<engine::RectTransform> viewButton;

  /// Whether a screen of this size gets the landscape layout.
  static bool IsLandscape(engine::Vec2 screen);
  /// Lays the HUD out for the current screen now (also done by Update when the screen changes).
  void Apply();

  void Update() override;

 private:
  /// A rect's place in the phone layout, kept to come back to.
  struct Place {
    engine::Ref<engine::RectTransform> rect;
    engine::Vec2 anchoredPosition{0.0f};
    engine::Vec2 sizeDelta{0.0f};
    engine::Vec2 anchorMin{0.5f}, anchorMax{0.5f};
  };
  void Remember();
  void Lay(bool landscape);
  void Put(Place& place, engine::Vec2 shift, engine::Vec2 grow, bool keepY);
  /// Anchors the rect at one point of its parent (shares of its size), at `position` from it.
  static void PutAt(Place& place, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);

  bool remembered_ = false;
  int landscape_ = -1;  ///< the layout applied: -1 none yet, 0 upright, 1 landscape
  Place toolBar_, bar_, barShow_, barHide_, rainbow_, hubShow_, hubHide_, skip_, debug_, hint_;
  Place next_, view_, finished_;
};

}  // namespace facet
