/*
 * Finds points on the screen that a player could tap and turns them into injected pointer events.
 * The lookups build on each other: FindButtonOnScreen tries each button of that name with
 * ButtonPoint, which takes the centre from WidgetCenter, checks it with OnScreen and then asks the
 * UI what lies there. Lookups that fail leave the caller's point unwritten. Finger keeps the last
 * position, so that a release happens where the finger was last moved.
 */
#include "game/autoplay/autoplay_toolkit.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/painting/diamond_camera.h"

namespace facet::autoplay {

engine::Camera* ViewCamera() { return facet::DiamondCamera::ViewCamera(); }

bool ScreenPointOf(const engine::Vec3& world, engine::Vec2* out) {
  engine::Camera* camera = ViewCamera();
  if (!camera) return false;
  const engine::Vec3 p = camera->WorldToScreenPoint(world);
  // Without a positive depth the point is not in front of the camera, and its x and y would not
  // mark a visible place.
  if (p.z <= 0.0f) return false;
  *out = engine::Vec2(p.x, p.y);
  return true;
}

bool OnScreen(engine::Vec2 p) {
  const engine::Vec2 size = engine::GetInput().screenSize();
  // The far edges are outside: on a screen 1920 wide, x = 1919.5 is in and x = 1920 is out.
  return p.x >= 0.0f && p.y >= 0.0f && p.x < size.x && p.y < size.y;
}

bool WidgetCenter(const engine::Component& widget, engine::Vec2* out) {
  const auto* rect = widget.gameObject().GetComponent<engine::RectTransform>();
  if (!rect) return false;
  *out = rect->screenRect().center();
  return true;
}

bool ButtonPoint(const engine::Button* button, engine::Vec2* out) {
  if (!button || !button->gameObject().activeInHierarchy() || !button->IsInteractable()) return false;
  engine::Vec2 c;
  if (!WidgetCenter(*button, &c) || !OnScreen(c)) return false;
  // Only when the button itself is what a tap there hits.
  for (const engine::RaycastResult& hit : engine::Ui().RaycastAll(c)) {
    // Only the first hit decides, as both paths leave the loop. A hit on a child, such as a label
    // on the button, counts as the button.
    if (hit.gameObject == &button->gameObject() ||
        (hit.gameObject && hit.gameObject->transform().IsChildOf(&button->transform()))) {
      *out = c;
      return true;
    }
    return false;
  }
  return false;
}

engine::Button* FindButtonOnScreen(const std::string& name, const engine::GameObject* skip, engine::Vec2* out) {
  for (engine::Canvas* canvas : engine::Ui().Canvases()) {
    if (&canvas->gameObject() == skip) continue;
    for (engine::Button* b : canvas->gameObject().GetComponentsInChildren<engine::Button>(false))
      if (b->gameObject().name == name && ButtonPoint(b, out)) return b;
  }
  return nullptr;
}

// With a gain of 1.85, a distance of 37 pixels moves the finger 20. A distance of 185 would move
// it 100, which a maxStep of 24 cuts to 24 in the same direction. The gain must not be zero.
engine::Vec2 DragStep(engine::Vec2 finger, engine::Vec2 from, engine::Vec2 goal, float gain, float maxStep) {
  engine::Vec2 step = (goal - from) / gain;
  const float length = glm::length(step);
  if (length > maxStep) step *= maxStep / length;
  return finger + step;
}

void Finger::Press(engine::Vec2 p) {
  position_ = p;
  engine::GetInput().InjectPointerMove(p);
  engine::GetInput().InjectPointerDown(p);
  held_ = true;
}

void Finger::MoveTo(engine::Vec2 p) {
  position_ = p;
  engine::GetInput().InjectPointerMove(p);
}

void Finger::Release() {
  if (!held_) return;
  engine::GetInput().InjectPointerUp(position_);
  held_ = false;
}

void Finger::Tap(engine::Vec2 p) {
  Press(p);
  releaseNext_ = true;
}

bool Finger::Step() {
  if (!releaseNext_) return false;
  // Clearing the flag first makes each tap lift once; if the finger was already released by hand,
  // Release does nothing.
  releaseNext_ = false;
  Release();
  return true;
}

}  // namespace facet::autoplay
