#pragma once
// The colour bar's button for one colour of the picture, and the indicator of the selected colour.
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace facet {

/// One swatch of the colour bar: colour disc, symbol, remaining count (shown while selected),
/// progress fill and an optional completion badge.
class DiamondButton : public engine::Component {
 public:
  /// Seconds and ease of the badge's pop-in.
  static constexpr float kBadgeSeconds = 0.3f;

  engine::Ref<engine::Button> button;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Image> selected;
  engine::Ref<engine::Text> colorCount;
  engine::Ref<engine::Text> symbol;
  /// Optional: without a badge the button ignores progress and reset calls.
  engine::Ref<engine::GameObject> completed;
  engine::Ref<engine::Image> image_Progress;

  /// Sets the colour: tints the icon, shows the colour's symbol and the canvas's count of it.
  void InitializeColor(const engine::Color& color);
  engine::Color GetColor() const { return c_; }
  void SetSelected();
  void SetDeselected();
  void UpdateCount(int remaining);
  /// Progress fill 0..1; at 1 the badge pops in and the button stops being clickable.
  void UpdateProgress(float n);
  /// Hides the badge, makes the button clickable and empties the fill.
  void ResetState();
  /// With a badge: the badge is shown; without one: the button object is inactive.
  bool IsCompleted() const;
  /// The click: selects this colour in the HUD.
  void HandleClick();

  void Awake() override;

 private:
  engine::Color c_ = engine::Color::Clear();
  engine::TweenHandle badgeTween_;
};

/// Shows the selected colour next to the bar: swatch, symbol and progress fill.
class DiamondColorIndicator : public engine::Component {
 public:
  engine::Ref<engine::Image> image_Color;
  engine::Ref<engine::Text> text_Symbol;
  engine::Ref<engine::Image> image_Progress;

  void InitializeIndicator(const engine::Color& c, const std::string& symbol, float n);
  void UpdateProgress(float n);
  void Show();
  void Hide();
};

}  // namespace facet
