/*
 * Lays out the registered canvases, finds the graphics under the pointer and sends pointer events
 * to components. Layout, hit test and tint sweep all walk the filtered, sorted list from
 * Canvases(). ProcessInput is the per-frame path: it brings the layout up to date, hit tests, then
 * sends hover, press, drag, release and wheel in that order, keeping the press state in members
 * between frames. Change counts saved after a layout pass and after a full pointer step let later
 * frames skip work that would give the same result.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/layout_change.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/visible_change.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"

namespace engine {

UiSystem& Ui() {
  Runtime* rt = Runtime::Current();
  if (!rt) {
    // Only reachable from code running outside any runtime: a standing runtime keeps it defined.
    log::Warning("UI used without a running runtime; using a standing headless runtime");
    // Built on the first such call and shared by the later ones, so canvases registered without a
    // runtime stay in one service.
    static Runtime fallback;
    rt = &fallback;
  }
  return rt->Get<UiSystem>();
}

UiSystem::UiSystem(Runtime& runtime) : runtime_(runtime) {}

void UiSystem::Register(Canvas* canvas) {
  // Removing first keeps a canvas from being listed twice. Its new number then puts it last among
  // canvases of equal sortOrder.
  Unregister(canvas);
  canvas->enableOrder_ = ++enableCounter_;
  canvases_.push_back(canvas);
  dirty_ = true;
}

void UiSystem::Unregister(Canvas* canvas) {
  // Also sweeps out entries whose canvas no longer exists, so the list does not grow with dead
  // references.
  std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c.Get() == canvas; });
  dirty_ = true;
}

std::vector<Canvas*> UiSystem::Canvases() const {
  std::vector<Canvas*> out;
  for (const Ref<Canvas>& c : canvases_)
    if (Canvas* p = c.Get(); p && p->isActiveAndEnabled() && !p->gameObject().IsDestroying()) out.push_back(p);
  // For (sortOrder, enableOrder_) pairs (0,3), (1,2), (0,1) the result is (0,1), (0,3), (1,2).
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return a->enableOrder_ < b->enableOrder_;
  });
  return out;
}

// ---- layout ----

namespace {

// Lays out one object, then its children against the resulting rect. The order matters: safe area,
// content fitter and aspect fitter change anchors and size, ApplyLayout turns these into a rect,
// and only then can scaling, the layout group and the children read it.
void LayoutNode(RectTransform& rt, const Rect& parent, const Input& input) {
  GameObject& o = rt.gameObject();
  if (SafeArea* sa = o.GetComponent<SafeArea>(); sa && sa->enabled()) {
    Vec2 screen = input.screenSize();
    Input::SafeArea area = input.safeArea();
    if (screen.x > 0 && screen.y > 0) {
      // Anchors are fractions of the screen: with a height of 2000 and an area of y 100, height
      // 1800, they run from 0.05 to 0.95. The zero size delta and position below make the rect
      // match that span. A screen without size is skipped because of the division.
      rt.SetAnchors(Vec2(area.x / screen.x, area.y / screen.y),
                    Vec2((area.x + area.width) / screen.x, (area.y + area.height) / screen.y));
      rt.SetSizeDelta(Vec2(0.0f));
      rt.SetAnchoredPosition(Vec2(0.0f));
    }
  }
  if (ContentSizeFitter* f = o.GetComponent<ContentSizeFitter>(); f && f->enabled()) {
    LayoutSizes s = GetLayoutSizes(rt);
    Vec2 sd = rt.sizeDelta();
    // The size the anchors alone give; sizeDelta is what comes on top. In a parent 400 wide with
    // anchors 0 to 0.5 the span is 200, so a preferred width of 260 needs a delta of 60. Axes in
    // other fit modes keep their delta.
    Vec2 span = parent.size() * (rt.anchorMax() - rt.anchorMin());
    ContentSizeFitter::FitMode modes[2] = {f->horizontalFit, f->verticalFit};
    for (int axis = 0; axis < 2; ++axis) {
      if (modes[axis] == ContentSizeFitter::FitMode::MinSize) sd[axis] = s.min[axis] - span[axis];
      if (modes[axis] == ContentSizeFitter::FitMode::PreferredSize) sd[axis] = s.preferred[axis] - span[axis];
    }
    rt.SetSizeDelta(sd);
  }
  if (AspectRatioFitter* f = o.GetComponent<AspectRatioFitter>(); f && f->enabled() && f->aspectRatio > 0.0f) {
    float ratio = f->aspectRatio;
    // Read after the content fitter has written its delta, so the aspect ratio works from the
    // fitted size.
    Vec2 size = rt.SizeIn(parent);
    Vec2 span = parent.size() * (rt.anchorMax() - rt.anchorMin());
    Vec2 sd = rt.sizeDelta();
    using M = AspectRatioFitter::AspectMode;
    switch (f->aspectMode) {
      case M::None: break;
      // A width of 300 at ratio 1.5 wants a height of 200; with a span of 50 the delta becomes
      // 150.
      case M::WidthControlsHeight: sd.y = size.x / ratio - span.y; rt.SetSizeDelta(sd); break;
      case M::HeightControlsWidth: sd.x = size.y * ratio - span.x; rt.SetSizeDelta(sd); break;
      case M::FitInParent:
      case M::EnvelopeParent: {
        Vec2 p = parent.size();
        bool wider = p.y > 0 && p.x / p.y > ratio;
        // In a 400 x 200 parent with ratio 1 the parent is wider, so FitInParent goes by height
        // (200 x 200) and EnvelopeParent by width (400 x 400).
        bool byHeight = (f->aspectMode == M::FitInParent) == wider;
        Vec2 want = byHeight ? Vec2(p.y * ratio, p.y) : Vec2(p.x, p.x / ratio);
        // With full-stretch anchors the span equals the parent, so the delta is simply the wanted
        // size minus the parent's: (-200, 0) for the fitted case above.
        rt.SetAnchors(Vec2(0.0f), Vec2(1.0f));
        rt.SetAnchoredPosition(Vec2(0.0f));
        rt.SetSizeDelta(want - p);
        break;
      }
    }
  }
  rt.ApplyLayout(parent);
  if (ScaleToFitParent* f = o.GetComponent<ScaleToFitParent>(); f && f->enabled()) {
    const Vec2 size = rt.rect().size();
    // Clamped at zero, so a margin larger than half the parent gives scale 0 instead of a
    // negative, mirrored one.
    const Vec2 room = glm::max(parent.size() - Vec2(2.0f * f->margin), Vec2(0.0f));
    // Starting at 1 means the object is shrunk but never enlarged. A 500 x 200 rect with room for
    // 300 x 380 gets min(1, 0.6, 1.9) = 0.6 on both axes.
    float scale = 1.0f;
    for (int axis = 0; axis < 2; ++axis)
      if (size[axis] > 0.0f) scale = std::min(scale, room[axis] / size[axis]);
    const Vec3 now = o.transform().localScale();
    // Written only on a difference, so a settled layout does not touch the transform again; z
    // keeps its own scale.
    if (now.x != scale || now.y != scale) o.transform().SetLocalScale(Vec3(scale, scale, now.z));
  }
  for (LayoutGroup* g : o.GetComponents<LayoutGroup>())
    if (g->enabled()) {
      // Only the first enabled group arranges the children, and it does so before the walk below
      // descends into them.
      g->ArrangeChildren();
      break;
    }
  Rect own = rt.rect();
  for (Transform* t : o.transform().children()) {
    GameObject& c = t->gameObject();
    if (!c.activeSelf() || c.IsDestroying()) continue;
    // A child without a RectTransform ends the walk on its branch: RectTransforms further down are
    // not reached from here.
    if (RectTransform* crt = c.GetComponent<RectTransform>()) LayoutNode(*crt, own, input);
  }
}

}  // namespace

// Sets up the canvas root from the screen and lays out its children. The root's anchors, size and
// position are overwritten on each pass, so values set on them from outside do not last.
void UiSystem::LayoutCanvas(Canvas& canvas, Vec2 screen) {
  RectTransform* rt = canvas.gameObject().GetComponent<RectTransform>();
  if (!rt) {
    rt = canvas.gameObject().AddComponent<RectTransform>();
    log::Warning("Canvas \"" + canvas.gameObject().name + "\" had no RectTransform; added one");
  }
  float sf = canvas.ComputeScaleFactor(screen);
  // The negated comparison also catches NaN. The factor is a divisor below, so zero or a
  // non-finite value must not get through.
  if (!(sf > 0.0f) || !std::isfinite(sf)) sf = 1.0f;
  canvas.scaleFactor_ = sf;
  // Canvas units, not pixels: a 1080 x 1920 screen at factor 0.5 is 2160 x 3840 units, and the
  // root's local scale turns them back into pixels.
  Vec2 size = screen / sf;
  rt->anchorMin_ = Vec2(0.0f);
  rt->anchorMax_ = Vec2(1.0f);
  rt->pivot_ = Vec2(0.5f);
  rt->sizeDelta_ = Vec2(0.0f);
  rt->anchoredPosition_ = Vec2(0.0f);
  // Centred on the pivot: a size of 800 x 600 starts at (-400, -300).
  rt->rect_ = Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
  rt->lastParentRect_ = Rect{0.0f, 0.0f, size.x, size.y};
  rt->laidOut_ = true;
  Transform& t = canvas.transform();
  Vec3 pos = t.localPosition();
  if (pos.x != screen.x * 0.5f || pos.y != screen.y * 0.5f) t.SetLocalPosition(Vec3(screen * 0.5f, pos.z));
  if (t.localScale() != Vec3(sf, sf, sf)) t.SetLocalScale(Vec3(sf, sf, sf));
  rt->writtenLocal_ = screen * 0.5f;
  rt->wrote_ = false;  // the canvas root's position is not an anchored position
  Rect own = rt->rect_;
  const Input& input = runtime_.input();
  for (Transform* c : t.children()) {
    GameObject& o = c->gameObject();
    if (!o.activeSelf() || o.IsDestroying()) continue;
    if (RectTransform* crt = o.GetComponent<RectTransform>()) LayoutNode(*crt, own, input);
  }
}

void UiSystem::ForceUpdateCanvases() {
  const Input& input = runtime_.input();
  Vec2 screen = input.screenSize();
  // Two passes: sizes that depend on a parent's width (wrapped text, flexible grids) settle in
  // the second.
  for (int pass = 0; pass < 2; ++pass)
    for (Canvas* c : Canvases()) LayoutCanvas(*c, screen);
  // Counts once for both rounds. ProcessInput compares this number to notice that rects may have
  // moved under a resting pointer.
  ++layoutPasses_;
  // What the pass itself wrote is laid out already.
  dirty_ = false;
  layoutChanges_ = LayoutChangeCount();
  inputsKey_ = LayoutInput::FoldedKeys();
  // The keys were just folded for this frame, so LayoutOutOfDate need not fold them again until
  // the next one.
  keyFrame_ = runtime_.time().frameCount;
  laidOutScreen_ = screen;
  const Input::SafeArea area = input.safeArea();
  laidOutSafeArea_ = Vec4(area.x, area.y, area.width, area.height);
}

// Compares the cheap markers first and folds the layout inputs last. A true that comes from the
// folded keys is given once per frame, since keyFrame_ is moved on before the comparison; the
// caller must run the layout on it, as EnsureLayout does.
bool UiSystem::LayoutOutOfDate() {
  if (dirty_ || layoutChanges_ != LayoutChangeCount()) return true;
  const Input& input = runtime_.input();
  const Input::SafeArea area = input.safeArea();
  if (input.screenSize() != laidOutScreen_ || Vec4(area.x, area.y, area.width, area.height) != laidOutSafeArea_) return true;
  // The fields of the layout inputs are read once a frame: a field changed after that takes effect
  // in the next frame, as it did when every frame began with a pass.
  const int64_t frame = runtime_.time().frameCount;
  if (keyFrame_ == frame) return false;
  keyFrame_ = frame;
  return LayoutInput::FoldedKeys() != inputsKey_;
}

void UiSystem::EnsureLayout() {
  if (LayoutOutOfDate()) ForceUpdateCanvases();
}

// ---- hit test ----

namespace {
// Appends an object's graphics before those of its children, which gives drawing order. An
// inactive object cuts off its whole subtree, while a disabled graphic is left out alone and its
// children are still visited.
void CollectGraphics(const GameObject& o, std::vector<Graphic*>& out) {
  if (!o.activeInHierarchy() || o.IsDestroying()) return;
  for (Graphic* g : o.GetComponents<Graphic>())
    if (g->isActiveAndEnabled()) out.push_back(g);
  for (Transform* t : o.transform().children()) CollectGraphics(t->gameObject(), out);
}
}  // namespace

std::vector<Graphic*> UiSystem::GraphicsInDrawOrder(const Canvas& canvas) const {
  std::vector<Graphic*> out;
  CollectGraphics(canvas.gameObject(), out);
  return out;
}

std::vector<RaycastResult> UiSystem::RaycastAll(Vec2 p) {
  // The tests below read rects, so these must be current first.
  EnsureLayout();
  std::vector<RaycastResult> all;
  // Runs on across canvases, and counts graphics that are no raycast targets too, so indices can
  // be compared between any two hits of one call.
  int index = 0;
  for (Canvas* c : Canvases())
    for (Graphic* g : GraphicsInDrawOrder(*c)) all.push_back({g, &g->gameObject(), c, index++});
  std::vector<RaycastResult> hits;
  // Walking backwards puts the topmost hit first: of graphics 0, 1, 2 with 1 not a target, the
  // result is 2, 0.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Graphic* g = it->graphic;
    if (!g->raycastTarget) continue;
    RectTransform* rt = g->rectTransform();
    if (!rt || !rt->ContainsScreenPoint(p)) continue;
    if (!GroupsBlockRaycasts(g->gameObject())) continue;
    Rect clip;
    if (ClipRectFor(g->gameObject(), &clip) && !clip.Contains(p)) continue;
    hits.push_back(*it);
  }
  return hits;
}

bool UiSystem::IsPointerOverUi(Vec2 p) { return !RaycastAll(p).empty(); }
bool UiSystem::IsPointerOverUi() { return IsPointerOverUi(runtime_.input().pointerPosition()); }

// ---- pointer dispatch ----

namespace {
// Climbs from the object to the root and returns the first active, enabled component that
// implements I, so a press on a button's label reaches the button. Null when the object is null or
// nothing on the way handles I.
template <class I>
Component* FindHandler(GameObject* o) {
  for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
    for (Component* c : t->gameObject().components())
      if (dynamic_cast<I*>(c) && c->isActiveAndEnabled()) return c;
  return nullptr;
}
// Checks a stored handler at the moment of use: it may have gone or been disabled since it was
// stored, and then the event is dropped.
template <class I>
I* As(const Ref<Component>& c) {
  Component* p = c.Get();
  return p && p->isActiveAndEnabled() ? dynamic_cast<I*>(p) : nullptr;
}
}  // namespace

// Ends a press in a fixed order: up, click, end of drag. The state is cleared last because the
// handlers and the checks between them still need it.
void UiSystem::EndPress(const PointerEventData& data, bool released) {
  if (auto* h = As<IPointerUpHandler>(pressHandler_)) h->OnPointerUp(data);
  // A click needs a real release, no drag begun since the press, and the same click handler under
  // the pointer as at press time: pressing one button and releasing over another clicks neither.
  if (released && eligibleForClick_ && clickHandler_ && FindHandler<IPointerClickHandler>(data.hitObject) == clickHandler_.Get())
    if (auto* h = As<IPointerClickHandler>(clickHandler_)) h->OnPointerClick(data);
  if (dragging_)
    if (auto* h = As<IDragHandler>(dragHandler_)) h->OnEndDrag(data);
  held_ = dragging_ = eligibleForClick_ = false;
  pressObject_.Reset();
  pressHandler_.Reset();
  clickHandler_.Reset();
  dragHandler_.Reset();
}

void UiSystem::ProcessInput() {
  int64_t frame = runtime_.time().frameCount;
  if (processedFrame_ == frame) return;
  // Marked before any handler runs, so a handler that calls ProcessInput again returns at once.
  processedFrame_ = frame;
  EnsureLayout();

  const Input& in = runtime_.input();
  Vec2 pos = in.pointerPosition();
  // A frame with no input, no change on screen and no new layout since the last step finds the
  // same hit under the pointer and the same button states: the hit test and the sweep of the
  // buttons' tints are left out.
  const bool quiet = !held_ && !in.GetPointerDown() && !in.GetPointerUp() && in.mouseScrollDelta() == Vec2(0.0f) &&
                     pos == lastPosition_ && VisibleChangeCount() == quietChanges_ && layoutPasses_ == quietPasses_;
  // A held press never counts as quiet, so drags and a release lost without an up event are still
  // noticed.
  if (quiet) return;
  auto hits = RaycastAll(pos);
  GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject;

  PointerEventData data;
  data.position = pos;
  data.delta = pos - lastPosition_;
  data.hitObject = hit;
  data.pressPosition = pressPosition_;
  data.dragging = dragging_;
  data.eligibleForClick = eligibleForClick_;

  Component* hover = FindHandler<IPointerEnterHandler>(hit);
  // Handlers are compared, not hit objects: moving between two graphics of the same button sends
  // neither exit nor enter.
  if (hover != hoverHandler_.Get()) {
    if (auto* h = As<IPointerExitHandler>(hoverHandler_)) h->OnPointerExit(data);
    hoverHandler_ = hover;
    if (hover) dynamic_cast<IPointerEnterHandler*>(hover)->OnPointerEnter(data);
  }
  hovered_ = hit;

  if (in.GetPointerDown()) {
    // A second press without a release between closes the first one, without a click.
    if (held_) EndPress(data, false);
    held_ = true;
    dragging_ = false;
    eligibleForClick_ = true;
    pressPosition_ = pos;
    pressObject_ = hit;
    // Each handler is looked up on its own and may sit on a different ancestor: a button can take
    // the click while the list around it takes the drag.
    pressHandler_ = FindHandler<IPointerDownHandler>(hit);
    clickHandler_ = FindHandler<IPointerClickHandler>(hit);
    dragHandler_ = FindHandler<IDragHandler>(hit);
    data.pressPosition = pos;
    data.eligibleForClick = true;
    // The jump to the press point is not part of a drag.
    data.delta = Vec2(0.0f);
    if (auto* h = As<IPointerDownHandler>(pressHandler_)) h->OnPointerDown(data);
  }

  if (held_) {
    // Measured from the press point, not per frame: from (100, 100) to (106, 108) is a distance of
    // 10 and reaches the default threshold. Beginning a drag rules out the click.
    if (!dragging_ && dragHandler_ && glm::length(pos - pressPosition_) >= dragThreshold) {
      dragging_ = true;
      eligibleForClick_ = false;
      data.dragging = true;
      data.eligibleForClick = false;
      if (auto* h = As<IDragHandler>(dragHandler_)) h->OnBeginDrag(data);
    }
    if (dragging_ && data.delta != Vec2(0.0f))
      if (auto* h = As<IDragHandler>(dragHandler_)) h->OnDrag(data);
    // Checked after the down branch, so a press and release within one frame still give down, up
    // and click.
    if (in.GetPointerUp())
      EndPress(data, true);
    else if (!in.GetPointer())
      EndPress(data, false);  // released without an up event (focus lost)
  }

  if (in.mouseScrollDelta() != Vec2(0.0f)) {
    data.scrollDelta = in.mouseScrollDelta();
    // The wheel goes to what lies under the pointer now, regardless of a held press.
    if (auto* h = dynamic_cast<IScrollHandler*>(FindHandler<IScrollHandler>(hit))) h->OnScroll(data);
  }
  lastPosition_ = pos;

  // Comes after the dispatch, so the tints see the states this step's events left.
  for (Canvas* c : Canvases())
    for (Selectable* s : c->gameObject().GetComponentsInChildren<Selectable>()) s->ApplyTransition();
  // Read after handlers and tints, so changes made within this step do not by themselves make the
  // next frame a full one.
  quietChanges_ = VisibleChangeCount();
  quietPasses_ = layoutPasses_;
}

void UiSystem::Advance(float, float) {
  // Steps in when no UiEventSystem ran this frame. This path runs the pointer step without
  // Focus().Step().
  if (processedFrame_ != runtime_.time().frameCount) ProcessInput();
}

// Drops a press in progress without sending up or end-of-drag events. The canvas list is left
// alone; Unregister takes entries out.
void UiSystem::OnSceneUnloading() {
  held_ = dragging_ = eligibleForClick_ = false;
  hovered_.Reset();
  pressObject_.Reset();
  pressHandler_.Reset();
  clickHandler_.Reset();
  dragHandler_.Reset();
  hoverHandler_.Reset();
  dirty_ = true;
}

void UiEventSystem::Update() {
  // The pointer goes first, so the focus step sees the results of this frame's presses.
  Ui().ProcessInput();
  Focus().Step();
}

Canvas* CreateCanvas(const std::string& name, const CanvasOptions& options) {
  if (!FindFirstObjectOfType<UiEventSystem>(true)) GameObject::Create("EventSystem")->AddComponent<UiEventSystem>();
  GameObject* o = GameObject::Create(name);
  // Added before the Canvas, as LayoutCanvas would otherwise add one itself and log a warning.
  o->AddComponent<RectTransform>();
  Canvas* canvas = o->AddComponent<Canvas>();
  canvas->referenceResolution = options.referenceResolution;
  canvas->matchWidthOrHeight = options.matchWidthOrHeight;
  canvas->sortOrder = options.sortOrder;
  if (options.safeArea) {
    GameObject* s = CreateUiObject("SafeArea", &o->transform());
    s->GetComponent<RectTransform>()->Stretch();
    s->AddComponent<SafeArea>();
  }
  // The options were written to plain fields after the component was added, so the layout is
  // marked out of date by hand.
  Ui().SetLayoutDirty();
  return canvas;
}

GameObject* CreateUiObject(const std::string& name, Transform* parent) {
  GameObject* o = GameObject::Create(name, parent);
  o->AddComponent<RectTransform>();
  return o;
}

}  // namespace engine
