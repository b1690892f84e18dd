#pragma once
// The tool bar: a hub of tool buttons that slides in and out, a toggle button, and the icon of
// the selected tool. DiamondToolButton is one button of the hub, bound to one tool mode.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/painting/diamond_tool_mode.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace facet {

/// The icon object shown while `mode` is the selected tool.
struct ToolIconMapping {
  DiamondToolMode mode = DiamondToolMode::Single;
  engine::Ref<engine::GameObject> toolObject;
};

class DiamondToolButton : public engine::Component {
 public:
  engine::Ref<engine::Button> button_Select;
  engine::Ref<engine::Image> image_Highlight;
  engine::Ref<engine::GameObject> selectedIcons;
  engine::Ref<engine::GameObject> unselectedIcons;
  DiamondToolMode toolMode = DiamondToolMode::Single;

  /// Selects this button in the HUD and switches the tool to its mode (not for the bomb, whose
  /// mode only starts after its video).
  void SetToolMode();
  /// The click on button_Select.
  void HandleClick();
  void SetSelected();
  void SetDeselected();

  void Start() override;
};

class DiamondToolSelection : public engine::Component {
 public:
  /// Seconds of one slide of the hub.
  static constexpr float kSlideSeconds = 0.66f;

  engine::Ref<engine::Transform> transform_Hub;
  engine::Ref<engine::Transform> transform_Show;
  engine::Ref<engine::Transform> transform_Hide;
  engine::Ref<engine::Button> button_Toggle;
  engine::Ref<engine::Image> image_BombAvailable;
  std::vector<ToolIconMapping> toolMappings;

  bool visible() const { return visible_; }
  bool isHiding() const { return isHiding_; }
  bool wasInstant() const { return wasInstant_; }
  const engine::TweenHandle& hubTween() const { return _hubTween; }

  void ToggleVisibility();
  /// Shows the icon of `mode` and hides the others.
  void SetTool(DiamondToolMode mode);
  /// Slides the hub in; `immediately` is not honoured (showing always slides).
  void Show(bool immediately);
  /// Slides (or puts) the hub out; a second call while a slide-out runs only records `immediately`.
  void Hide(bool immediately);
  void SetBombActive(bool v);

  void Start() override;

 private:
  const std::vector<engine::Ref<DiamondToolButton>>& ToolButtons();

  bool visible_ = false;
  bool isHiding_ = false;
  bool wasInstant_ = false;
  engine::TweenHandle _hubTween;
  std::vector<engine::Ref<DiamondToolButton>> _toolButtons;
  bool toolButtonsFound_ = false;
};

/// The colour and tool tab buttons: present in the HUD, their clicks do nothing.
class DiamondTabButton : public engine::Component {
 public:
  engine::Ref<engine::Button> button;
};

}  // namespace facet
