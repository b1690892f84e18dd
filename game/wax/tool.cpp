/*
 * Runs one hand tool through one step of the game, turning touches into movement of the hold
 * transform. EnableTool resets the state and places the tool; from then on Update passes control
 * to the swab code or to the wax code until the goal is reached. A swab slides between two track
 * ends, while a wax tool follows the finger over the body and either spreads its client's wax or
 * peels it off. Both paths end by telling the WaxManager to move on, and flags cleared beforehand
 * keep an ending from being started again. Unset hold or tool transforms fall back to the object's
 * own.
 */
#include "game/wax/tool.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/wax/hair_strand.h"
#include "game/wax/spread_client.h"
#include "game/wax/spread_core.h"
#include "game/wax/wax_manager.h"
#include "game/wax/wax_sounds.h"

namespace facet {
namespace {

std::string Format(const engine::Vec3& v) {
  // snprintf cuts the text to the buffer's size, so huge coordinates shorten the log line rather
  // than overrun it.
  char text[96];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return text;
}

// Returns the target itself once it is within one step, so repeated calls arrive exactly: from 0
// to 5 in steps of 2 gives 2, 4, 5. The zero-length test keeps the division below valid.
engine::Vec3 MoveTowards(const engine::Vec3& from, const engine::Vec3& to, float maxStep) {
  const engine::Vec3 delta = to - from;
  const float len = glm::length(delta);
  if (len <= maxStep || len <= 0.0f) return to;
  return from + delta * (maxStep / len);
}

}  // namespace

void Tool::Start() {
  // EnableTool also calls this, so whichever call comes second must do nothing.
  if (started_) return;
  started_ = true;
  // The track ends stay where they are while the swab moves.
  if (transform_QTipEnd) transform_QTipEnd->SetParent(nullptr, true);
  if (transform_QTipStart) transform_QTipStart->SetParent(nullptr, true);
  if (disabled) ShowTool(false);
}

void Tool::ShowTool(bool shown) {
  // Only a separate tool object is switched. When transform_Tool is this very object it is left
  // alone, because hiding it would deactivate the object that carries this component.
  if (transform_Tool && transform_Tool != &transform()) transform_Tool->gameObject().SetActive(shown);
}

// Tilts the tool to a new up direction while keeping its heading as far as possible, by flattening
// the current forward onto the plane across up. With up (0, 1, 0), a forward of (0.6, 0.8, 0)
// becomes (0.6, 0, 0). If forward is almost parallel to up, the right axis takes its place. An up
// of nearly zero length leaves the rotation unchanged.
void Tool::SetToolUp(const engine::Vec3& up) {
  engine::Transform* t = transform_Tool ? transform_Tool : &transform();
  if (!(glm::length(up) > 1e-6f)) return;
  const engine::Vec3 u = glm::normalize(up);
  engine::Vec3 f = t->forward() - u * glm::dot(t->forward(), u);
  if (glm::length(f) < 1e-4f) f = t->right() - u * glm::dot(t->right(), u);
  if (glm::length(f) < 1e-4f) return;
  t->SetRotation(glm::quatLookAtLH(glm::normalize(f), u));
}

void Tool::EnableTool(GamePhase phase, SpreadClient* stepClient) {
  Start();  // a step may begin before the tool's first frame
  disabled = false;
  firstInput = false;
  finishing_ = false;
  working_ = true;
  client = stepClient;
  ShowTool(true);
  engine::Transform* hold = transform_Hold ? transform_Hold : &transform();

  // A swab needs no ray to be placed, as its track gives the position: applying starts at the
  // start end, removing starts at the far end and comes back.
  if (toolType == ToolType::QTip) {
    if (phase == GamePhase::Apply_QTips) {
      flipQTip = false;
      if (transform_QTipStart) hold->SetPosition(transform_QTipStart->position());
    } else {
      flipQTip = true;
      if (transform_QTipEnd) hold->SetPosition(transform_QTipEnd->position());
      // On the way off, the hairs hang from the part that moves. They are reparented and each
      // strand is bound to the same carrier, so the pull reaches them as the swab travels.
      if (bind_QTip) {
        engine::Transform* carrier = transform_Tool ? transform_Tool : &transform();
        bind_QTip->transform().SetParent(carrier, true);
        for (HairStrand* strand : bind_QTip->GetComponentsInChildren<HairStrand>()) strand->BindToTransform(carrier);
      }
    }
    if (hideWhenInactive) hideWhenInactive->SetActive(true);
    return;
  }

  engine::Transform* body = transform_Tool ? transform_Tool : &transform();
  engine::Vec3 origin = hold->position();
  const engine::Vec3 direction = -body->up();
  if (phase == GamePhase::Remove_Wax && client && client->Core()) {
    // The strip is lifted at one end: the vertex farthest left (or right), the first of equals.
    const auto& data = client->Core()->meshData;
    int chosen = -1;
    // Starting from the opposite infinity lets the first vertex with a finite x win. For x values
    // of -2, 0.5 and 3 the left end picks -2 and the right end picks 3.
    float best = positionAtRightExtreme ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < data.size(); ++i) {
      const float x = data[i].worldVertex.x;
      if (positionAtRightExtreme ? x > best : x < best) {
        best = x;
        chosen = static_cast<int>(i);
      }
    }
    // The ray starts 3 units above the chosen vertex so that it comes down onto the surface from
    // outside. Without any vertices the origin stays at the hold's position.
    if (chosen >= 0) origin = data[static_cast<size_t>(chosen)].worldVertex + glm::normalize(body->up()) * 3.0f;
  }
  PlaceOnBody(origin, direction);
  if (phase == GamePhase::Remove_Wax) {
    peel = true;
    peelHeight = 0.0f;
  }
}

