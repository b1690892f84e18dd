/*
 * Plays a scene through one coroutine, Play, which awaits Stroke and TapButton one after the
 * other, so the single finger_ never has two touches to make at once. Strokes go on until the nail
 * completes by itself, strokes_ reaches maxStrokes or the nail can't be placed on the screen. Then
 * it waits for the finished flag, taps two buttons and quits. A missing nail or button doesn't
 * stop the run: it goes on to the next part and still quits.
 */
#include "game/autoplay/props_autoplay.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/selectable.h"
#include "game/wax/props/shapes_morpher.h"

namespace facet {

namespace {

/// Lanes across the nail (fractions of its width) that the strokes take in turn.
constexpr float kLanes[] = {0.5f, 0.3f, 0.7f, 0.5f, 0.15f, 0.85f};
/// How long a picture may take to glide in, seconds.
constexpr float kInsertWaitSeconds = 2.0f;

ShapesMorpher* VisibleNail() { return engine::FindFirstObjectOfType<ShapesMorpher>(false); }

}  // namespace

void PropsAutoplay::Start() { StartRoutine(Play()); }

engine::Routine PropsAutoplay::Stroke(engine::Vec2 from, engine::Vec2 to) {
  finger_.Press(from);
  co_await engine::NextFrame();
  const float length = glm::distance(from, to);
  // The division is cut to a whole number, so a step can be a little longer than
  // dragPixelsPerFrame: 100 pixels at 7 give 14 steps of about 7.14. At least one step keeps the
  // division for t valid when both ends meet.
  const int steps = std::max(1, static_cast<int>(length / dragPixelsPerFrame));
  for (int pass = 0; pass < 2; ++pass) {  // there and back
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      finger_.MoveTo(pass == 0 ? glm::mix(from, to, t) : glm::mix(to, from, t));
      co_await engine::NextFrame();
      ShapesMorpher* nail = VisibleNail();
      if (!nail || nail->_isAutocompleting) break;
    }
  }
  finger_.Release();
  co_await engine::NextFrame();
}

engine::Routine PropsAutoplay::TapButton(const char* name) {
  engine::Vec2 point;
  for (int tries = 0; tries < 60 && !autoplay::FindButtonOnScreen(name, nullptr, &point); ++tries)
    co_await engine::NextFrame();
  // The loop above ends on a hit as well as after 60 tries, so this look tells which it was and
  // refreshes the point.
  if (!autoplay::FindButtonOnScreen(name, nullptr, &point)) {
    engine::log::Warning(std::string("Autoplay: there is no ") + name + " button to tap");
    co_return;
  }
  engine::log::Info(std::string("Autoplay: tapping ") + name);
  finger_.Press(point);
  co_await engine::NextFrame();
  finger_.Release();
  co_await engine::NextFrame();
}

engine::Routine PropsAutoplay::Play() {
  co_await engine::WaitForSeconds(settleSeconds);
  // Shape the nail: slow strokes from the cuticle to the tip and back, lane after lane.
  while (strokes_ < maxStrokes) {
    ShapesMorpher* nail = VisibleNail();
    if (!nail || nail->_isAutocompleting) break;
    auto* renderer = nail->gameObject().GetComponent<engine::MeshRenderer>();
    if (!renderer) break;
    const engine::Bounds box = renderer->worldBounds();
    // Strokes 0, 1 and 2 take the lanes 0.5, 0.3 and 0.7, and stroke 6 starts over at 0.5. On a
    // box from x = -1 to 1, lane 0.3 lies at x = -0.4.
    const float lane = kLanes[strokes_ % std::size(kLanes)];
    const float x = glm::mix(box.Min().x, box.Max().x, lane);
    const float depth = box.Max().z - box.Min().z;
    engine::Vec2 from, to;
    // Both ends lie on the top of the box, 12% of its depth in from the edges: for z from 0 to 10
    // the stroke runs from 1.2 to 8.8.
    if (!autoplay::ScreenPointOf(engine::Vec3(x, box.Max().y, box.Min().z + 0.12f * depth), &from) ||
        !autoplay::ScreenPointOf(engine::Vec3(x, box.Max().y, box.Max().z - 0.12f * depth), &to)) {
      engine::log::Warning("Autoplay: the nail is not on the screen");
      break;
    }
    // Counted before the stroke, so one that breaks off early still moves on to the next lane and
    // counts towards maxStrokes.
    ++strokes_;
    co_await Stroke(from, to);
  }
  const bool handedOver = VisibleNail() && VisibleNail()->_isAutocompleting;
  engine::log::Info("Autoplay: " + std::to_string(strokes_) + " strokes on the nail" +
                    (handedOver ? ", it finishes by itself" : ", it is not done"));
  for (int frames = 0; frames < 300; ++frames) {
    ShapesMorpher* nail = VisibleNail();
    if (!nail || nail->_finished) break;
    co_await engine::NextFrame();
  }
  if (ShapesMorpher* nail = VisibleNail(); nail && nail->_finished) engine::log::Info("Autoplay: the nail is finished");
  co_await engine::WaitForSeconds(1.0f);  // the cheer

  // Frame a picture.
  co_await TapButton("TabFrame");
  co_await engine::WaitForSeconds(0.4f);
  co_await TapButton("Insert");
  co_await engine::WaitForSeconds(kInsertWaitSeconds);
  engine::log::Info("Autoplay: done, quitting");
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->Quit();
}

}  // namespace facet
