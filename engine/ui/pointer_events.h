#pragma once
// Pointer events sent by the UI event system (engine/ui/ui_system.h) to components.
//
// A component receives an event by also deriving from the matching handler interface. The event
// goes to the nearest handler of its kind on the hit object or above it (the hit object is the
// topmost raycast target under the pointer). Press, click and drag targets are fixed when the
// pointer goes down:
//   - OnPointerDown / OnPointerUp go to the press target;
//   - OnPointerClick goes to the click target when the pointer is released over it and no drag
//     began (the pointer did not move more than the drag threshold);
//   - OnBeginDrag / OnDrag / OnEndDrag go to the drag target once the pointer moved more than the
//     threshold from where it went down;
//   - OnScroll (wheel) goes to the scroll handler under the pointer;
//   - OnPointerEnter / OnPointerExit follow the hovered object.
#include "engine/core/math.h"

namespace engine {

class GameObject;

struct PointerEventData {
  Vec2 position{0.0f};       ///< screen pixels
  Vec2 delta{0.0f};          ///< movement since the previous frame, pixels
  Vec2 pressPosition{0.0f};  ///< where the pointer went down
  Vec2 scrollDelta{0.0f};    ///< wheel (y > 0: away from the user)
  GameObject* hitObject = nullptr;  ///< object of the topmost raycast target under the pointer
  bool dragging = false;
  bool eligibleForClick = false;
};

struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(const PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(const PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(const PointerEventData&) = 0; };
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(const PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(const PointerEventData&) = 0; };
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) = 0;
  virtual void OnEndDrag(const PointerEventData&) {}
};
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(const PointerEventData&) = 0; };

}  // namespace engine