// On a hit, the hold moves first and peelStart is taken from its new place, as the peel distance
// is measured from there. On a miss the position, the tilt and peelStart all keep their old
// values.
void Tool::PlaceOnBody(const engine::Vec3& origin, const engine::Vec3& direction) {
  engine::Transform* hold = transform_Hold ? transform_Hold : &transform();
  if (auto hit = engine::Physics().Raycast(engine::Ray(origin, direction))) {
    hold->SetPosition(hit->point);
    SetToolUp(hit->normal);
    peelStart = hold->position();
  } else {
    engine::log::Error("NOTHING HIT FOR TOOL PLACEMENT " + gameObject().name + " for ray: " + Format(origin) +
                       " normal: " + Format(direction));
  }
}

void Tool::DisableTool() {
  disabled = true;
  if (toolType == ToolType::QTip) {
    // After the applying pass the swab stays visible, since the removing pass still has to pull it
    // off; it is hidden only once that pass is over.
    if (flipQTip) ShowTool(false);
    if (hideWhenInactive) hideWhenInactive->SetActive(false);
  } else {
    ShowTool(false);
  }
}

void Tool::Update() {
  if (disabled || !working_) return;
  if (toolType == ToolType::QTip) UpdateQTip();
  else UpdateWax();
}

// Reads the drag along one screen axis: its sign picks the track end to move towards and its size
// sets the step. The arrival tests run even without a touch, so they also catch a swab that is
// already at its goal.
void Tool::UpdateQTip() {
  const engine::Input& input = engine::GetInput();
  engine::Transform* hold = transform_Hold ? transform_Hold : &transform();
  if (input.GetPointerDown()) {
    lastPos = input.pointerPosition();
    if (!firstInput) {
      firstInput = true;
      if (WaxManager* manager = WaxManager::Instance()) manager->HandleFirstInput();
    }
  }
  if (input.GetPointer() && transform_QTipStart && transform_QTipEnd) {
    const engine::Vec2 now = input.pointerPosition();
    float m = flipAxis ? now.x - lastPos.x : now.y - lastPos.y;
    if (flipAxis && leftRight) m = -m;
    lastPos = now;
    const float screenHeight = std::max(1.0f, input.screenSize().y);
    // Dividing by the screen height makes the same share of the screen count the same at any
    // resolution: 50 pixels on a height of 1000 give 0.05 times the gain. The height is used for
    // sideways drags too.
    const float step = std::abs(m) / screenHeight * (flipQTip ? QTIP_REMOVE_GAIN : QTIP_APPLY_GAIN);
    const engine::Vec3 towards = m > 0.0f ? transform_QTipEnd->position() : transform_QTipStart->position();
    const engine::Vec3 from = hold->position();
    hold->SetPosition(MoveTowards(from, towards, step));
    Roll(from, hold->position());
    if (step > 0.0f) {
      if (WaxSounds* sounds = WaxSounds::Instance()) sounds->Play(flipQTip ? WaxSound::Peel : WaxSound::Spread);
    }
  }
  if (!transform_QTipStart || !transform_QTipEnd) return;
  if (!flipQTip) {
    if (glm::distance(hold->position(), transform_QTipEnd->position()) <= 0.1f) StartRoutine(Finish());
    return;
  }
  if (glm::distance(hold->position(), transform_QTipStart->position()) <= 1.0f) {
    // Both flags go down before the tween starts; otherwise the next frame would find the swab
    // still near the end and send it off again.
    working_ = false;
    disabled = true;
    const engine::Vec3 away = transform_QTipStart->position() - transform_QTipEnd->position();
    const float len = glm::length(away);
    const engine::Vec3 dir = len > 0.0f ? away / len : engine::Vec3(0.0f);
    // The tween may outlive the tool, so the callback holds a Ref and does nothing if the tool is
    // gone by then.
    engine::Ref<Tool> self(this);
    engine::Tweens().Move(hold, hold->position() + dir * 30.0f, 2.0f).OnComplete([self] {
      if (Tool* tool = self.Get()) tool->StartRoutine(tool->Finish());
    });
  }
}

