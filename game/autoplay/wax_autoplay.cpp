/*
 * Plays the wax scene from start to end with one injected finger, as a chain of routines that
 * Play() awaits one after another. Each phase loop notes the manager's current step, acts on that
 * step's tool, then waits until the manager has moved on. The routines share the finger, which one
 * routine may press and another move, and the flag done_. A timeout sets that flag and asks the
 * runtime to quit, but the routine that timed out returns normally, so the phase loops in Play()
 * test the flag themselves.
 */
#include "game/autoplay/wax_autoplay.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/selectable.h"
#include "game/wax/hair_strand.h"
#include "game/wax/spread_client.h"
#include "game/wax/spread_core.h"
#include "game/wax/tool.h"
#include "game/wax/wax_manager.h"
#include "game/wax/wax_ui.h"

namespace facet {
namespace {

// Null while there is no manager. The address doubles as the step's identity, which
// WaitForStepAfter() compares.
const GameSubPhaseMapping* CurrentStep() {
  WaxManager* m = WaxManager::Instance();
  return m ? m->currentPhase : nullptr;
}

// A missing manager reads as None, so a wait begun before the scene is up keeps polling instead of
// failing.
GamePhase CurrentPhase() {
  WaxManager* m = WaxManager::Instance();
  return m ? m->GetGameState() : GamePhase::None;
}

// Where the finger takes hold of the tool; a tool without a hold transform is gripped at its own
// origin.
engine::Vec3 HoldPoint(const Tool& tool) {
  return tool.transform_Hold ? tool.transform_Hold->position() : tool.transform().position();
}

}  // namespace

// Finds an earlier driver by searching the persistent objects, so no static pointer has to be kept
// in step with the object's life. Returns null when no runtime is current.
WaxAutoplay* WaxAutoplay::Ensure() {
  engine::Runtime* rt = engine::Runtime::Current();
  if (!rt) return nullptr;
  for (const auto& o : rt->scenes().PersistentScene().objects()) {
    if (auto* existing = o->GetComponent<WaxAutoplay>()) return existing;
  }
  engine::GameObject* object = engine::GameObject::Create("WaxAutoplay");
  rt->scenes().DontDestroyOnLoad(object);
  return object->AddComponent<WaxAutoplay>();
}

void WaxAutoplay::Start() { StartRoutine(Play()); }

// Does not unwind the routines that are awaiting the caller; they resume after it as if it had
// succeeded and must look at done_.
void WaxAutoplay::GiveUp(const char* what) {
  engine::log::Error(std::string("Wax autoplay: gave up ") + what);
  done_ = true;
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->Quit();
}

// Returning does not prove that the phase was reached: on a timeout it returns too, with done_
// set. The deadline counts from this call, so each wait gets the full allowance.
engine::Routine WaxAutoplay::WaitForPhase(GamePhase phase) {
  const double until = engine::GetTime().time + kGiveUpSeconds;
  while (CurrentPhase() != phase) {
    if (engine::GetTime().time > until) {
      GiveUp(("waiting for " + std::string(EnumName(phase))).c_str());
      co_return;
    }
    co_await engine::NextFrame();
  }
}

// The step is compared by address and never dereferenced, so it may be null or already gone. If
// the game moved on while the caller was still acting, this returns without waiting a frame.
engine::Routine WaxAutoplay::WaitForStepAfter(const void* step, GamePhase phase) {
  const double until = engine::GetTime().time + kGiveUpSeconds;
  while (CurrentStep() == step && CurrentPhase() == phase) {
    if (engine::GetTime().time > until) {
      GiveUp("waiting for the next step");
      co_return;
    }
    co_await engine::NextFrame();
  }
}

// Polls because the UI or a tappable point on the button may not exist yet. The tap is spread over
// two frames: Tap() first, Step() on the next.
engine::Routine WaxAutoplay::TapNext() {
  const double until = engine::GetTime().time + kGiveUpSeconds;
  engine::Vec2 point;
  for (;;) {
    WaxUI* ui = WaxUI::Instance();
    if (ui && autoplay::ButtonPoint(ui->button_Next, &point)) break;
    if (engine::GetTime().time > until) {
      GiveUp("looking for the Next button");
      co_return;
    }
    co_await engine::NextFrame();
  }
  finger_.Tap(point);
  co_await engine::NextFrame();
  finger_.Step();
}

// Expects the finger to be down already and leaves it down, so that Spread() can chain many drags
// into one touch. The goal is projected once, while the tool's hold point is projected anew each
// frame because the tool follows the finger. It ends within 3 pixels of the goal, after 240
// frames, or when the tool is gone, disabled or no longer working.
engine::Routine WaxAutoplay::DragTool(Tool* toolPointer, engine::Vec3 worldGoal, float pixelsPerFrame) {
  engine::Ref<Tool> tool(toolPointer);
  engine::Camera* camera = engine::Camera::main();
  if (!camera || !tool) co_return;
  engine::Vec2 goal;
  if (!autoplay::ScreenPointOf(worldGoal, &goal)) co_return;
  // The finger keeps the offset it pressed at from the tool: the tool moves as the finger does.
  for (int frame = 0; frame < 240 && tool && tool->working() && !tool->disabled; ++frame) {
    engine::Vec2 hold;
    if (!autoplay::ScreenPointOf(HoldPoint(*tool), &hold)) break;
    const engine::Vec2 towards = goal - hold;
    if (glm::length(towards) < 3.0f) break;
    finger_.MoveTo(autoplay::DragStep(finger_.position(), hold, goal, 1.0f, pixelsPerFrame));
    co_await engine::NextFrame();
  }
}

// Keeps one touch down through all the strokes. Coverage is tested only between rounds, so a round
// runs to its end even if the goal is met midway, and a patch already covered gets a press and
// release without strokes.
engine::Routine WaxAutoplay::Spread(SpreadClient* clientPointer, Tool* tool) {
  engine::Ref<SpreadClient> client(clientPointer);
  if (!client || !tool) co_return;
  const engine::Vec3 centre = client->transform().position();
  const engine::Vec3 right = glm::normalize(client->transform().right());
  const engine::Vec3 forward = glm::normalize(client->transform().forward());
  engine::Vec2 hold;
  if (!autoplay::ScreenPointOf(HoldPoint(*tool), &hold)) co_return;
  finger_.Press(hold);
  co_await engine::NextFrame();
  // Strokes from the middle outwards, each further round, then round the rim, until covered.
  const float reach[] = {3.2f, 4.4f, 5.2f};
  for (int round = 0; round < 6 && client && client->HairCoverage() < kCoverGoal; ++round) {
    // Rounds 0, 1 and 2 reach 3.2, 4.4 and 5.2; rounds 3 to 5 stay at 5.2.
    const float r = reach[std::min(round, 2)];
    for (int k = 0; k < 10 && client; ++k) {
      // Ten spokes lie 36 degrees apart, and each round turns them by 0.37 of that gap: round 1
      // starts at about 13.3 degrees, so its strokes fall between those of round 0.
      const float angle = 6.2831853f * (static_cast<float>(k) + 0.37f * static_cast<float>(round)) / 10.0f;
      // The strokes end on an ellipse, wider along the patch's right axis: in round 0, 3.68 units
      // that way and 2.4 along forward.
      const engine::Vec3 out = right * std::cos(angle) * r * 1.15f + forward * std::sin(angle) * r * 0.75f;
      co_await DragTool(tool, centre, kMaxDragStep);
      co_await DragTool(tool, centre + out, kMaxDragStep * 0.7f);
    }
    // Runs to 16 inclusive so that the last point equals the first and the ring closes.
    for (int k = 0; k <= 16 && client; ++k) {
      const float angle = 6.2831853f * static_cast<float>(k) / 16.0f;
      const engine::Vec3 rim = right * std::cos(angle) * r * 1.0f + forward * std::sin(angle) * r * 0.65f;
      co_await DragTool(tool, centre + rim, kMaxDragStep * 0.7f);
    }
  }
  finger_.Release();
  co_await engine::NextFrame();
  if (client) {
    // Rounded to the nearest percent, so a coverage of 0.896, still short of the goal, is logged
    // as 90%.
    engine::log::Info("Wax autoplay: " + client->gameObject().name + " covers " +
                      std::to_string(static_cast<int>(client->HairCoverage() * 100.0f + 0.5f)) + "% of its hair, " +
                      std::to_string(client->Core()->GetBounds().Size().x) + " x " +
                      std::to_string(client->Core()->GetBounds().Size().z) + " units");
  }
}

// The sign of direction picks the way along screen y: Play() passes +1 to apply a swab and -1 to
// remove it. The finger moves by fixed steps without looking at where the tool went.
engine::Routine WaxAutoplay::RollSwab(Tool* toolPointer, float direction, float pixels) {
  engine::Ref<Tool> tool(toolPointer);
  if (!tool) co_return;
  engine::Vec2 hold;
  if (!autoplay::ScreenPointOf(HoldPoint(*tool), &hold)) co_return;
  finger_.Press(hold);
  co_await engine::NextFrame();
  // Steps are 13.2 pixels and the length is checked before each, so the travel can overshoot by
  // less than one step: 560 pixels take 43 moves, 567.6 in all.
  for (float moved = 0.0f; moved < pixels && tool && !tool->disabled; moved += kMaxDragStep * 0.6f) {
    finger_.MoveTo(finger_.position() + engine::Vec2(0.0f, direction * kMaxDragStep * 0.6f));
    co_await engine::NextFrame();
  }
  // Hold on a moment at the end, as a finger would, before letting go.
  co_await engine::WaitForSeconds(0.3f);
  finger_.Release();
  co_await engine::NextFrame();
}

// Has no goal point: it drags on until the tool stops working, and the cap of 400 frames ends a
// peel that never finishes.
engine::Routine WaxAutoplay::Peel(Tool* toolPointer) {
  engine::Ref<Tool> tool(toolPointer);
  if (!tool) co_return;
  engine::Vec2 hold;
  if (!autoplay::ScreenPointOf(HoldPoint(*tool), &hold)) co_return;
  finger_.Press(hold);
  co_await engine::NextFrame();
  // Across the strip and on, slowly, so the wax peels back from the tool's end.
  for (int frame = 0; frame < 400 && tool && tool->working(); ++frame) {
    finger_.MoveTo(finger_.position() + engine::Vec2(7.0f, 1.5f));
    co_await engine::NextFrame();
  }
  finger_.Release();
  co_await engine::NextFrame();
}

engine::Routine WaxAutoplay::Play() {
  co_await WaitForPhase(GamePhase::Intro);
  co_await engine::WaitForSeconds(kSettleSeconds);
  co_await TapNext();

  co_await WaitForPhase(GamePhase::Apply_Wax);
  while (!done_ && CurrentPhase() == GamePhase::Apply_Wax) {
    // Taken before any waiting or acting, so that WaitForStepAfter() below compares with the step
    // this pass worked on.
    const GameSubPhaseMapping* step = CurrentStep();
    co_await engine::WaitForSeconds(kSettleSeconds);
    // A step without a client gives null here, and Spread() then returns at once; Next is tapped
    // all the same.
    SpreadClient* wax = step ? step->client.Get() : nullptr;
    if (wax && wax->gameObject().name == leaveBare) {
      engine::log::Info("Wax autoplay: leaves " + leaveBare + " as it is");
    } else if (step) {
      co_await Spread(wax, step->tool.Get());
    }
    co_await engine::WaitForSeconds(0.4f);
    co_await TapNext();
    co_await WaitForStepAfter(step, GamePhase::Apply_Wax);
  }

  co_await WaitForPhase(GamePhase::Apply_QTips);
  // Unlike the wax phase, nothing taps Next here; the loop relies on the step changing once the
  // swab has been rolled.
  while (!done_ && CurrentPhase() == GamePhase::Apply_QTips) {
    const GameSubPhaseMapping* step = CurrentStep();
    co_await engine::WaitForSeconds(kSettleSeconds);
    if (step) co_await RollSwab(step->tool.Get(), 1.0f, 560.0f);
    co_await WaitForStepAfter(step, GamePhase::Apply_QTips);
  }

  co_await WaitForPhase(GamePhase::Remove_Wax);
  while (!done_ && CurrentPhase() == GamePhase::Remove_Wax) {
    const GameSubPhaseMapping* step = CurrentStep();
    co_await engine::WaitForSeconds(kSettleSeconds);
    if (step) co_await Peel(step->tool.Get());
    co_await WaitForStepAfter(step, GamePhase::Remove_Wax);
  }

  co_await WaitForPhase(GamePhase::Remove_QTips);
  while (!done_ && CurrentPhase() == GamePhase::Remove_QTips) {
    const GameSubPhaseMapping* step = CurrentStep();
    co_await engine::WaitForSeconds(kSettleSeconds);
    if (step) co_await RollSwab(step->tool.Get(), -1.0f, 260.0f);
    co_await WaitForStepAfter(step, GamePhase::Remove_QTips);
  }

  co_await WaitForPhase(GamePhase::Celebrate);
  // The wait above also returns on a timeout, and then no end card should be looked for.
  if (done_) co_return;
  // The celebration hands over to the end card by itself; Done leaves the game.
  const double until = engine::GetTime().time + kGiveUpSeconds;
  engine::Vec2 point;
  for (;;) {
    WaxUI* ui = WaxUI::Instance();
    if (ui && ui->endCardShown()) {
      co_await engine::WaitForSeconds(0.6f);  // the card pops in
      // The UI is fetched again because it may have gone during the wait. If the button has no
      // point yet, the loop tries again until the deadline.
      if ((ui = WaxUI::Instance()) && autoplay::ButtonPoint(ui->button_Done, &point)) break;
    }
    if (engine::GetTime().time > until) {
      GiveUp("looking for the end card's Done button");
      co_return;
    }
    co_await engine::NextFrame();
  }
  // The button acts in the frame the tap's release arrives, before this routine resumes in it:
  // the load of the scene that opened the game is asked for then, and the run stops at that
  // frame's end, with that scene loaded and before it moves on.
  finger_.Tap(point);
  co_await engine::NextFrame();
  finger_.Step();
  co_await engine::NextFrame();
  engine::log::Info("Wax autoplay: done");
  done_ = true;
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->Quit();
}

}  // namespace facet
