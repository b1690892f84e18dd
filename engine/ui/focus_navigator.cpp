/*
 * Moves a key-driven focus between the selectables on screen, one Step a frame. Step looks at the
 * pointer first and the keys second, then puts the focus to sleep, wakes it through Engage, or
 * passes the keys to Move and Activate. Candidates gathers targets without hit tests,
 * RankInDirection orders them by geometry, and IsReachable hit-tests them in that order until one
 * passes. A sleeping focus keeps its place in focused_, and ShowRing draws it only while engaged_
 * and enabled_ both hold.
 */
#include "engine/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

RectTransform* RectOf(const Selectable* s) { return s ? s->gameObject().GetComponent<RectTransform>() : nullptr; }

/// Whether the topmost hit at `point` lies inside `root`'s object tree.
bool TopHitInside(Vec2 point, const Transform& root) {
  // Only the front hit counts, so anything drawn over the point blocks it, while a hit on a child
  // of root, such as a label, still passes.
  const std::vector<RaycastResult> hits = Ui().RaycastAll(point);
  return !hits.empty() && hits.front().gameObject && hits.front().gameObject->transform().IsChildOf(&root);
}

bool OnScreen(Vec2 p) {
  const Vec2 size = GetInput().screenSize();
  return p.x >= 0.0f && p.y >= 0.0f && p.x <= size.x && p.y <= size.y;
}

}  // namespace

FocusNavigator& Focus() { return Runtime::Current()->Get<FocusNavigator>(); }

FocusNavigator::FocusNavigator(Runtime& runtime) : runtime_(runtime) {}

// Leaves focused_ and engaged_ alone, so after switching back on the next Step shows the ring
// where it stood.
void FocusNavigator::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  arrows_.Reset();
  if (!on) ring_.Hide();
}

// Null clears the focus, puts it to sleep and hides the ring.
void FocusNavigator::Focus(Selectable* s) {
  focused_ = s;
  engaged_ = s != nullptr;
  if (RectTransform* rect = RectOf(s))
    if (ScrollRect* scroll = s->gameObject().GetComponentInParent<ScrollRect>())
      if (scroll->content && rect->transform().IsChildOf(&scroll->content->transform())) {
        // Scroll and canvas update come before ShowRing, which reads the screen rectangle right
        // away and would otherwise frame the place before the scroll.
        scroll->ScrollToShow(*rect);
        Ui().ForceUpdateCanvases();
      }
  ShowRing();
}

void FocusNavigator::Engage() {
  if (IsReachable(focused_.Get())) {
    engaged_ = true;
    ShowRing();
    return;
  }
  // The first one in reading order: the highest on screen, then the leftmost.
  std::vector<std::pair<Vec2, Selectable*>> order;
  // RectOf needs no null check here, because Candidates drops selectables without a rect.
  for (Selectable* s : Candidates()) order.emplace_back(RectOf(s)->screenRect().center(), s);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    // Rounding puts centres at 300.2 and 299.8 in one row, so x decides between them; unlike a
    // tolerance, it keeps the ordering transitive, as the sort requires.
    const float ya = std::round(a.first.y), yb = std::round(b.first.y);
    return ya != yb ? ya > yb : a.first.x < b.first.x;
  });
  Selectable* first = nullptr;
  for (const auto& [at, s] : order)
    if (IsReachable(s)) {
      first = s;
      break;
    }
  Focus(first);
}

void FocusNavigator::Disengage() {
  engaged_ = false;
  ring_.Hide();
}

bool FocusNavigator::IsReachable(Selectable* s) const {
  if (!s || !s->IsInteractable() || !s->gameObject().activeInHierarchy()) return false;
  const RectTransform* rect = RectOf(s);
  if (!rect) return false;
  const Rect r = rect->screenRect();
  if (r.width <= 0.0f || r.height <= 0.0f) return false;
  if (OnScreen(r.center()) && TopHitInside(r.center(), s->transform())) return true;
  // Scrolled out of view: reachable when the scroll view itself is.
  const ScrollRect* scroll = s->gameObject().GetComponentInParent<ScrollRect>();
  if (!scroll || !scroll->content || !s->transform().IsChildOf(&scroll->content->transform())) return false;
  const RectTransform* view = scroll->viewRect();
  if (!view) return false;
  const Rect v = view->screenRect();
  // The hit test above has already failed, so a centre visible inside the view means something
  // lies on top, and scrolling would not help.
  if (r.Overlaps(v) && OnScreen(r.center()) && v.Contains(r.center())) return false;  // in view but covered
  // The item cannot be hit-tested where it is, so the centre of the view stands in for it.
  return OnScreen(v.center()) && TopHitInside(v.center(), scroll->transform());
}

std::vector<Selectable*> FocusNavigator::Candidates() const {
  std::vector<Selectable*> out;
  for (Selectable* s : FindObjectsOfType<Selectable>(false)) {
    if (!s->IsInteractable()) continue;
    const RectTransform* rect = RectOf(s);
    if (rect && rect->screenRect().width > 0.0f) out.push_back(s);
  }
  return out;
}

std::vector<Selectable*> FocusNavigator::Reachable() const {
  std::vector<Selectable*> out;
  for (Selectable* s : Candidates())
    if (IsReachable(s)) out.push_back(s);
  return out;
}

