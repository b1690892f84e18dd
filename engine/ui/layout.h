#pragma once
// Automatic layout: layout groups place and size their children; fitters size their own object.
// All of it runs in the layout pass (UiSystem::ForceUpdateCanvases), after changes made during a
// frame: fields may be changed freely and take effect at the next pass (each component is a
// LayoutInput, so that a changed field makes that pass run).
//
// Layout sizes of an object (canvas units), per axis: min, preferred and flexible. They come from
// its layout group (from its children), else from its graphics (Image: sprite size; Text:
// measured text), and a LayoutElement overrides any value it sets (>= 0).
// A group places each active child that has no LayoutElement with ignoreLayout: anchors and pivot
// positions become top-left based ((0, 1) anchors), the size follows the child's layout sizes
// when the group controls that axis, else the child keeps its current size.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_input.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

/// Overrides of an object's layout sizes; a negative value leaves the computed one.
class LayoutElement : public Component, public LayoutInput {
 public:
  uint64_t LayoutKey() const override;
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

struct LayoutSizes {
  Vec2 min{0.0f};
  Vec2 preferred{0.0f};
  Vec2 flexible{0.0f};
};

class LayoutGroup : public Component, public LayoutInput {
 public:
  uint64_t LayoutKey() const override;
  RectOffset padding;
  /// Where the children sit when they do not fill the group.
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  /// Sizes of the group from its children (canvas units).
  virtual LayoutSizes ComputeSizes() const = 0;
  /// Places the children inside the group's current rect.
  virtual void ArrangeChildren() = 0;

 protected:
  /// Children the group places: active, with a RectTransform, not ignoring layout.
  std::vector<RectTransform*> LayoutChildren() const;
};

/// Children in a row (HorizontalLayoutGroup) or a column from the top (VerticalLayoutGroup).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  LayoutSizes ComputeSizes() const override;
  void ArrangeChildren() override;
  uint64_t LayoutKey() const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

/// Cells of one size, filled left to right, then top to bottom.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vec2 cellSize{100.0f, 100.0f};
  Vec2 spacing{0.0f};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  /// With Flexible: spreads the children evenly over the rows the width needs (six in rows of
  /// five become two rows of three) instead of leaving a last row nearly empty.
  bool balanceRows = false;
  /// With Flexible: the cells may shrink down to this part of cellSize where that saves a row
  /// (a group of six on a landscape window: one row a little smaller instead of two).
  float minCellScale = 1.0f;

  LayoutSizes ComputeSizes() const override;
  void ArrangeChildren() override;
  uint64_t LayoutKey() const override;
  /// Columns and rows used for `count` children at the group's current width.
  void GridShape(int count, int* columns, int* rows) const;
  /// The cells' size for `count` children at the group's current width.
  Vec2 CellSizeFor(int count) const;
};

/// Sets its own size to the object's min or preferred layout size on each axis.
class ContentSizeFitter : public Component, public LayoutInput {
 public:
  uint64_t LayoutKey() const override;
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

/// Keeps its rect at an aspect ratio (width / height).
class AspectRatioFitter : public Component, public LayoutInput {
 public:
  uint64_t LayoutKey() const override;
  enum class AspectMode {
    None,
    WidthControlsHeight,
    HeightControlsWidth,
    FitInParent,     ///< as large as fits inside the parent, centred on the anchors
    EnvelopeParent   ///< as small as covers the parent
  };
  AspectMode aspectMode = AspectMode::None;
  float aspectRatio = 1.0f;
};

/// Scales its object down, never up, so that its rect fits inside the parent's with `margin` to
/// spare on every side; the rect itself keeps its size (a card laid out for a tall screen shrinks
/// as a whole on a wide one).
class ScaleToFitParent : public Component, public LayoutInput {
 public:
  uint64_t LayoutKey() const override;
  float margin = 0.0f;
};

/// Layout sizes of an object as its parent's group sees them.
LayoutSizes GetLayoutSizes(const RectTransform& rect);

/// Whether a layout pass reads the preferred size of the object's graphics: only a fitter on the
/// object or a layout group on its parent does. A text or sprite changed elsewhere changes
/// nothing in the layout.
bool GraphicSizeFeedsLayout(const GameObject& object);

}  // namespace engine
