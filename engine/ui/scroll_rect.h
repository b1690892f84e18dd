#pragma once
// ScrollRect: a scroll view. The content RectTransform (usually a child of the viewport) moves
// inside the viewport (the scroll view's own rect when no viewport is set) by dragging, the
// wheel, or normalizedPosition. Put a RectMask2D on the viewport to clip the content.
//
// normalizedPosition: x 0 = content's left edge at the viewport's left, 1 = right edges aligned;
// y 0 = bottom edges aligned, 1 = top edges aligned (1 shows the top of a vertical list).
// Velocity is in canvas units per second of the content's parent. Inertia, elasticity and the
// clamp run in LateUpdate on the frame's unscaled time.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

class ScrollRect : public Component, public IPointerDownHandler, public IDragHandler, public IScrollHandler {
 public:
  enum class MovementType {
    Unrestricted,
    Elastic,  ///< may be pulled past the edges, springs back
    Clamped   ///< never leaves the edges
  };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  /// Spring-back time in seconds (Elastic).
  float elasticity = 0.1f;
  bool inertia = true;
  /// Fraction of velocity kept after one second.
  float decelerationRate = 0.135f;
  /// Canvas units moved per wheel step.
  float scrollSensitivity = 40.0f;

  Vec2 normalizedPosition();
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  /// Moves the content at once (values outside 0..1 overscroll); stops no movement.
  void SetNormalizedPosition(Vec2 p);
  void SetHorizontalNormalizedPosition(float x);
  void SetVerticalNormalizedPosition(float y);
  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vec2(0.0f); }
  bool isDragging() const { return dragging_; }
  /// Moves the content at once, as little as it takes, so that `item` (inside the content) lies
  /// within the view's part on the screen along the axes it scrolls.
  void ScrollToShow(const RectTransform& item);
  /// Runs with the normalized position whenever the content moved.
  UiEvent<Vec2> onValueChanged;

  /// Viewport (or own) RectTransform.
  RectTransform* viewRect() const;
  /// Content bounds and view bounds in the viewport's local space.
  Rect ContentBoundsInView() const;
  Rect ViewBounds() const;

  void LateUpdate() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData&) override;
  void OnBeginDrag(const PointerEventData&) override;
  void OnDrag(const PointerEventData&) override;
  void OnEndDrag(const PointerEventData&) override;
  void OnScroll(const PointerEventData&) override;

 private:
  /// How far the content must move to sit back inside the edges after moving it by delta.
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 p);
  void SetNormalized(int axis, float value);

  Vec2 velocity_{0.0f};
  bool dragging_ = false;
  Vec2 pointerStartLocal_{0.0f};
  Vec2 contentStartPosition_{0.0f};
  Vec2 prevPosition_{0.0f};
};

/// Scrolls at once so that `target` is centred in the viewport along one axis, clamped to the
/// scroll range: offset = viewport centre - target centre (both in viewport space), normalised by
/// (content size - viewport size), subtracted from the normalized position, clamped to 0..1.
/// Stops any movement. Runs the layout first when it is out of date.
void ScrollToCenter(ScrollRect& scrollRect, const RectTransform& target, Axis axis);

/// ScrollToCenter along the vertical axis, then the viewport's top edge moved to the nearest top
/// of one of `blocks` (or of the content), so that no block is cut in half by it: up to the top
/// of the block it runs through while `target` stays whole in view, else down to the next top
/// below the edge. Clamped to the scroll range like ScrollToCenter.
void ScrollToCenterClearOfTop(ScrollRect& scrollRect, const RectTransform& target,
                              const std::vector<const RectTransform*>& blocks);

}  // namespace engine