// Turns the swab as if it rolled without slipping: the angle in radians is the distance along the
// track divided by the radius. Moving 0.5 at a radius of 0.25 turns it by 2 radians, about 115
// degrees, and moving back turns it the other way.
void Tool::Roll(const engine::Vec3& from, const engine::Vec3& to) {
  if (!transform_Roll || !transform_QTipStart || !transform_QTipEnd || !(rollRadius > 0.0f)) return;
  const engine::Vec3 track = transform_QTipEnd->position() - transform_QTipStart->position();
  const float length = glm::length(track);
  if (!(length > 0.0f)) return;
  const float along = glm::dot(to - from, track / length);
  if (along == 0.0f) return;
  transform_Roll->SetLocalRotation(transform_Roll->localRotation() *
                                   glm::angleAxis(along / rollRadius, engine::Vec3(1, 0, 0)));
}

engine::Routine Tool::Finish() {
  finishing_ = true;
  // Disabling comes before the wait so that Update stops handling the swab while the finger is
  // still down. The game moves on only after the finger lifts, so the touch that ended this step
  // is not still held when the next one begins.
  disabled = true;
  co_await engine::WaitUntil([] { return !engine::GetInput().GetPointer(); });
  finishing_ = false;
  if (flipQTip && bind_QTip) {
    int snapped = 0, total = 0;
    for (HairStrand* strand : bind_QTip->GetComponentsInChildren<HairStrand>()) {
      ++total;
      if (strand->snapped()) ++snapped;
    }
    engine::log::Info("Pulled the swab " + gameObject().name + " off: " + std::to_string(snapped) + " of " +
                      std::to_string(total) + " hairs snapped");
  }
  if (WaxManager* manager = WaxManager::Instance()) manager->ProgressState();
}