std::vector<Selectable*> FocusNavigator::RankInDirection(const std::vector<Selectable*>& candidates, const Rect& from,
                                                         Vec2 direction) {
  // The direction must not be zero, since normalizing divides by its length; Step calls Move only
  // with a non-zero step.
  const Vec2 d = glm::normalize(direction);
  const bool vertical = std::abs(d.y) > std::abs(d.x);
  std::vector<std::pair<float, Selectable*>> ranked;
  for (Selectable* s : candidates) {
    const RectTransform* rect = RectOf(s);
    if (!rect) continue;
    const Rect r = rect->screenRect();
    if (glm::dot(r.center() - from.center(), d) <= 1.0f) continue;  // not that way (itself included)
    // The gap from the edge it leaves by to the candidate's near edge, and the gap beside the way
    // (none where the two overlap across it): a wide card straight below wins over a small button
    // nearer but off to the side.
    const auto gap = [](float lo, float hi, float otherLo, float otherHi) {
      // Spans 0 to 50 and 80 to 120 give max(0, 30, -120) = 30; overlapping spans give 0.
      return std::max({0.0f, otherLo - hi, lo - otherHi});
    };
    const float along = vertical ? gap(from.y, from.y + from.height, r.y, r.y + r.height)
                                 : gap(from.x, from.x + from.width, r.x, r.x + r.width);
    const float across = vertical ? gap(from.x, from.x + from.width, r.x, r.x + r.width)
                                  : gap(from.y, from.y + from.height, r.y, r.y + r.height);
    // With a weight of 4, a card 80 pixels straight below scores 80, while a button 20 below and
    // 30 aside scores 20 + 4 * 30 = 140 and loses.
    ranked.emplace_back(along + kAcrossWeight * across, s);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Selectable*> out;
  out.reserve(ranked.size());
  for (const auto& [score, s] : ranked) out.push_back(s);
  return out;
}

// Sliders and other kinds match neither cast, so Enter and Space do nothing on them.
void FocusNavigator::Activate(Selectable* s) {
  if (auto* button = dynamic_cast<Button*>(s)) {
    button->Press();
  } else if (auto* toggle = dynamic_cast<Toggle*>(s)) {
    toggle->SetIsOn(!toggle->isOn());
  }
}

void FocusNavigator::Move(glm::ivec2 step) {
  Selectable* current = focused_.Get();
  // A slider keeps left and right for itself, so only up and down lead the focus off it.
  if (auto* slider = dynamic_cast<Slider*>(current); slider && step.x != 0) {
    slider->SetValue(slider->value() + kSliderStep * static_cast<float>(step.x));
    return;
  }
  const RectTransform* rect = RectOf(current);
  if (!rect) return;
  const Vec2 direction(static_cast<float>(step.x), static_cast<float>(step.y));
  // When no ranked candidate is reachable, the focus stays where it is.
  for (Selectable* next : RankInDirection(Candidates(), rect->screenRect(), direction))
    if (IsReachable(next)) {
      Focus(next);
      return;
    }
}

void FocusNavigator::ShowRing() {
  const RectTransform* rect = engaged_ && enabled_ ? RectOf(focused_.Get()) : nullptr;
  if (!rect) {
    ring_.Hide();
    return;
  }
  ring_.Show(rect->screenRect());
}

void FocusNavigator::Step() {
  if (!enabled_) return;
  const Input& input = GetInput();
  // A press or touch wins over keys of the same frame, and the reset drops any arrow repeat under
  // way.
  if (input.GetPointerDown() || input.touchCount() > 0) {
    if (engaged_) Disengage();
    arrows_.Reset();
    return;
  }
  // Unscaled time keeps the arrow repeat independent of the game's time scale.
  glm::ivec2 step = arrows_.Step(input, GetTime().unscaledDeltaTime);
  const bool activate = input.GetKeyDown(Key::Enter) || input.GetKeyDown(Key::Space);
  // Checked on frames without keys too, so the ring does not linger on something that has gone.
  if (engaged_ && !IsReachable(focused_.Get())) {
    // The focused one went away (a pop-up closed, a screen changed): start again from the top.
    focused_.Reset();
    engaged_ = false;
    Engage();
    if (!focused_) ring_.Hide();
  }
  if (step != glm::ivec2(0) || activate) {
    if (!engaged_) {
      // The first key only wakes the focus where it stands.
      Engage();
      return;
    }
    // A diagonal becomes horizontal: (1, 1) turns into (1, 0).
    if (step.x != 0 && step.y != 0) step.y = 0;
    if (step != glm::ivec2(0)) Move(step);
    // Runs after Move, so an arrow and Enter in one frame act on the newly focused selectable.
    if (activate) Activate(focused_.Get());
  }
  // Redrawn each frame the focus is awake, so the ring follows a target that moves or resizes.
  ShowRing();
}

void FocusNavigator::OnSceneUnloading() {
  focused_.Reset();
  engaged_ = false;
  arrows_.Reset();
  // A fresh ring holds no references to the old scene's objects, so the next Show builds its
  // canvas anew.
  ring_ = FocusRing();
}

}  // namespace engine
