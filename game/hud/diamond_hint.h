#pragma once
// The hint for the last tiles of a colour: after kIdleSeconds without a diamond placed, while at most
// kFewTiles tiles of the selected colour are left in the section being painted, those tiles pulse
// and, when one of them lies outside the screen, an arrow at the screen's edge points towards it.
// The hint button shows the same at once, for any number of tiles left. The hint goes at the next
// diamond placed, a colour change or when painting stops. The camera is left where it is.
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
}  // namespace engine

namespace facet {

class DiamondTile;

class DiamondHint : public engine::Component {
 public:
  static constexpr float kIdleSeconds = 8.0f;
  static constexpr int kFewTiles = 5;
  /// One pulse of a hinted tile's marker, and how much it grows at its widest.
  static constexpr float kPulseSeconds = 0.8f;
  static constexpr float kPulseGrowth = 0.35f;
  /// How far inside the screen's edge the arrow stands, in screen pixels.
  static constexpr float kArrowMargin = 70.0f;

  /// The arrow at the screen's edge (it points along its local +x) and the hint button.
  engine::Ref<engine::RectTransform> arrow;
  engine::Ref<engine::Button> button;

  void Start() override;
  void Update() override;

  /// Shows the hint now (the hint button).
  void ShowNow() { requested_ = true; }
  bool Showing() const { return !hinted_.empty(); }
  /// The tiles pulsing now.
  std::vector<DiamondTile*> HintedTiles() const;
  bool ArrowShown() const;

 private:
  void Show(const std::vector<DiamondTile*>& tiles);
  void Hide();
  void PlaceArrow();

  struct Hinted {
    engine::Ref<DiamondTile> tile;
    bool litBefore = false;  ///< its marker was on already (the colour's own highlight)
  };
  std::vector<Hinted> hinted_;
  float idle_ = 0.0f;
  float clock_ = 0.0f;
  int lastLeft_ = -1;
  engine::Color lastColor_;
  bool requested_ = false;
};

}  // namespace facet
