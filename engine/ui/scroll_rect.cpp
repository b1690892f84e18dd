/*
 * Moves a content rect inside a view rect by drag, wheel, inertia, spring-back or direct request,
 * and reports the new normalized position to listeners. CalculateOffset measures how far the
 * content must return to its edges; dragging, the wheel and LateUpdate each decide how much of
 * that to apply. The drag handlers place the content themselves, while LateUpdate turns its
 * movement into velocity_ and, once dragging_ clears, carries on from that velocity. The
 * normalized-position functions and ScrollToCenter bring the layout up to date before they
 * measure.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

/// Bounds of a rect's corners in another rect's local space.
Rect BoundsIn(const RectTransform& rect, const RectTransform& space) {
  auto corners = rect.GetWorldCorners();
  // The box starts inside out, so the first corner sets both ends. Taking all corners keeps the
  // result right when the rect is rotated against the space.
  Vec2 mn(std::numeric_limits<float>::max()), mx(-std::numeric_limits<float>::max());
  for (const Vec3& c : corners) {
    Vec2 p(space.transform().InverseTransformPoint(c));
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return Rect::MinMax(mn, mx);
}

// Maps a pull past the edge to the smaller distance shown, keeping its sign and approaching
// viewSize however far the pull goes. With a view of 100, a pull of 50 gives (1 - 1 / 1.275) *
// 100, about 21.6.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

/// Critically damped spring towards target over about smoothTime seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps omega finite when the smoothing time is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step reached or passed the target from either side; landing on it with no
  // velocity prevents oscillation.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = 0.0f;
  }
  return out;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return gameObject().GetComponent<RectTransform>();
}

Rect ScrollRect::ViewBounds() const {
  RectTransform* v = viewRect();
  return v ? v->rect() : Rect{};
}

Rect ScrollRect::ContentBoundsInView() const {
  RectTransform* v = viewRect();
  RectTransform* c = content.Get();
  if (!v || !c) return Rect{};
  return BoundsIn(*c, *v);
}

// Works on bounds as they would be after the move, so callers can test a position before applying
// it. Unrestricted movement has no edges and gives zero.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset(0.0f);
  if (movementType == MovementType::Unrestricted || !content) return offset;
  Rect view = ViewBounds();
  Rect c = ContentBoundsInView();
  // Content smaller than the view counts as view-sized, placed by the content's pivot.
  Vec2 size = c.size(), center = c.center();
  Vec2 pivot = content->pivot();
  for (int axis = 0; axis < 2; ++axis) {
    float excess = view.size()[axis] - size[axis];
    if (excess > 0) {
      // Grows the box away from the pivot side. For a view of 0..100 and content of 0..60 with
      // pivot 0, the centre goes from 30 to 50, so the box fills 0..100 and the content rests at
      // the low edge.
      center[axis] -= excess * (pivot[axis] - 0.5f);
      size[axis] = view.size()[axis];
    }
  }
  Vec2 mn = center - size * 0.5f + delta, mx = center + size * 0.5f + delta;
  if (horizontal) {
    // A negative minOffset is a gap at the left, a positive maxOffset one at the right. As the box
    // is at least view-sized, both can't occur together; the 0.001 margin ignores rounding.
    float minOffset = view.x - mn.x, maxOffset = view.max().x - mx.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical) {
    float maxOffset = view.max().y - mx.y, minOffset = view.y - mn.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::ScrollToShow(const RectTransform& item) {
  RectTransform* c = content.Get();
  RectTransform* view = viewRect();
  if (!c || !view) return;
  // The part of the view on the screen: a view running past the screen's edge shows nothing there.
  const Vec2 screen = GetInput().screenSize();
  const Rect v = view->screenRect().Intersect(Rect{0.0f, 0.0f, screen.x, screen.y});
  const Rect r = item.screenRect();
  // Pixels the item must move to come inside the view, on each axis (0 where it already is).
  const auto into = [](float lo, float hi, float viewLo, float viewHi) {
    // An item larger than the view gets its low edge aligned. Otherwise the nearer edge decides:
    // an item at 180..260 in a view of 0..200 moves by -60.
    if (hi - lo > viewHi - viewLo || lo < viewLo) return viewLo - lo;
    return hi > viewHi ? viewHi - hi : 0.0f;
  };
  const Vec2 pixels(into(r.x, r.x + r.width, v.x, v.x + v.width), into(r.y, r.y + r.height, v.y, v.y + v.height));
  if (pixels == Vec2(0.0f)) return;
  const RectTransform* parent = c->parentRect();
  const Vec3 scale = parent ? parent->transform().lossyScale() : Vec3(1.0f);
  StopMovement();
  // Anchored positions are in the parent's units, so 60 pixels at scale 2 become 30. The floor
  // avoids dividing by zero for a collapsed parent.
  SetContentAnchoredPosition(c->anchoredPosition() + pixels / Vec2(std::max(scale.x, 1e-6f), std::max(scale.y, 1e-6f)));
}

// Drag, wheel and LateUpdate moves pass through here: an axis that doesn't scroll keeps its value,
// and listeners hear only of a real change.
void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
  RectTransform* c = content.Get();
  if (!c) return;
  Vec2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p == cur) return;
  c->SetAnchoredPosition(p);
  onValueChanged.Invoke(normalizedPosition());
}

Vec2 ScrollRect::normalizedPosition() {
  Ui().EnsureLayout();
  Rect view = ViewBounds();
  Rect c = ContentBoundsInView();
  Vec2 out(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    float hidden = c.size()[axis] - view.size()[axis];
    // With nothing hidden there is no range to divide by, so the answer is 1 or 0, depending on
    // whether the content starts below the view's low edge.
    if (hidden <= 0.0f) out[axis] = view.min()[axis] > c.min()[axis] + 0.001f ? 1.0f : 0.0f;
    else out[axis] = (view.min()[axis] - c.min()[axis]) / hidden;
  }
  return out;
}

// Inverse of normalizedPosition on one axis: with 200 hidden and value 0.25, the content's low
// edge goes 50 below the view's. It bypasses SetContentAnchoredPosition, so the horizontal and
// vertical flags don't hold it back.
void ScrollRect::SetNormalized(int axis, float value) {
  RectTransform* c = content.Get();
  if (!c || !std::isfinite(value)) return;
  Ui().EnsureLayout();
  Rect view = ViewBounds();
  Rect b = ContentBoundsInView();
  float hidden = b.size()[axis] - view.size()[axis];
  float contentMin = view.min()[axis] - value * hidden;
  float delta = contentMin - b.min()[axis];
  if (std::abs(delta) > 0.001f) {
    Vec2 ap = c->anchoredPosition();
    ap[axis] += delta;
    c->SetAnchoredPosition(ap);
    velocity_[axis] = 0.0f;
    onValueChanged.Invoke(normalizedPosition());
  }
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  SetNormalized(0, p.x);
  SetNormalized(1, p.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalized(0, x); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalized(1, y); }

void ScrollRect::OnPointerDown(const PointerEventData&) { StopMovement(); }

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  RectTransform* v = viewRect();
  if (!v || !content) return;
  // dragging_ is set only once both start points are known, because OnDrag measures from them.
  if (!v->ScreenPointToLocalPoint(e.position, &pointerStartLocal_)) return;
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  RectTransform* v = viewRect();
  if (!dragging_ || !v || !content) return;
  Vec2 local;
  if (!v->ScreenPointToLocalPoint(e.position, &local)) return;
  // Measured from the start of the drag, not added up per event, so rounding and edge corrections
  // don't accumulate.
  Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
  Vec2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    Rect view = ViewBounds();
    // The position now sits at the edge; this lets it out again by the damped part of the pull.
    // Clamped movement skips it and stays at the edge.
    if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, view.height);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(const PointerEventData& e) {
  if (!content) return;
  Vec2 delta = e.scrollDelta;
  delta.y = -delta.y;  // wheel away from the user shows what is above: the content moves down
  if (vertical && !horizontal) {
    // On a single-axis view the stronger wheel direction drives that axis, so a sideways wheel
    // still scrolls a vertical list.
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0.0f;
  }
  if (horizontal && !vertical) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0.0f;
  }
  Vec2 position = content->anchoredPosition() + delta * scrollSensitivity;
  // Elastic content may pass the edge here; LateUpdate springs it back.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
  // LateUpdate neither springs nor coasts while dragging_ is set, so a drag cut short by disabling
  // must not leave it on.
  dragging_ = false;
  velocity_ = Vec2(0.0f);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  Runtime* rt = Runtime::Current();
  float dt = rt ? rt->time().unscaledDeltaTime : 0.0f;
  if (dt <= 0.0f) {
    // Without elapsed time there is no velocity to compute, but following the position keeps moves
    // made meanwhile out of the next drag velocity.
    prevPosition_ = c->anchoredPosition();
    return;
  }
  Vec2 offset = CalculateOffset(Vec2(0.0f));
  if (!dragging_ && (offset != Vec2(0.0f) || velocity_ != Vec2(0.0f))) {
    Vec2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
        float speed = velocity_[axis];
        position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
        if (std::abs(speed) < 1.0f) speed = 0.0f;
        velocity_[axis] = speed;
      } else if (inertia) {
        // The power makes the decay independent of frame rate: two steps of 0.5 s keep the same
        // fraction as one of 1 s. Speeds under 1 unit per second are cut to 0 so that the coasting
        // ends.
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0.0f;
      }
    }
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia) {
    Vec2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
    // Blends towards the latest drag speed to smooth out jitter: a 0.02 s frame takes 20% of the
    // difference, one of 0.1 s or more takes all of it.
    velocity_ = velocity_ + (newVelocity - velocity_) * std::min(1.0f, dt * 10.0f);
  }
  prevPosition_ = c->anchoredPosition();
}

void ScrollToCenter(ScrollRect& scrollRect, const RectTransform& target, Axis axis) {
  RectTransform* view = scrollRect.viewRect();
  if (!view || !scrollRect.content) return;
  Ui().EnsureLayout();
  int i = static_cast<int>(axis);
  Rect t = BoundsIn(target, *view);
  Rect v = scrollRect.ViewBounds();
  Rect c = scrollRect.ContentBoundsInView();
  float hidden = c.size()[i] - v.size()[i];
  if (hidden <= 0.0f) return;
  float offset = v.center()[i] - t.center()[i];
  Vec2 pos = scrollRect.normalizedPosition();
  // A target 40 above the view's centre gives offset -40; with 200 hidden, position 0.5 becomes
  // 0.7, which moves the content down.
  float next = std::clamp(pos[i] - offset / hidden, 0.0f, 1.0f);
  scrollRect.StopMovement();
  if (axis == Axis::Horizontal) scrollRect.SetHorizontalNormalizedPosition(next);
  else scrollRect.SetVerticalNormalizedPosition(next);
}

void ScrollToCenterClearOfTop(ScrollRect& scrollRect, const RectTransform& target,
                              const std::vector<const RectTransform*>& blocks) {
  ScrollToCenter(scrollRect, target, Axis::Vertical);
  RectTransform* view = scrollRect.viewRect();
  RectTransform* content = scrollRect.content.Get();
  if (!view || !content) return;
  const Rect v = scrollRect.ViewBounds();
  const Rect c = scrollRect.ContentBoundsInView();
  const float hidden = c.height - v.height;
  if (hidden <= 0.0f) return;
  constexpr float kTolerance = 0.5f;
  const float edge = v.max().y;
  // The nearest top at or above the edge (how far the content would move down to it) and the
  // nearest one below it (how far up).
  float down = std::numeric_limits<float>::max();
  float up = std::numeric_limits<float>::max();
  // Sorts one top edge, in view space, into down or up. Tops up to kTolerance below the edge count
  // as lying on it, giving down = 0.
  auto consider = [&](float top) {
    const float d = top - edge;
    if (d >= -kTolerance)
      down = std::min(down, std::max(d, 0.0f));
    else
      up = std::min(up, -d);
  };
  consider(c.max().y);
  for (const RectTransform* block : blocks)
    if (block && block->gameObject().activeInHierarchy()) consider(BoundsIn(*block, *view).max().y);
  const Rect t = BoundsIn(target, *view);
  consider(t.max().y);
  if (down <= kTolerance) return;
  float move = 0.0f;  // > 0: the content moves down
  // With the edge at 100 and tops at 130 and 80, down is 30 and up is 20. The content moves down
  // 30 if the target's bottom stays in view, else up 20.
  if (down != std::numeric_limits<float>::max() && t.min().y - down >= v.min().y - kTolerance)
    move = down;
  else if (up != std::numeric_limits<float>::max())
    move = -up;
  if (move == 0.0f) return;
  const float next = std::clamp(scrollRect.normalizedPosition().y + move / hidden, 0.0f, 1.0f);
  scrollRect.SetVerticalNormalizedPosition(next);
}

}  // namespace engine