void Tool::UpdateWax() {
  const engine::Input& input = engine::GetInput();
  engine::Transform* hold = transform_Hold ? transform_Hold : &transform();
  engine::Transform* body = transform_Tool ? transform_Tool : &transform();
  engine::Camera* camera = engine::Camera::main();
  if (input.GetPointerDown()) {
    const engine::Vec3 screen = camera ? camera->WorldToScreenPoint(hold->position()) : engine::Vec3(0.0f);
    // The spatula sits under the finger, wherever it touches; the peeler keeps the grip the finger
    // took on it.
    inputOffset = toolType == ToolType::Wax_Spread ? engine::Vec2(0.0f) : input.pointerPosition() - engine::Vec2(screen);
    // Each press measures its pull from where the hold is now, while peelHeight carries over from
    // one press to the next.
    peelStart = hold->position();
    if (WaxManager* manager = WaxManager::Instance()) manager->HandleFirstInput();
  }
  if (!input.GetPointer()) {
    // Ends the stroke, so the next touch does not drag wax from the old point to the new one.
    if (SpreadClient* c = client.Get()) c->EndInput();
    return;
  }
  const engine::Vec2 p = input.pointerPosition() - inputOffset;
  if (camera) {
    if (auto hit = engine::Physics().Raycast(camera->ScreenPointToRay(p))) {
      hold->SetPosition(hit->point);
      SetToolUp(hit->normal);
    }
  }
  if (peel) {
    peelHeight += heightPerStep_Peel * engine::GetTime().deltaTime;
    // A ray hit has just put the hold back on the surface, which is why the whole height gathered
    // so far is added and not just this frame's share. At a rate of 2 per second the hold is 1
    // unit up after half a second.
    hold->SetPosition(hold->position() + body->up() * peelHeight);
  }
  if (!peel) {
    if (SpreadClient* c = client.Get()) {
      // Copied first because HandleRaycastInput overwrites currentPos; the difference tells
      // whether the finger really moved enough to be heard.
      const engine::Vec3 before = c->currentPos;
      c->HandleRaycastInput(p);
      if (c->init && glm::distance(before, c->currentPos) > 0.05f) {
        if (WaxSounds* sounds = WaxSounds::Instance()) sounds->Play(WaxSound::Spread);
      }
    }
    return;
  }
  if (client && glm::distance(hold->position(), peelStart) > 0.05f) {
    if (WaxSounds* sounds = WaxSounds::Instance()) sounds->Play(WaxSound::Peel);
  }
  // The lift counts towards this distance as well as the drag over the body.
  if (glm::distance(hold->position(), peelStart) > PEEL_DISTANCE) PeelAway();
}

void Tool::PeelAway() {
  working_ = false;
  engine::Transform* hold = transform_Hold ? transform_Hold : &transform();
  engine::Transform* body = transform_Tool ? transform_Tool : &transform();
  SpreadClient* wax = client.Get();
  if (wax) {
    // The follow routine must end before the wax object is moved as a whole, or it would keep
    // pulling the vertices towards the hold and work against the tween below.
    wax->StopBind();
    wax->StopAllRoutines();
  }
  const engine::Vec3 pulled = hold->position() - peelStart;
  const engine::Vec3 d = glm::length(pulled) > 0.0f ? glm::normalize(pulled) : body->up();
  engine::Ref<Tool> self(this);
  engine::Tweens().Move(hold, hold->position() + d * 50.0f, 1.0f).OnComplete([self] {
    if (Tool* tool = self.Get()) tool->FinishPeel();
  });
  if (wax) {
    // Adding the body's up tilts the flight away from the skin: a pull of (3, 0, 0) with up (0, 1,
    // 0) flies along roughly (0.95, 0.32, 0). Should the two cancel out, the tool's own direction
    // is used.
    const engine::Vec3 lift = pulled + body->up();
    const engine::Vec3 away = glm::length(lift) > 0.0f ? glm::normalize(lift) : d;
    engine::Tweens().Move(&wax->transform(), wax->transform().position() + away * 50.0f, 1.0f);
  }
}

// Runs when the tool's flight ends. It destroys the hairs tied to the wax and then the wax itself;
// hairs that were never tied are not touched, and tied ones already gone are left out of the
// tally.
void Tool::FinishPeel() {
  SpreadClient* wax = client.Get();
  if (wax) {
    int snapped = 0;
    int total = 0;
    for (const engine::Ref<HairStrand>& strand : wax->boundStrands) {
      if (HairStrand* s = strand.Get()) {
        ++total;
        if (s->snapped()) ++snapped;
        s->StopAllRoutines();
        engine::GameObject::Destroy(&s->gameObject());
      }
    }
    engine::log::Info("Pulled the wax " + wax->gameObject().name + " off: " + std::to_string(snapped) + " of " +
                      std::to_string(total) + " hairs snapped");
    engine::GameObject::Destroy(&wax->gameObject());
  }
  // The reference is dropped before the manager moves on, so the next step does not start with the
  // destroyed patch. The manager is told even if the wax had already gone, so the game cannot
  // stall here.
  client.Reset();
  if (WaxManager* manager = WaxManager::Instance()) manager->ProgressState();
}

}  // namespace facet
