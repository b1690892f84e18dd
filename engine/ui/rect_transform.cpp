/*
 * Turns anchors, pivot, size delta and anchored position into a rectangle and a Transform
 * position, and converts screen points back into local ones. Setters store values and mark the
 * layout dirty; ApplyLayout later writes the Transform and remembers what it wrote in
 * writtenLocal_. SyncFromTransform compares against that record to take in moves made directly on
 * the Transform, so it has to run before anchoredPosition_ is read or the record replaced.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Raising the upper corner to at least the lower one gives zero size when the rects are apart:
// spans 0..10 and 20..30 give 20..20.
Rect Rect::Intersect(const Rect& o) const {
  Vec2 mn = glm::max(min(), o.min());
  Vec2 mx = glm::max(glm::min(max(), o.max()), mn);
  return MinMax(mn, mx);
}

void RectTransform::MarkDirty() {
  // Without a running Runtime there is no interface service to notify, so the value is only
  // stored.
  if (Runtime::Current()) Ui().SetLayoutDirty();
}

void RectTransform::SyncFromTransform() const {
  // Until the first ApplyLayout the Transform holds no position derived from the anchors, so there
  // is nothing to compare with.
  if (!wrote_) return;
  Vec3 local = transform().localPosition();
  Vec2 now(local.x, local.y);
  if (now != writtenLocal_) {
    // The difference is a move from outside: written x 100 and found x 130 add 30 to
    // anchoredPosition_. Recording the new position keeps it from being added twice.
    anchoredPosition_ += now - writtenLocal_;
    writtenLocal_ = now;
  }
}

Vec2 RectTransform::anchoredPosition() const {
  SyncFromTransform();
  return anchoredPosition_;
}

// Setters mark the layout out of date only when a value changes: the layout pass writes every
// rectangle it places, and a write of the same value must not make it run again next frame.
void RectTransform::SetAnchorMin(Vec2 v) {
  if (v == anchorMin_) return;
  anchorMin_ = v;
  MarkDirty();
}
void RectTransform::SetAnchorMax(Vec2 v) {
  if (v == anchorMax_) return;
  anchorMax_ = v;
  MarkDirty();
}
void RectTransform::SetAnchors(Vec2 mn, Vec2 mx) {
  if (mn == anchorMin_ && mx == anchorMax_) return;
  anchorMin_ = mn;
  anchorMax_ = mx;
  MarkDirty();
}
void RectTransform::SetPivot(Vec2 v) {
  if (v == pivot_) return;
  pivot_ = v;
  MarkDirty();
}
void RectTransform::SetSizeDelta(Vec2 v) {
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  MarkDirty();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  // Brings in an outside move first; otherwise delta would be measured from a stale position.
  SyncFromTransform();
  Vec2 delta = v - anchoredPosition_;
  anchoredPosition_ = v;
  if (delta == Vec2(0.0f)) return;
  if (wrote_) {
    // Move the Transform at once so that bounds read before the next layout pass are current.
    writtenLocal_ += delta;
    Vec3 local = transform().localPosition();
    transform().SetLocalPosition(Vec3(writtenLocal_, local.z));
    // That is where a pass would put it (a scrolled content, a tweened badge), unless the pass
    // places this rect itself.
    if (!PlacedByLayout()) return;
  }
  MarkDirty();
}

bool RectTransform::PlacedByLayout() const {
  const GameObject& o = gameObject();
  if (o.GetComponent<AspectRatioFitter>() || o.GetComponent<SafeArea>()) return true;
  const Transform* parent = transform().parent();
  return parent && parent->gameObject().GetComponent<LayoutGroup>();
}

// Both offsets derive from position and size, so neither is stored: pivot 0.5, sizeDelta 100 and
// position 0 give -50 and 50.
Vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vec2(1.0f) - pivot_); }

void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 offset = v - offsetMin();
  if (offset == Vec2(0.0f)) return;
  // The opposite corner must stay put, so the size loses what the corner moved and the pivot takes
  // (1 - pivot) of it. Moving offsetMin from -50 to -30 with pivot 0.5 gives size 80 and position
  // 10, and offsetMax remains 50.
  sizeDelta_ -= offset;
  // Needed here because SetAnchoredPosition can return without marking, for example when a pivot
  // of 1 makes the shift zero.
  MarkDirty();
  SetAnchoredPosition(anchoredPosition() + offset * (Vec2(1.0f) - pivot_));
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 offset = v - offsetMax();
  if (offset == Vec2(0.0f)) return;
  sizeDelta_ += offset;
  MarkDirty();
  SetAnchoredPosition(anchoredPosition() + offset * pivot_);
}

void RectTransform::Stretch() {
  SetAnchors(Vec2(0.0f), Vec2(1.0f));
  SetSizeDelta(Vec2(0.0f));
  SetAnchoredPosition(Vec2(0.0f));
}

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::SizeIn(const Rect& parent) const {
  return parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
  const RectTransform* p = parentRect();
  // Recomputed up the parent chain on each call, so changes to anchors or sizes show before the
  // next pass. The topmost rect uses the parent rect it was last laid out in.
  Rect parent = p ? p->rect() : lastParentRect_;
  Vec2 size = SizeIn(parent);
  return Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const RectTransform* p = parentRect();
  Rect parent = p ? p->rect() : lastParentRect_;
  int i = static_cast<int>(axis);
  Vec2 sd = sizeDelta_;
  // Solves SizeIn for sizeDelta: a size of 300 with anchors 0 to 0.5 in a parent 800 wide gives
  // 300 - 400 = -100.
  sd[i] = size - parent.size()[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(sd);
}

void RectTransform::ApplyLayout(const Rect& parent) {
  // Must come before the write below, which would otherwise erase a position set on the Transform
  // since the last pass.
  SyncFromTransform();
  Vec2 size = SizeIn(parent);
  Vec2 a0 = parent.min() + parent.size() * anchorMin_;
  Vec2 a1 = parent.min() + parent.size() * anchorMax_;
  Vec2 pos = a0 + (a1 - a0) * pivot_ + anchoredPosition_;
  rect_ = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  Vec3 local = transform().localPosition();
  // Writes only on a real change and keeps z, which layout does not own.
  if (local.x != pos.x || local.y != pos.y) transform().SetLocalPosition(Vec3(pos, local.z));
  writtenLocal_ = pos;
  wrote_ = true;
  lastParentRect_ = parent;
  laidOut_ = true;
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  Rect r = rect();
  const Mat4& m = transform().localToWorldMatrix();
  auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0.0f, 1.0f)); };
  return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

Rect RectTransform::screenRect() const {
  auto c = GetWorldCorners();
  Vec2 mn(c[0]), mx(c[0]);
  // Rotation or a negative scale can make any corner the extreme one, so all four are compared.
  for (const Vec3& p : c) {
    mn = glm::min(mn, Vec2(p));
    mx = glm::max(mx, Vec2(p));
  }
  return Rect::MinMax(mn, mx);
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screenPoint, Vec2* localPoint) const {
  // A ray along +z through the screen point, met with the rect's plane (local z = 0).
  Mat4 inv = transform().worldToLocalMatrix();
  Vec4 o = inv * Vec4(screenPoint, 0.0f, 1.0f);
  Vec4 d = inv * Vec4(0.0f, 0.0f, 1.0f, 0.0f);
  // The ray runs parallel to the rect's plane and never meets it at a single point.
  if (std::abs(d.z) < 1e-8f) return false;
  float t = -o.z / d.z;
  Vec2 p(o.x + d.x * t, o.y + d.y * t);
  // Catches infinities and NaN, such as those from inverting a matrix with zero scale. On failure
  // localPoint is left untouched.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  if (localPoint) *localPoint = p;
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
  Vec2 local;
  // Testing in local space lets a plain rectangle check cover rotated and scaled rects; local is
  // read only after a successful conversion.
  return ScreenPointToLocalPoint(screenPoint, &local) && rect().Contains(local);
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2* localPoint) {
  return rect.ScreenPointToLocalPoint(screenPoint, localPoint);
}
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint) {
  return rect.ContainsScreenPoint(screenPoint);
}

}  // namespace engine
