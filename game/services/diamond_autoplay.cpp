/*
 * Plays the game by itself through injected pointer input and quits once the wanted number of
 * levels is finished. Update runs the show: it deals first with a pending tap release, a new
 * scene, an overlay or a state change, then calls the step for the current game state. The steps
 * read the live scene and act through Tap, Press and MoveTo, so pointer_ and held_ describe the
 * one finger they share. Wait pauses the steps after a tap, and Progressed resets the idle clock
 * that otherwise ends a stuck run.
 */
#include "game/services/diamond_autoplay.h"

#include <limits>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/flow/diamond_game_manager.h"
#include "game/hud/diamond_button.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/painting/diamond_camera.h"
#include "game/painting/diamond_tool.h"

namespace facet {
namespace {

/// The camera the tool and the taps see the canvas through.
engine::Camera* ViewCamera() {
  DiamondCamera* camera = DiamondCamera::Instance();
  if (camera && camera->camera_Raycast) return camera->camera_Raycast.Get();
  return engine::Camera::main();
}

// Answers false and leaves the output untouched when there is no camera or the point is not in
// front of it, since such a point has no usable screen position.
bool ScreenPointOf(const engine::Vec3& world, engine::Vec2* out) {
  engine::Camera* camera = ViewCamera();
  if (!camera) return false;
  const engine::Vec3 p = camera->WorldToScreenPoint(world);
  if (p.z <= 0.0f) return false;
  *out = engine::Vec2(p.x, p.y);
  return true;
}

// The far edges are excluded: on a screen 1080 wide, x = 1079.5 counts and x = 1080 does not.
bool OnScreen(engine::Vec2 p) {
  const engine::Vec2 size = engine::GetInput().screenSize();
  return p.x >= 0.0f && p.y >= 0.0f && p.x < size.x && p.y < size.y;
}

/// The centre of a button as the player sees it, when it can be tapped there.
bool ButtonPoint(const engine::Button* button, engine::Vec2* out) {
  if (!button || !button->gameObject().activeInHierarchy() || !button->IsInteractable()) return false;
  const auto* rect = button->gameObject().GetComponent<engine::RectTransform>();
  if (!rect) return false;
  const engine::Vec2 c = rect->screenRect().center();
  if (!OnScreen(c)) return false;
  // Only when the button itself is what a tap there hits (not hidden behind a panel or a mask).
  for (const engine::RaycastResult& hit : engine::Ui().RaycastAll(c)) {
    if (hit.gameObject == &button->gameObject() ||
        (hit.gameObject && hit.gameObject->transform().IsChildOf(&button->transform()))) {
      *out = c;
      return true;
    }
    // The first hit decides. Anything else in that place would take the tap instead of the button.
    return false;
  }
  return false;
}

int UnfinishedTiles(const DiamondSection& s) {
  int n = 0;
  for (DiamondTile* t : s.tiles)
    if (t && !t->finalized()) ++n;
  return n;
}

}  // namespace

// Taps at most one button per call. The HUD's own canvas is skipped, and a button qualifies only
// if its object is named exactly "Close", so an overlay whose button has another name stays open.
bool DiamondAutoplay::CloseOverlay() {
  DiamondUI* hud = DiamondUI::Instance();
  for (engine::Canvas* canvas : engine::Ui().Canvases()) {
    if (hud && &canvas->gameObject() == &hud->gameObject()) continue;
    for (engine::Button* b : canvas->gameObject().GetComponentsInChildren<engine::Button>(false)) {
      engine::Vec2 p;
      if (b->gameObject().name != "Close" || !ButtonPoint(b, &p)) continue;
      engine::log::Info("Autoplay: closing an overlay");
      Tap(p);
      Wait(15);
      return true;
    }
  }
  return false;
}

// An existing player is returned as it is, with `levels` ignored. A new one survives scene loads,
// which lets levelsFinished_ add up over several levels. Counts below 1 become 1.
DiamondAutoplay* DiamondAutoplay::Ensure(int levels) {
  if (auto* existing = engine::FindFirstObjectOfType<DiamondAutoplay>(true)) return existing;
  engine::GameObject* o = engine::GameObject::Create("Autoplay");
  engine::Runtime::Current()->scenes().DontDestroyOnLoad(o);
  auto* autoplay = o->AddComponent<DiamondAutoplay>();
  autoplay->levels = levels < 1 ? 1 : levels;
  engine::log::Info("Autoplay: playing " + std::to_string(autoplay->levels) + " level(s)");
  return autoplay;
}

void DiamondAutoplay::Press(engine::Vec2 p) {
  pointer_ = p;
  engine::GetInput().InjectPointerMove(p);
  engine::GetInput().InjectPointerDown(p);
  held_ = true;
}

void DiamondAutoplay::MoveTo(engine::Vec2 p) {
  pointer_ = p;
  engine::GetInput().InjectPointerMove(p);
}

// Lifts the finger where it was last moved to. Does nothing when no press is held, so callers may
// use it freely as a reset.
void DiamondAutoplay::Release() {
  if (!held_) return;
  engine::GetInput().InjectPointerUp(pointer_);
  held_ = false;
}

// Only the press happens here. The next Update sends the release and does nothing else, so the
// interface sees down and up in separate frames.
void DiamondAutoplay::Tap(engine::Vec2 p) {
  Press(p);
  releaseNext_ = true;
}

void DiamondAutoplay::Progressed() { idleSeconds_ = 0.0f; }

void DiamondAutoplay::Update() {
  engine::Runtime* rt = engine::Runtime::Current();
  if (!rt || rt->QuitRequested()) return;
  // The clock also runs while the game or HUD is absent, so a scene that never brings them up ends
  // the run too.
  idleSeconds_ += engine::GetTime().deltaTime;
  if (idleSeconds_ > kGiveUpSeconds) {
    engine::log::Error("Autoplay: no progress for " + std::to_string(static_cast<int>(kGiveUpSeconds)) +
                       " s, stopping the run");
    Release();
    rt->Quit();
    return;
  }
  if (releaseNext_) {
    releaseNext_ = false;
    Release();
    return;
  }
  if (sceneLoads_ != rt->scenes().LoadCount()) {
    // A new scene: everything seen before is gone.
    sceneLoads_ = rt->scenes().LoadCount();
    Release();
    // No real state is -1, so the state block below is sure to run and reset the per-state
    // counters, even if the new scene starts in the state the old one ended in.
    lastState_ = -1;
    countedLevel_ = false;
    target_.Reset();
    Progressed();
  }
  DiamondGameManager* game = DiamondGameManager::Instance();
  if (!game || !DiamondUI::Instance()) return;
  // Ads and prompts of the services layer come over the game: close them as a player would.
  if (!held_ && engine::GetTime().frameCount % 10 == 0 && CloseOverlay()) {
    Progressed();
    return;
  }

  const int state = static_cast<int>(game->GetGameState());
  if (state != lastState_) {
    Release();
    lastState_ = state;
    stateFrames_ = 0;
    tapsInState_ = 0;
    // A wait left over from the previous state is dropped, as it was meant for that state's tap.
    waitFrames_ = 0;
    target_.Reset();
    framesSincePlacement_ = 0;
    // A count of tiles is never negative, so the first pass of Paint always notes a change and
    // starts its stuck counter afresh.
    remainingTiles_ = -1;
    if (state == static_cast<int>(DiamondGameState::Peel_Section)) pickedThisSection_ = false;
    Progressed();
  }
  ++stateFrames_;
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  switch (game->GetGameState()) {
    case DiamondGameState::Select_Section: SelectSection(); break;
    case DiamondGameState::Paint_Section: Paint(); break;
    case DiamondGameState::Celebration: Celebrate(); break;
    case DiamondGameState::Peel_Section:
    case DiamondGameState::None: break;
  }
}

void DiamondAutoplay::SelectSection() {
  DiamondGameManager* game = DiamondGameManager::Instance();
  DiamondTexture* canvas = game->Texture();
  if (stateFrames_ < kSettleFrames || game->LockForAd() || !canvas || canvas->IsCompleted()) return;
  // The section that pulses first, then the other covered ones in turn should a tap not take.
  std::vector<DiamondSection*> covered;
  if (DiamondSection* first = canvas->GetFirstSection()) covered.push_back(first);
  for (DiamondSection* s : canvas->sections)
    if (s && s->IsCovered() && s != covered.front()) covered.push_back(s);
  if (covered.empty()) return;
  // Each tap sent moves on to the next candidate: with three covered sections the picks are 0, 1,
  // 2, then 0 again.
  DiamondSection* pick = covered[static_cast<size_t>(tapsInState_) % covered.size()];
  engine::Vec2 p;
  if (!ScreenPointOf(pick->transform().position(), &p) || !OnScreen(p)) return;
  engine::log::Info("Autoplay: tapping section " + std::to_string(pick->sectionID));
  Tap(p);
  ++tapsInState_;
  Wait(30);
}

// Taps the button of the colour with the most tiles left in the current section. The count must
// exceed the best so far, starting from 0, so used-up colours are never chosen and a tie keeps the
// earlier button: of 12, 30 and 30 the second wins. With preferOther the current colour is left
// out. False means nothing was tapped.
bool DiamondAutoplay::PickColor(bool preferOther) {
  DiamondUI* hud = DiamondUI::Instance();
  DiamondTexture* canvas = DiamondGameManager::Instance()->Texture();
  DiamondSection* section = canvas ? canvas->GetCurrentSection() : nullptr;
  if (!section) return false;
  DiamondButton* best = nullptr;
  int bestLeft = 0;
  for (const auto& [color, ref] : hud->buttons()) {
    DiamondButton* b = ref.Get();
    if (!b || !b->gameObject().activeInHierarchy() || b->IsCompleted()) continue;
    if (preferOther && color == hud->CurrentColor()) continue;
    const int left = section->GetColorCount(color);
    engine::Vec2 p;
    if (left > bestLeft && ButtonPoint(b->button.Get(), &p)) {
      best = b;
      bestLeft = left;
    }
  }
  engine::Vec2 p;
  if (!best || !ButtonPoint(best->button.Get(), &p)) return false;
  engine::log::Info("Autoplay: choosing colour " + DiamondTile::GetCharFromColor(best->GetColor()));
  Tap(p);
  Wait(8);
  return true;
}

// Picks the unfinished tile of the selected colour nearest to `from`, measured in screen pixels
// because the drag works in them. Null when none is left.
DiamondTile* DiamondAutoplay::NextTarget(engine::Vec2 from) const {
  DiamondUI* hud = DiamondUI::Instance();
  DiamondTexture* canvas = DiamondGameManager::Instance()->Texture();
  DiamondSection* section = canvas ? canvas->GetCurrentSection() : nullptr;
  if (!section) return nullptr;
  DiamondTile* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (DiamondTile* t : section->tiles) {
    if (!t || t->finalized() || t->color != hud->CurrentColor()) continue;
    engine::Vec2 p;
    if (!ScreenPointOf(t->transform().position(), &p)) continue;
    const float d = glm::length(p - from);
    if (d < bestDistance) {
      bestDistance = d;
      best = t;
    }
  }
  return best;
}

void DiamondAutoplay::Paint() {
  DiamondGameManager* game = DiamondGameManager::Instance();
  DiamondTexture* canvas = game->Texture();
  DiamondSection* section = canvas ? canvas->GetCurrentSection() : nullptr;
  DiamondTool* tool = game->Tool();
  if (!section || !tool || stateFrames_ < kSettleFrames || game->LockForAd()) {
    Release();
    return;
  }
  // Fewer tiles left is the proof that the drag works. It clears both the stuck counter and the
  // idle clock.
  const int remaining = UnfinishedTiles(*section);
  if (remaining != remainingTiles_) {
    remainingTiles_ = remaining;
    framesSincePlacement_ = 0;
    Progressed();
  }
  if (remaining == 0) {
    Release();
    return;
  }
  // Once per section choose a colour by hand, as a player would at the start.
  if (!pickedThisSection_ && !held_) {
    // Marked before the attempt, so a failed pick is not repeated and painting goes on in the
    // current colour. The mark is cleared on entering Peel_Section.
    pickedThisSection_ = true;
    if (PickColor(true)) return;
  }
  engine::Vec2 hold;
  const engine::Transform* holdNode = tool->transform_Hold.Get();
  // What has to reach the tile is the tool's holding point, not the finger, so distances are taken
  // from here.
  if (!ScreenPointOf(holdNode ? holdNode->position() : tool->transform().position(), &hold)) return;

  DiamondTile* target = target_.Get();
  // A target is kept until it is finished or the colour changes. Choosing anew each frame could
  // make the tool waver between two tiles at similar distances.
  if (!target || target->finalized() || target->color != DiamondUI::Instance()->CurrentColor()) {
    target = NextTarget(hold);
    target_ = target;
  }
  if (!target) {
    // Nothing left in the selected colour here: pick one that has tiles left.
    Release();
    // Without a tappable colour, waits ten frames before looking again.
    if (!PickColor(false)) Wait(10);
    return;
  }
  engine::Vec2 goal;
  if (!ScreenPointOf(target->transform().position(), &goal)) return;

  if (!held_) {
    // Press where the finger touches the canvas, not the interface: at the target if free,
    // else at the nearest free point on a ring around it.
    engine::Vec2 press = goal;
    for (int ring = 0; ring < 8 && (engine::Ui().IsPointerOverUi(press) || !OnScreen(press)); ++ring)
      for (int k = 0; k < 8; ++k) {
        // Eight directions 45 degrees apart on rings of 60, 120 and so on up to 480 pixels. The
        // inner break leaves a ring at its first free point, and the outer condition then ends the
        // search.
        const float a = k * glm::pi<float>() / 4.0f;
        press = goal + (ring + 1) * 60.0f * engine::Vec2(std::cos(a), std::sin(a));
        if (OnScreen(press) && !engine::Ui().IsPointerOverUi(press)) break;
      }
    if (engine::Ui().IsPointerOverUi(press) || !OnScreen(press)) return;
    Press(press);
    framesSincePlacement_ = 0;
    return;
  }
  // Counts frames of dragging since the last press or change in the tile count. Past the limit the
  // finger is lifted and the target forgotten, so a later frame presses anew.
  if (++framesSincePlacement_ > kStuckFrames) {
    // The drag stopped taking (a stroke swallowed the press, or the cursor left the canvas).
    Release();
    target_.Reset();
    Wait(6);
    return;
  }
  // The finger moves by a share of the remaining distance, from where it is and not to the goal
  // itself. As the distance is measured again each frame, errors correct themselves. A longer step
  // is shortened but keeps its direction: at three times kMaxDragStep it is scaled by a third.
  engine::Vec2 step = (goal - hold) / kDragGain;
  const float length = glm::length(step);
  if (length > kMaxDragStep) step *= kMaxDragStep / length;
  MoveTo(pointer_ + step);
}

void DiamondAutoplay::Celebrate() {
  // This step runs again on each frame of the celebration, so the flag keeps a level from counting
  // twice. It is cleared by the next scene load.
  if (!countedLevel_) {
    countedLevel_ = true;
    ++levelsFinished_;
    engine::log::Info("Autoplay: level finished (" + std::to_string(levelsFinished_) + " of " +
                      std::to_string(levels) + ")");
  }
  DiamondUI* hud = DiamondUI::Instance();
  engine::Button* next = hud->button_NextLevel.Get();
  // The button must have grown to nearly full size before it is tapped or the run is ended.
  if (!next || !next->gameObject().activeInHierarchy() || next->transform().localScale().x < 0.99f) return;
  if (levelsFinished_ >= levels) {
    engine::log::Info("Autoplay: done");
    engine::Runtime::Current()->Quit();
    return;
  }
  engine::Vec2 p;
  if (!ButtonPoint(next, &p)) return;
  engine::log::Info("Autoplay: next level");
  Tap(p);
  Wait(60);
}

}  // namespace facet
