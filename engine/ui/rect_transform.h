#pragma once
// RectTransform: the rectangle of an interface object, placed relative to its parent's rectangle.
//
// Every interface object carries one next to its Transform. The Transform stays the hierarchy and
// the pose: the layout pass writes the x/y of the Transform's local position from the anchors,
// the pivot and anchoredPosition, and local scale and rotation are read from the Transform as they
// are (so tweens of scale and rotation apply to the rectangle). Setting the Transform's local
// position directly is also honoured: the next layout pass turns it back into anchoredPosition.
//
// Units: canvas units ("reference pixels") in local space; the canvas root scales them to screen
// pixels by its scaleFactor. World space of the interface is screen space: world x/y are screen
// pixels with (0, 0) at the bottom-left corner, y up.
//
// Rectangle rules, per axis, with P the parent's rect:
//   anchor points      A0 = P.min + P.size * anchorMin, A1 = P.min + P.size * anchorMax
//   size               size = (A1 - A0) + sizeDelta
//   pivot position     localPosition = A0 + (A1 - A0) * pivot + anchoredPosition
//   local rect         rect = (-pivot * size, size) around the pivot
//   offsetMin / Max    corners relative to the anchor points (offsetMin = rect.min + pos - A0 ...)
#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// An axis-aligned rectangle: (x, y) is the lower-left corner.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Inclusive of the lower and upper edges.
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool Overlaps(const Rect& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
  /// Intersection (zero size when apart).
  Rect Intersect(const Rect& o) const;
  static Rect MinMax(Vec2 mn, Vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
  friend bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
 public:
  RectTransform() = default;

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  /// Pivot as a fraction of the rect (0, 0) lower-left, (1, 1) upper-right.
  Vec2 pivot() const { return pivot_; }
  /// Position of the pivot relative to the anchors' reference point, in parent units.
  Vec2 anchoredPosition() const;
  /// Size minus the size of the anchor span.
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetSizeDelta(Vec2 v);

  /// Lower-left corner relative to the lower-left anchor; upper-right relative to upper-right.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  /// Anchors (0,0)-(1,1), offsets 0: fills the parent.
  void Stretch();

  /// The rectangle in local space around the pivot (valid after a layout pass; computed from the
  /// parent's last rect when asked earlier).
  Rect rect() const;
  /// Sets the size along one axis keeping the anchors (sizeDelta changes).
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  /// Corners in world space (= screen pixels, z from the Transform): lower-left, upper-left,
  /// upper-right, lower-right.
  std::array<Vec3, 4> GetWorldCorners() const;
  /// Axis-aligned screen rectangle around the world corners, in pixels.
  Rect screenRect() const;

  /// Screen point (pixels) to a point in this rect's local space (relative to the pivot). False
  /// when the rect's plane is edge-on to the screen.
  bool ScreenPointToLocalPoint(Vec2 screenPoint, Vec2* localPoint) const;
  /// Whether the screen point lies inside the rect (rotation and scale included).
  bool ContainsScreenPoint(Vec2 screenPoint) const;

  /// The parent's RectTransform, or null at a canvas root.
  RectTransform* parentRect() const;

  // ---- used by the layout pass (engine/ui/layout.cpp) ----
  /// Computes rect and local position from the parent's rect and writes the Transform's x/y.
  void ApplyLayout(const Rect& parentRect);
  /// Size that ApplyLayout would give against a parent rect, without changing anything.
  Vec2 SizeIn(const Rect& parentRect) const;
  /// Rect of the parent as last laid out (the screen for a canvas root).
  Rect lastParentRect() const { return lastParentRect_; }

 protected:
  bool WatchesLayout() const override { return true; }

 private:
  friend class UiSystem;
  void MarkDirty();
  /// Whether the layout pass sets this rect's position itself (a parent's layout group, an
  /// aspect fitter or a safe area on it).
  bool PlacedByLayout() const;
  /// Takes a Transform local position set from outside back into anchoredPosition.
  void SyncFromTransform() const;

  Vec2 anchorMin_{0.5f};
  Vec2 anchorMax_{0.5f};
  Vec2 pivot_{0.5f};
  mutable Vec2 anchoredPosition_{0.0f};
  Vec2 sizeDelta_{100.0f, 100.0f};
  Rect rect_{};
  Rect lastParentRect_{};
  bool laidOut_ = false;
  mutable Vec2 writtenLocal_{0.0f};  ///< x/y last written to the Transform
  mutable bool wrote_ = false;
};

/// Free forms of the conversions, as the game calls them.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2* localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint);

}  // namespace engine
