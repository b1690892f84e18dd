/*
 * Measures how large interface objects want to be and places the children of layout groups.
 * GetLayoutSizes measures one object; a row or column group's ComputeSizes calls it for each child
 * on an axis the group controls, so measuring recurses through nested groups. ArrangeChildren
 * starts from the group's own current rect, which therefore has to be settled first, and writes
 * each child through SetChildAlongAxis as anchors, size delta and anchored position. The LayoutKey
 * methods hash the components' fields so that a changed value can be noticed.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

namespace {

// A disabled group is passed over; with no enabled one the result is null and GetLayoutSizes falls
// back on the object's graphics.
LayoutGroup* EnabledGroup(const GameObject& o) {
  for (LayoutGroup* g : o.GetComponents<LayoutGroup>())
    if (g->enabled()) return g;
  return nullptr;
}

/// Places a child along one axis: position from the group's left (x) or top (y) edge.
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  Vec2 amin = child.anchorMin(), amax = child.anchorMax();
  // Both anchors meet on the left or top edge, so the anchor span is zero on this axis and the
  // sizeDelta set below is the size itself.
  amin[axis] = amax[axis] = axis == 0 ? 0.0f : 1.0f;
  child.SetAnchors(amin, amax);
  Vec2 sd = child.sizeDelta();
  sd[axis] = size;
  child.SetSizeDelta(sd);
  Vec2 ap = child.anchoredPosition();
  Vec2 pivot = child.pivot();
  // anchoredPosition places the pivot, not the edge, so the pivot's share of the size is added.
  // pos counts down from the top while y points up, hence the minus signs: pos 10, size 40 and
  // pivot.y 0.5 give -10 - 20 = -30.
  ap[axis] = axis == 0 ? pos + size * pivot.x : -pos - size * (1.0f - pivot.y);
  child.SetAnchoredPosition(ap);
}

/// The child's current size inside its parent's rect.
Vec2 CurrentSize(const RectTransform& child) {
  const RectTransform* p = child.parentRect();
  return child.SizeIn(p ? p->rect() : child.lastParentRect());
}

float AlignmentOnAxis(TextAnchor a, int axis) { return TextAnchorFraction(a)[axis]; }

}  // namespace

LayoutSizes GetLayoutSizes(const RectTransform& rt) {
  LayoutSizes s;
  const GameObject& o = rt.gameObject();
  if (LayoutGroup* g = EnabledGroup(o)) {
    s = g->ComputeSizes();
  } else {
    // Several graphics on one object count as the largest on each axis; min and flexible stay 0.
    for (Graphic* gr : o.GetComponents<Graphic>())
      if (gr->enabled()) s.preferred = glm::max(s.preferred, gr->PreferredSize());
  }
  // Elements apply in list order, so when several enabled ones set the same field the last one
  // wins.
  for (LayoutElement* e : o.GetComponents<LayoutElement>()) {
    if (!e->enabled()) continue;
    if (e->minWidth >= 0) s.min.x = e->minWidth;
    if (e->minHeight >= 0) s.min.y = e->minHeight;
    if (e->preferredWidth >= 0) s.preferred.x = e->preferredWidth;
    if (e->preferredHeight >= 0) s.preferred.y = e->preferredHeight;
    if (e->flexibleWidth >= 0) s.flexible.x = e->flexibleWidth;
    if (e->flexibleHeight >= 0) s.flexible.y = e->flexibleHeight;
  }
  // An element may set a minimum above the preferred size: min 200 over preferred 120 gives
  // preferred 200. ArrangeChildren relies on min <= preferred for its clamp and its interpolation.
  s.preferred = glm::max(s.preferred, s.min);
  return s;
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* t : transform().children()) {
    GameObject& c = t->gameObject();
    if (!c.activeSelf() || c.IsDestroying()) continue;
    RectTransform* rt = c.GetComponent<RectTransform>();
    if (!rt) continue;
    bool ignore = false;
    // One enabled element with ignoreLayout is enough to leave the child out, whatever the others
    // say.
    for (LayoutElement* e : c.GetComponents<LayoutElement>()) ignore = ignore || (e->enabled() && e->ignoreLayout);
    if (!ignore) out.push_back(rt);
  }
  return out;
}

namespace {
struct ChildSize {
  float min, preferred, flexible;
};
// On an axis the group does not control, the current size serves as both min and preferred, so
// interpolating between them changes nothing. Force expand raises flexible to at least 1, which
// gives every child a share of the surplus.
ChildSize SizeOf(const RectTransform& child, int axis, bool control, bool expand) {
  ChildSize c{};
  if (control) {
    LayoutSizes s = GetLayoutSizes(child);
    c = {s.min[axis], s.preferred[axis], s.flexible[axis]};
  } else {
    float cur = CurrentSize(child)[axis];
    c = {cur, cur, 0.0f};
  }
  if (expand) c.flexible = std::max(c.flexible, 1.0f);
  return c;
}
}  // namespace

LayoutSizes HorizontalOrVerticalLayoutGroup::ComputeSizes() const {
  LayoutSizes out;
  auto children = LayoutChildren();
  for (int axis = 0; axis < 2; ++axis) {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    // True on the axis the children follow each other on: y for a vertical group, x for a
    // horizontal one.
    bool along = (axis == 1) == vertical_;
    float mn = 0, pref = 0, flex = 0;
    for (RectTransform* c : children) {
      ChildSize s = SizeOf(*c, axis, control, expand);
      // Sizes add up along the row or column; across it the largest child decides.
      if (along) {
        mn += s.min;
        pref += s.preferred;
        flex += s.flexible;
      } else {
        mn = std::max(mn, s.min);
        pref = std::max(pref, s.preferred);
        flex = std::max(flex, s.flexible);
      }
    }
    // n children have n - 1 gaps: three of 50 with spacing 10 need 150 + 20 = 170 before padding.
    // The check also keeps the unsigned subtraction from wrapping when there are no children.
    if (along && children.size() > 1) {
      mn += spacing * static_cast<float>(children.size() - 1);
      pref += spacing * static_cast<float>(children.size() - 1);
    }
    out.min[axis] = mn + pad;
    out.preferred[axis] = std::max(pref, mn) + pad;
    out.flexible[axis] = flex;
  }
  return out;
}

namespace {
// Distance from the left or top edge to the content. A width of 300 with padding 10 + 10 and
// content of 180 leaves a surplus of 100; a fraction of 0.5 starts the content at 10 + 50 = 60.
// Content that is too large makes the surplus negative, so it then overflows according to the
// alignment.
float StartOffset(const LayoutGroup& g, const Rect& r, int axis, float requiredWithoutPadding) {
  float pad = axis == 0 ? g.padding.horizontal() : g.padding.vertical();
  float surplus = r.size()[axis] - (requiredWithoutPadding + pad);
  return (axis == 0 ? g.padding.left : g.padding.top) + surplus * AlignmentOnAxis(g.childAlignment, axis);
}
}  // namespace

void HorizontalOrVerticalLayoutGroup::ArrangeChildren() {
  RectTransform* self = gameObject().GetComponent<RectTransform>();
  if (!self) return;
  Rect r = self->rect();
  auto children = LayoutChildren();
  LayoutSizes total = ComputeSizes();
  for (int axis = 0; axis < 2; ++axis) {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    bool along = (axis == 1) == vertical_;
    float size = r.size()[axis];
    float align = AlignmentOnAxis(childAlignment, axis);
    if (!along) {
      float inner = size - pad;
      for (RectTransform* c : children) {
        ChildSize s = SizeOf(*c, axis, control, expand);
        // Across the row or column each child is fitted alone: a flexible one fills the inner
        // size, any other stops at its preferred size, and neither goes below its min. The inner
        // max keeps the upper bound from falling under the lower one, which std::clamp requires.
        float required = std::clamp(inner, s.min, s.flexible > 0 ? std::max(inner, s.min) : s.preferred);
        float start = StartOffset(*this, r, axis, required);
        if (control) {
          SetChildAlongAxis(*c, axis, start, required);
        } else {
          float actual = CurrentSize(*c)[axis];
          // The child keeps its size and is aligned within the slot it was allotted.
          SetChildAlongAxis(*c, axis, start + (required - actual) * align, actual);
        }
      }
      continue;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float flexMultiplier = 0.0f;
    float surplus = size - total.preferred[axis];
    if (surplus > 0) {
      // With nothing flexible the whole block is shifted by the alignment; otherwise the surplus
      // is shared by flexible weight, so 100 spare over a total of 2 adds 50 per unit. total
      // already contains the padding, and StartOffset adds it again, so it is taken off first.
      if (total.flexible[axis] == 0)
        pos = StartOffset(*this, r, axis, total.preferred[axis] - pad);
      else
        flexMultiplier = surplus / total.flexible[axis];
    }
    // Position of the available size between total min and total preferred: min 100, preferred 300
    // and size 200 give 0.5. Below the min it stays 0, so children keep their minimum and overflow
    // the group. Equal totals skip the division by zero.
    float lerp = 0.0f;
    if (total.min[axis] != total.preferred[axis])
      lerp = std::clamp((size - total.min[axis]) / (total.preferred[axis] - total.min[axis]), 0.0f, 1.0f);
    for (RectTransform* c : children) {
      ChildSize s = SizeOf(*c, axis, control, expand);
      float childSize = s.min + (s.preferred - s.min) * lerp + s.flexible * flexMultiplier;
      if (control) {
        SetChildAlongAxis(*c, axis, pos, childSize);
      } else {
        float actual = CurrentSize(*c)[axis];
        SetChildAlongAxis(*c, axis, pos + (childSize - actual) * align, actual);
      }
      // Advances by the allotted slot, not the child's actual size, so uncontrolled children still
      // spread evenly.
      pos += childSize + spacing;
    }
  }
}

void GridLayoutGroup::GridShape(int count, int* columns, int* rows) const {
  int cols = 1, rws = 1;
  // Used as a divisor below, so it must not drop under 1.
  int cc = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    cols = cc;
    // Integer division rounded up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
    rws = count > 0 ? (count + cols - 1) / cols : 0;
  } else if (constraint == Constraint::FixedRowCount) {
    rws = cc;
    cols = count > 0 ? (count + rws - 1) / rws : 0;
  } else {
    const RectTransform* self = gameObject().GetComponent<RectTransform>();
    float width = self ? self->rect().width : 0.0f;
    float step = CellSizeFor(count).x + spacing.x;
    // The last column needs no gap after it, so one spacing is added to the width: 320 wide with
    // cells of 100 and spacing 10 gives 330 / 110 = 3. The small tolerance keeps rounding from
    // losing a column, notably when CellSizeFor has shrunk the cells to fit exactly.
    cols = step > 0 ? static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / step)) : 1;
    cols = std::max(1, cols);
    rws = count > 0 ? (count + cols - 1) / cols : 0;
    // As few columns as hold the children in those rows: the rows stay as many, the last fuller.
    if (balanceRows && rws > 1) cols = (count + rws - 1) / rws;
  }
  *columns = cols;
  *rows = rws;
}

Vec2 GridLayoutGroup::CellSizeFor(int count) const {
  if (constraint != Constraint::Flexible || minCellScale >= 1.0f || count < 2 || cellSize.x <= 0.0f) return cellSize;
  const RectTransform* self = gameObject().GetComponent<RectTransform>();
  const float width = (self ? self->rect().width : 0.0f) - padding.horizontal();
  const float step = cellSize.x + spacing.x;
  const int columns = std::max(1, static_cast<int>(std::floor((width + spacing.x + 0.001f) / step)));
  const int rows = (count + columns - 1) / columns;
  // The fewest rows that cells no smaller than the floor allow, at the largest scale that gives them.
  float scale = 1.0f;
  // Tries one row less each time. Six cells of 100 without spacing in a width of 500 take two
  // rows; one row needs 500 / 600 = 0.83, accepted when minCellScale is 0.8. The last scale
  // accepted belongs to the fewest rows.
  for (int fewer = rows - 1; fewer >= 1; --fewer) {
    const int across = (count + fewer - 1) / fewer;
    const float fits = (width - (across - 1) * spacing.x) / (across * cellSize.x);
    if (fits < minCellScale) break;
    scale = std::min(1.0f, fits);
  }
  // Height shrinks with width, so the cells keep their proportions.
  return cellSize * scale;
}

LayoutSizes GridLayoutGroup::ComputeSizes() const {
  int n = static_cast<int>(LayoutChildren().size());
  int cols = 0, rows = 0;
  GridShape(n, &cols, &rows);
  const Vec2 cellSize = CellSizeFor(n);
  auto span = [](int k, float cell, float sp) { return k > 0 ? k * cell + (k - 1) * sp : 0.0f; };
  LayoutSizes s;
  if (constraint == Constraint::Flexible) {
    // A flexible grid can narrow to a single column, and prefers a roughly square shape: 7
    // children ask for ceil(sqrt(7)) = 3 columns. Its height still comes from the rows needed at
    // the current width.
    s.min.x = padding.horizontal() + span(n > 0 ? 1 : 0, cellSize.x, spacing.x);
    int prefCols = n > 0 ? static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))) : 0;
    s.preferred.x = padding.horizontal() + span(prefCols, cellSize.x, spacing.x);
  } else {
    s.min.x = s.preferred.x = padding.horizontal() + span(cols, cellSize.x, spacing.x);
  }
  s.min.y = s.preferred.y = padding.vertical() + span(rows, cellSize.y, spacing.y);
  return s;
}

void GridLayoutGroup::ArrangeChildren() {
  RectTransform* self = gameObject().GetComponent<RectTransform>();
  if (!self) return;
  Rect r = self->rect();
  auto children = LayoutChildren();
  int n = static_cast<int>(children.size());
  if (n == 0) return;
  int cols = 0, rows = 0;
  GridShape(n, &cols, &rows);
  const Vec2 cellSize = CellSizeFor(n);
  cols = std::max(1, cols);
  // Alignment counts only the columns and rows that hold children. Four children with a fixed
  // count of three rows get two columns and fill just two rows, so two rows are aligned.
  int usedCols = std::clamp(cols, 1, n);
  int usedRows = std::clamp((n + cols - 1) / cols, 1, n);
  Vec2 required(usedCols * cellSize.x + (usedCols - 1) * spacing.x, usedRows * cellSize.y + (usedRows - 1) * spacing.y);
  Vec2 start(StartOffset(*this, r, 0, required.x), StartOffset(*this, r, 1, required.y));
  for (int i = 0; i < n; ++i) {
    int x = i % cols, y = i / cols;
    SetChildAlongAxis(*children[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
    SetChildAlongAxis(*children[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
  }
}

bool GraphicSizeFeedsLayout(const GameObject& object) {
  if (object.GetComponent<ContentSizeFitter>()) return true;
  const Transform* parent = object.transform().parent();
  return parent && parent->gameObject().GetComponent<LayoutGroup>();
}

// ---- the keys of the fields the layout pass reads ----

uint64_t LayoutElement::LayoutKey() const {
  // A field that layout reads has to be mixed in here, or changing it leaves the key as it was.
  uint64_t k = Mix(0, ignoreLayout);
  for (float v : {minWidth, minHeight, preferredWidth, preferredHeight, flexibleWidth, flexibleHeight}) k = Mix(k, v);
  return k;
}

uint64_t LayoutGroup::LayoutKey() const {
  uint64_t k = Mix(0, static_cast<int>(childAlignment));
  for (float v : {padding.left, padding.right, padding.top, padding.bottom}) k = Mix(k, v);
  return k;
}

uint64_t HorizontalOrVerticalLayoutGroup::LayoutKey() const {
  // Starts from the base key so that padding and alignment changes count for derived groups too.
  uint64_t k = Mix(LayoutGroup::LayoutKey(), spacing);
  for (bool v : {childControlWidth, childControlHeight, childForceExpandWidth, childForceExpandHeight}) k = Mix(k, v);
  return k;
}

uint64_t GridLayoutGroup::LayoutKey() const {
  const uint64_t k = Mix(Mix(Mix(Mix(LayoutGroup::LayoutKey(), cellSize), spacing), static_cast<int>(constraint)), constraintCount);
  return Mix(Mix(k, balanceRows), minCellScale);
}

uint64_t ContentSizeFitter::LayoutKey() const {
  return Mix(Mix(0, static_cast<int>(horizontalFit)), static_cast<int>(verticalFit));
}

uint64_t AspectRatioFitter::LayoutKey() const { return Mix(Mix(0, static_cast<int>(aspectMode)), aspectRatio); }

uint64_t ScaleToFitParent::LayoutKey() const { return Mix(0, margin); }

}  // namespace engine
