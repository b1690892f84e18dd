#pragma once
// The interface service: canvases, the layout pass, hit tests and the pointer event dispatch.
//
// Frame model. The pointer is dispatched in the frame its input arrives, before the game's
// components update: a UiEventSystem component (made first in the scene, so its Update runs
// first; CreateCanvas makes one when the scene has none) calls ProcessInput. If no event system
// ran by step 5 of the frame, the service's Advance dispatches instead (later in the same frame).
//
// Layout. ForceUpdateCanvases lays out every enabled canvas: scale factor, safe areas, fitters,
// layout groups, then rects and Transform positions, top-down. EnsureLayout runs it only when
// something it reads changed since the last pass: a RectTransform or a text or sprite set, an
// interface object moved, switched, re-parented or given a component (LayoutChangeCount), a
// field of a layout input (LayoutInput), the screen or its safe area. It is asked for at the start
// of the UI step, before every hit test and when the draw list is built, so that a frame whose
// interface did not change spends no time laying it out.
//
// Hit test. Graphics are tested in drawing order reversed (topmost first): a graphic is hit when
// it is raycastTarget, active and enabled, its canvas is enabled, no CanvasGroup above blocks
// raycasts off, the point is inside its rect and inside the RectMask2D clips above it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/visible_change.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine {

struct RaycastResult {
  Graphic* graphic = nullptr;
  GameObject* gameObject = nullptr;
  Canvas* canvas = nullptr;
  /// Position in the drawing order (higher is on top).
  int drawIndex = 0;
};

class UiSystem : public RuntimeService {
 public:
  explicit UiSystem(Runtime& runtime);

  /// Lays out all canvases now.
  void ForceUpdateCanvases();
  /// Marks the layout out of date (setters of RectTransform and Text call this).
  void SetLayoutDirty() {
    dirty_ = true;
    NoteVisibleChange();
  }
  /// Runs the layout when it is out of date.
  void EnsureLayout();
  /// Layout passes run so far.
  uint64_t layoutPasses() const { return layoutPasses_; }

  /// Every raycast target under the point, topmost first.
  std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
  /// Whether any raycast target of an interface lies under the point.
  bool IsPointerOverUi(Vec2 screenPoint);
  /// IsPointerOverUi at the input's pointer position.
  bool IsPointerOverUi();

  /// Enabled canvases in drawing order (sortOrder ascending, then enabling order).
  std::vector<Canvas*> Canvases() const;
  /// Active, enabled graphics of a canvas in drawing order (depth first, parents before children,
  /// siblings in order).
  std::vector<Graphic*> GraphicsInDrawOrder(const Canvas& canvas) const;

  /// The per-frame pointer step: layout, hover, down, drag, up/click, wheel, transition tints.
  /// Runs at most once per frame; a frame with no input and nothing changed on screen since the
  /// last step only checks the layout.
  void ProcessInput();

  /// Pixels the pointer must move from its press point before a drag begins.
  float dragThreshold = 10.0f;

  /// The object currently under the pointer (hover), and the press target while held.
  GameObject* hoveredObject() const { return hovered_.Get(); }
  GameObject* pressedObject() const { return pressObject_.Get(); }

  void Advance(float deltaTime, float unscaledDeltaTime) override;
  void OnSceneUnloading() override;

  // ---- used by Canvas ----
  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);

 private:
  void LayoutCanvas(Canvas& canvas, Vec2 screen);
  bool LayoutOutOfDate();
  void EndPress(const PointerEventData& data, bool released);

  Runtime& runtime_;
  std::vector<Ref<Canvas>> canvases_;
  uint64_t enableCounter_ = 0;
  bool dirty_ = true;
  uint64_t layoutPasses_ = 0;
  // What the last pass saw.
  uint64_t layoutChanges_ = 0;
  uint64_t inputsKey_ = 0;
  int64_t keyFrame_ = -1;
  Vec2 laidOutScreen_{-1.0f};
  Vec4 laidOutSafeArea_{-1.0f};
  int64_t processedFrame_ = -1;

  // pointer state
  Ref<GameObject> hovered_;
  Ref<GameObject> pressObject_;   ///< object of the hit at press time
  Ref<Component> pressHandler_;   ///< IPointerDownHandler/UpHandler
  Ref<Component> clickHandler_;
  Ref<Component> dragHandler_;
  Ref<Component> hoverHandler_;
  bool held_ = false;
  bool dragging_ = false;
  bool eligibleForClick_ = false;
  Vec2 pressPosition_{0.0f};
  Vec2 lastPosition_{0.0f};
  // The change count and layout passes as the last full pointer step left them.
  uint64_t quietChanges_ = ~0ull;
  uint64_t quietPasses_ = ~0ull;
};

/// The current runtime's UiSystem.
UiSystem& Ui();

/// Component whose Update runs the UI step (UiSystem::ProcessInput). Create it before the game's
/// components so that the step runs before their Update.
class UiEventSystem : public Component {
 public:
  void Update() override;
};

struct CanvasOptions {
  Vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;
  /// Adds a full-screen child "SafeArea" with a SafeArea component.
  bool safeArea = false;
};

/// Makes a root object `name` with RectTransform + Canvas in the active scene, and a root
/// "EventSystem" object with a UiEventSystem when the scene has none yet. With
/// options.safeArea the returned canvas has a child "SafeArea" (a SafeArea component) under which
/// the screen's content should go: canvas->transform().Find("SafeArea").
Canvas* CreateCanvas(const std::string& name, const CanvasOptions& options = {});

/// Makes a child object with a RectTransform (default: centre anchors, 100 x 100).
GameObject* CreateUiObject(const std::string& name, Transform* parent);

}  // namespace engine
