#pragma once
// A horizontal slider: a value from 0 to 1 set by pressing or dragging along its rect; the fill
// rect (when given) spans from the left edge to the value, and the handle (when given) stands at
// the value.
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

class Slider : public Selectable, public IDragHandler {
 public:
  UiEvent<float> onValueChanged;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  float value() const { return value_; }
  /// Limits `v` to 0..1, moves the fill and the handle, and tells onValueChanged when it changed
  /// (and `notify` is set).
  void SetValue(float v, bool notify = true);

  void Start() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 private:
  void SetFromScreen(Vec2 position);
  void Place();

  float value_ = 0.0f;
};

}  // namespace engine
