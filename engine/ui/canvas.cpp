/*
 * Computes the pixel size of a canvas unit and, for a given object, the combined effect of the
 * groups and masks around it. These queries walk up the transform chain on each call and cache
 * nothing, so changes to parents or switches show in the next call. Layout keys condense the
 * settings into one number.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/visible_change.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Canvas::SetScaleFactor(float f) {
  // Written as a negation so that NaN is rejected too.
  if (!(f > 0.0f) || !std::isfinite(f)) {
    log::Warning("Canvas scale factor must be positive; keeping " + std::to_string(scaleFactor_));
    return;
  }
  scaleFactor_ = f;
  Ui().SetLayoutDirty();
}

uint64_t Canvas::LayoutKey() const {
  return Mix(Mix(Mix(Mix(0, static_cast<int>(scaleMode)), referenceResolution), matchWidthOrHeight), sortOrder);
}

float Canvas::ComputeScaleFactor(Vec2 screen) const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor_;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
    return 1.0f;
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms treats doubling and halving as equal and opposite. With a 1080x1920
  // reference, a 2160x1920 screen and a match of 0.5, the logs are 1 and 0, giving a factor of
  // about 1.41.
  float logW = std::log2(screen.x / referenceResolution.x);
  float logH = std::log2(screen.y / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * m);
}

void Canvas::OnEnable() { Ui().Register(this); }
void Canvas::OnDisable() { Ui().Unregister(this); }

uint64_t CanvasGroup::LayoutKey() const { return Mix(Mix(Mix(0, interactable), blocksRaycasts), ignoreParentGroups); }

void CanvasGroup::SetAlpha(float a) {
  a = std::clamp(a, 0.0f, 1.0f);
  // Compared after clamping, so setting 1.5 on an opaque group reports no change.
  if (a != alpha_) NoteVisibleChange();
  alpha_ = a;
}

namespace {
template <class Fn>
void ForGroups(const GameObject& object, Fn fn) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      fn(*g);
      stop = stop || g->ignoreParentGroups;
    }
    // Checked only after the object's whole list, so groups beside the stopping one still apply. A
    // disabled group neither counts nor stops the walk.
    if (stop) return;
  }
}
}  // namespace

float GroupAlpha(const GameObject& object) {
  float a = 1.0f;
  ForGroups(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
  return a;
}

bool GroupsAllowInteraction(const GameObject& object) {
  bool ok = true;
  ForGroups(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

bool GroupsBlockRaycasts(const GameObject& object) {
  bool ok = true;
  ForGroups(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
  return ok;
}

bool ClipRectFor(const GameObject& object, Rect* clip) {
  bool clipped = false;
  Rect r;
  for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    RectMask2D* mask = o.GetComponent<RectMask2D>();
    RectTransform* rt = o.GetComponent<RectTransform>();
    if (!mask || !mask->enabled() || !rt) continue;
    Rect s = rt->screenRect();
    // The first mask's rect is taken whole, since there is nothing to intersect yet.
    r = clipped ? r.Intersect(s) : s;
    clipped = true;
  }
  // When nothing clips, the caller's rect is left untouched.
  if (clipped && clip) *clip = r;
  return clipped;
}

}  // namespace engine
