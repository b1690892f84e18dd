/*
 * Plays whole levels by doing at most one small action a frame. Update first handles what is
 * pending (the idle limit, a tap's release, a key's release, a scene change, overlays), then hands
 * over to the step for the game's current state. Those steps share one finger, one frame wait and
 * the counters that Update resets on a new state, section or scene. Real advances call Progressed;
 * when none comes for too long, the run stops with a failure status.
 */
#include "game/autoplay/game_autoplay.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/flow/diamond_game_manager.h"
#include "game/gallery/diamond_completed_painting.h"
#include "game/gallery/diamond_finished_view.h"
#include "game/hud/diamond_button.h"
#include "game/hud/diamond_tool_selection.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/painting/diamond_tool.h"
#include "game/services/vexa.h"

namespace facet {
namespace {

using autoplay::ButtonPoint;
using autoplay::OnScreen;
using autoplay::ScreenPointOf;

int UnfinishedTiles(const DiamondSection& s) {
  int n = 0;
  for (DiamondTile* t : s.tiles)
    if (t && !t->finalized()) ++n;
  return n;
}

}  // namespace

// True means the frame is used up, either by a tap or by letting a video play on.
bool GameAutoplay::CloseOverlay() {
  DiamondUI* hud = DiamondUI::Instance();
  // A rewarded video is watched to its end ("Reward earned!") before it is closed.
  if (VexaManager* layer = VexaManager::Find()) {
    const auto overlays = layer->Overlays();
    if (!overlays.empty() && overlays.back().kind == VexaManager::OverlayKind::Rewarded && !overlays.back().rewardEarned) {
      // Counting this as progress keeps a long video from running into the idle limit.
      Progressed();
      return true;
    }
  }
  engine::Vec2 p;
  // The game's own HUD is left out, so a Close button there is not taken for an overlay's.
  if (!autoplay::FindButtonOnScreen("Close", hud ? &hud->gameObject() : nullptr, &p)) return false;
  engine::log::Info("Autoplay: closing an overlay");
  finger_.Tap(p);
  wait_.Start(15);
  return true;
}

// There is one player for the whole run. When it already exists it is returned as it is, and the
// arguments are ignored. It must survive scene loads to count levels across them; a level count
// below 1 becomes 1.
GameAutoplay* GameAutoplay::Ensure(int levels, bool powerUps) {
  if (auto* existing = engine::FindFirstObjectOfType<GameAutoplay>(true)) return existing;
  engine::GameObject* o = engine::GameObject::Create("Autoplay");
  engine::Runtime::Current()->scenes().DontDestroyOnLoad(o);
  auto* autoplay = o->AddComponent<GameAutoplay>();
  autoplay->levels = levels < 1 ? 1 : levels;
  autoplay->powerUps = powerUps;
  engine::log::Info("Autoplay: playing " + std::to_string(autoplay->levels) + " level(s)" +
                    (powerUps ? " with the power-ups" : ""));
  return autoplay;
}

// Restarts the idle time that Update compares with kGiveUpSeconds.
void GameAutoplay::Progressed() { idleSeconds_ = 0.0f; }

// The order matters: the idle check comes first, so that no wait or early return below can hide a
// stuck run, and the finger and key releases come before a new action.
void GameAutoplay::Update() {
  engine::Runtime* rt = engine::Runtime::Current();
  if (!rt || rt->QuitRequested()) return;
  idleSeconds_ += engine::GetTime().deltaTime;
  if (idleSeconds_ > kGiveUpSeconds) {
    engine::log::Error("Autoplay: no progress for " + std::to_string(static_cast<int>(kGiveUpSeconds)) +
                       " s, stopping the run");
    finger_.Release();
    rt->QuitWithStatus(kStuckExitStatus);
    return;
  }
  // The frame that lifts a tap does nothing else, so a new press cannot fall into it.
  if (finger_.Step()) return;
  // The second half of the back key pressed in PlayPowerUps, one frame later.
  if (backKeyDown_) {
    backKeyDown_ = false;
    engine::GetInput().InjectKey(engine::Key::Escape, false);
    return;
  }
  // Compares load counts and not scenes, so reloading the same scene is noticed too. The number of
  // finished levels is kept.
  if (sceneLoads_ != rt->scenes().LoadCount()) {
    // A new scene: everything seen before is gone.
    sceneLoads_ = rt->scenes().LoadCount();
    finger_.Release();
    lastState_ = -1;
    countedLevel_ = false;
    sectionsBegun_ = 0;
    target_.Reset();
    Progressed();
  }
  DiamondGameManager* game = DiamondGameManager::Instance();
  // Idle time still runs in a scene without these, so being stranded there ends the run as well.
  if (!game || !DiamondUI::Instance()) return;
  // Ads and prompts of the services layer come over the game: close them as a player would.
  if (!finger_.held() && engine::GetTime().frameCount % 10 == 0 && CloseOverlay()) {
    Progressed();
    return;
  }

  const int state = static_cast<int>(game->GetGameState());
  // Nothing held or planned in the old state may carry over: a drag from painting would otherwise
  // continue into the celebration. The remaining count of -1 makes Paint's first count register as
  // a change.
  if (state != lastState_) {
    finger_.Release();
    lastState_ = state;
    stateFrames_ = 0;
    tapsInState_ = 0;
    wait_.Clear();
    target_.Reset();
    framesSincePlacement_ = 0;
    remainingTiles_ = -1;
    // Peeling starts a section, so the once-per-section choices are open again. The number of
    // sections begun later decides which power-up is asked for.
    if (state == static_cast<int>(DiamondGameState::Peel_Section)) {
      pickedThisSection_ = false;
      placedThisSection_ = false;
      askedThisSection_ = false;
      tilesAtSectionStart_ = -1;
      askFrames_ = 0;
      ++sectionsBegun_;
    }
    Progressed();
  }
  // Counts waiting frames too, so the settle time runs on during a wait.
  ++stateFrames_;
  if (wait_.Pending()) return;
  switch (game->GetGameState()) {
    case DiamondGameState::Select_Section: SelectSection(); break;
    case DiamondGameState::Paint_Section: Paint(); break;
    case DiamondGameState::Celebration: Celebrate(); break;
    case DiamondGameState::Peel_Section:
    case DiamondGameState::None: break;
  }
}

// Runs again after each wait for as long as the state lasts, so a tap that did not take is
// followed by another on the next section.
void GameAutoplay::SelectSection() {
  DiamondGameManager* game = DiamondGameManager::Instance();
  DiamondTexture* canvas = game->Texture();
  if (stateFrames_ < kSettleFrames || game->LockForAd() || !canvas || canvas->IsCompleted()) return;
  // The section that pulses first, then the other covered ones in turn should a tap not take.
  std::vector<DiamondSection*> covered;
  if (DiamondSection* first = canvas->GetFirstSection()) covered.push_back(first);
  for (DiamondSection* s : canvas->sections)
    if (s && s->IsCovered() && s != covered.front()) covered.push_back(s);
  if (covered.empty()) return;
  // With three covered sections, taps 0, 1, 2 and 3 go to entries 0, 1, 2 and 0 again.
  DiamondSection* pick = covered[static_cast<size_t>(tapsInState_) % covered.size()];
  engine::Vec2 p;
  // A section out of view costs no try; the same one is looked at again next frame.
  if (!ScreenPointOf(pick->transform().position(), &p) || !OnScreen(p)) return;
  engine::log::Info("Autoplay: tapping section " + std::to_string(pick->sectionID));
  finger_.Tap(p);
  ++tapsInState_;
  wait_.Start(30);
}

// Taps the colour with the most tiles left in the section. With counts of 12, 30 and 30 the first
// 30 wins, and a colour with none left is never chosen. `preferOther` passes over the current
// colour. False when no such button can be tapped.
bool GameAutoplay::PickColor(bool preferOther) {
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
  // The loop's points were local to it, so the winner's is worked out again.
  if (!best || !ButtonPoint(best->button.Get(), &p)) return false;
  engine::log::Info("Autoplay: choosing colour " + DiamondTile::GetCharFromColor(best->GetColor()));
  finger_.Tap(p);
  wait_.Start(8);
  return true;
}

// Picks the unfinished tile nearest to `from` in screen pixels, which is the distance the drag has
// to cover. Null when the current colour has no tile left in view of the camera.
DiamondTile* GameAutoplay::NextTarget(engine::Vec2 from) const {
  DiamondUI* hud = DiamondUI::Instance();
  DiamondTexture* canvas = DiamondGameManager::Instance()->Texture();
  DiamondSection* section = canvas ? canvas->GetCurrentSection() : nullptr;
  if (!section) return nullptr;
  // The rainbow diamond paints every colour.
  DiamondTool* tool = DiamondGameManager::Instance()->Tool();
  const bool anyColour = tool && tool->CurrentMode() == DiamondToolMode::RV_Rainbow;
  DiamondTile* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (DiamondTile* t : section->tiles) {
    if (!t || t->finalized() || (!anyColour && t->color != hud->CurrentColor())) continue;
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

// One frame of painting: note progress, give the power-ups their turn, then keep a drag going that
// brings the tool to the target tile. While the section, tool or settle time is missing, or an ad
// holds the game, the finger is lifted.
void GameAutoplay::Paint() {
  DiamondGameManager* game = DiamondGameManager::Instance();
  DiamondTexture* canvas = game->Texture();
  DiamondSection* section = canvas ? canvas->GetCurrentSection() : nullptr;
  DiamondTool* tool = game->Tool();
  if (!section || !tool || stateFrames_ < kSettleFrames || game->LockForAd()) {
    finger_.Release();
    return;
  }
  const int remaining = UnfinishedTiles(*section);
  // A changed count is the sign that the stroke works, so it restarts both the stuck counter and
  // the idle time.
  if (remaining != remainingTiles_) {
    remainingTiles_ = remaining;
    framesSincePlacement_ = 0;
    Progressed();
  }
  if (remaining == 0) {
    finger_.Release();
    return;
  }
  // Taken once per section, as the base for counting the tiles placed since.
  if (tilesAtSectionStart_ < 0) tilesAtSectionStart_ = remaining;
  // The first placement of a section: the painting's progress now holds it.
  if (!placedThisSection_ && remaining < tilesAtSectionStart_) {
    placedThisSection_ = true;
    engine::log::Info("Autoplay: first tile placed in section " + std::to_string(section->sectionID));
  }
  // A player paints a few tiles first, then lifts the finger to try the power-up.
  if (powerUps && !askedThisSection_ && tilesAtSectionStart_ - remaining >= kStrokesBeforePowerUp) {
    if (++askFrames_ > kAskFrames || !DiamondUI::Instance()->CanStartPowerUp()) {
      // Its button never came within reach: paint on without it.
      askedThisSection_ = true;
    } else {
      // PlayPowerUps asks only with a free finger, so the drag is let go while the request is
      // pending.
      finger_.Release();
    }
  }
  // True means a power-up used this frame, and no drag may start in it.
  if (PlayPowerUps()) return;
  // Once per section choose a colour by hand, as a player would at the start.
  if (!pickedThisSection_ && !finger_.held()) {
    pickedThisSection_ = true;
    // When no other colour can be tapped, painting goes on with the current one.
    if (PickColor(true)) return;
  }
  engine::Vec2 hold;
  const engine::Transform* holdNode = tool->transform_Hold.Get();
  // The drag is measured from the tool's hold point and not from the finger, because the tool is
  // what must reach the tile.
  if (!ScreenPointOf(holdNode ? holdNode->position() : tool->transform().position(), &hold)) return;

  DiamondTile* target = target_.Get();
  const bool anyColour = tool->CurrentMode() == DiamondToolMode::RV_Rainbow;
  // The target is kept until it is finished or no longer fits the colour, so the drag does not
  // swing between tiles at similar distances.
  if (!target || target->finalized() || (!anyColour && target->color != DiamondUI::Instance()->CurrentColor())) {
    target = NextTarget(hold);
    target_ = target;
  }
  if (!target) {
    // Nothing left in the selected colour here: pick one that has tiles left.
    finger_.Release();
    // No colour can be tapped at the moment, so look again ten frames later.
    if (!PickColor(false)) wait_.Start(10);
    return;
  }
  engine::Vec2 goal;
  if (!ScreenPointOf(target->transform().position(), &goal)) return;

  if (!finger_.held()) {
    // Press where the finger touches the canvas, not the interface: at the target if free,
    // else at the nearest free point on a ring around it.
    engine::Vec2 press = goal;
    // Eight rings of eight points, 45 degrees apart, at 60, 120 and so on up to 480 pixels from
    // the goal. Ring 0 with k = 2 tries the point 60 pixels along y. The break leaves only the
    // inner loop; the outer condition then sees the free point and stops.
    for (int ring = 0; ring < 8 && (engine::Ui().IsPointerOverUi(press) || !OnScreen(press)); ++ring)
      for (int k = 0; k < 8; ++k) {
        const float a = k * glm::pi<float>() / 4.0f;
        press = goal + (ring + 1) * 60.0f * engine::Vec2(std::cos(a), std::sin(a));
        if (OnScreen(press) && !engine::Ui().IsPointerOverUi(press)) break;
      }
    // No free point was found, so the search is repeated next frame.
    if (engine::Ui().IsPointerOverUi(press) || !OnScreen(press)) return;
    finger_.Press(press);
    framesSincePlacement_ = 0;
    return;
  }
  // Counts held frames since the last placement or press. Lifting, pausing and choosing a new
  // target starts the stroke afresh.
  if (++framesSincePlacement_ > kStuckFrames) {
    // The drag stopped taking (a stroke swallowed the press, or the cursor left the canvas).
    finger_.Release();
    target_.Reset();
    wait_.Start(6);
    return;
  }
  // Tool and goal are measured again each frame, so an error in the assumed gain corrects itself
  // as the drag goes on.
  finger_.MoveTo(autoplay::DragStep(finger_.position(), hold, goal, kDragGain, kMaxDragStep));
}

// Deals with what is already open (notice, offer, bomb) before asking for something new. Those
// three are handled even when powerUps is off, since they would block painting. True means the
// frame is taken and Paint must stop there.
bool GameAutoplay::PlayPowerUps() {
  DiamondUI* hud = DiamondUI::Instance();
  engine::Vec2 p;
  // The "no video" notice: the back key closes it, and painting goes on.
  if (engine::GameObject* notice = hud->panel_NoVideoAd.Get(); notice && notice->activeInHierarchy()) {
    finger_.Release();
    engine::log::Info("Autoplay: no video ready; closing the notice with the back key");
    // Only the key press; Update releases it on the next frame.
    engine::GetInput().InjectKey(engine::Key::Escape, true);
    backKeyDown_ = true;
    wait_.Start(10);
    return true;
  }
  if (hud->PowerUpOfferShown()) {
    finger_.Release();
    // The scale shows that the panel has finished growing; until then the button is still moving.
    // Painting stays on hold meanwhile, and that wait does not count as progress.
    if (ButtonPoint(hud->button_WatchVideo.Get(), &p) && hud->panel_PowerUpOffer->transform().localScale().x > 0.99f) {
      engine::log::Info("Autoplay: watching the video");
      finger_.Tap(p);
      wait_.Start(15);
    }
    return true;
  }
  if (hud->BombMode()) {
    // Waiting for the detonate button, then for the blast to end.
    finger_.Release();
    engine::Button* bomb = hud->button_Bomb.Get();
    if (bomb && bomb->transform().localScale().x > 0.99f && ButtonPoint(bomb, &p)) {
      engine::log::Info("Autoplay: detonating the bomb");
      finger_.Tap(p);
      wait_.Start(15);
    }
    // Bomb mode counts as progress on each frame, so a long blast does not run into the idle
    // limit.
    Progressed();
    return true;
  }
  // Asking needs a free finger; Paint lifts it once enough tiles are placed.
  if (!powerUps || askedThisSection_ || finger_.held() || !hud->CanStartPowerUp()) return false;
  const DiamondSection* section = DiamondGameManager::Instance()->Texture()->GetCurrentSection();
  if (!section || tilesAtSectionStart_ - UnfinishedTiles(*section) < kStrokesBeforePowerUp) return false;
  return AskForPowerUp();
}

// The first section of a scene asks for the bomb, the second for the rainbow diamond, later ones
// for nothing. The section is marked as asked at the tap itself, so one that brings nothing is not
// repeated. True also covers frames spent on opening the tool bar.
bool GameAutoplay::AskForPowerUp() {
  DiamondUI* hud = DiamondUI::Instance();
  engine::Vec2 p;
  if (sectionsBegun_ == 2) {
    if (!ButtonPoint(hud->button_RainbowMode.Get(), &p)) return false;
    engine::log::Info("Autoplay: asking for the rainbow diamond");
    askedThisSection_ = true;
    finger_.Tap(p);
    wait_.Start(15);
    return true;
  }
  if (sectionsBegun_ == 1) {
    DiamondToolSelection* tools = hud->panel_ToolSelection.Get();
    if (!tools) return false;
    for (const engine::Ref<DiamondToolButton>& ref : hud->toolButtons) {
      DiamondToolButton* b = ref.Get();
      if (!b || b->toolMode != DiamondToolMode::RV_Bomb || !ButtonPoint(b->button_Select.Get(), &p)) continue;
      // Only once the tool bar has slid all the way in.
      if (!tools->visible() || !tools->hubTween().IsEmpty()) return true;
      engine::log::Info("Autoplay: asking for the bomb");
      askedThisSection_ = true;
      finger_.Tap(p);
      wait_.Start(15);
      return true;
    }
    // The bomb is on the tool bar: open it with its toggle.
    if (!tools->visible() && ButtonPoint(tools->button_Toggle.Get(), &p)) {
      engine::log::Info("Autoplay: opening the tool bar");
      finger_.Tap(p);
      wait_.Start(25);
      return true;
    }
  }
  // Nothing within reach this frame. Paint goes on and tries again until its frame limit for
  // asking is used up.
  return false;
}

// Called on each frame of the celebration that has no wait, so countedLevel_ makes the level count
// once; a scene load clears it.
void GameAutoplay::Celebrate() {
  if (!countedLevel_) {
    countedLevel_ = true;
    ++levelsFinished_;
    engine::log::Info("Autoplay: level finished (" + std::to_string(levelsFinished_) + " of " +
                      std::to_string(levels) + ")");
  }
  DiamondUI* hud = DiamondUI::Instance();
  engine::Button* next = hud->button_NextLevel.Get();
  // The next-level button at full size is the sign that the celebration has played out.
  if (!next || !next->gameObject().activeInHierarchy() || next->transform().localScale().x < 0.99f) return;
  // Comes before the check for the last level, so that the painting is viewed even when the run
  // ends here.
  if (ViewPainting()) return;
  if (levelsFinished_ >= levels) {
    engine::log::Info("Autoplay: done");
    engine::Runtime::Current()->Quit();
    return;
  }
  engine::Vec2 p;
  if (!ButtonPoint(next, &p)) return;
  engine::log::Info("Autoplay: next level");
  finger_.Tap(p);
  // Should the next level not load in this time, the button is tapped again.
  wait_.Start(60);
}

// A small state machine, advanced by one step per call: open the view, let the mosaic grow, turn
// it, close it. True keeps Celebrate waiting. Update does not reset viewStep_, so once Done it
// stays so for the levels that follow.
bool GameAutoplay::ViewPainting() {
  DiamondFinishedView* view = DiamondFinishedView::Instance();
  if (!view || viewStep_ == ViewStep::Done) return false;
  engine::Vec2 p;
  // Each tap, press and move counts as progress; waiting on a button that never comes does not.
  switch (viewStep_) {
    case ViewStep::NotYet:
      // Offered beside the next-level button only after a finished picture.
      if (!ButtonPoint(view->button_View.Get(), &p)) return false;
      engine::log::Info("Autoplay: viewing the painting");
      Progressed();
      finger_.Tap(p);
      viewStep_ = ViewStep::Growing;
      viewFrames_ = 0;
      wait_.Start(5);
      return true;
    case ViewStep::Growing: {
      const DiamondCompletedPainting* mosaic = view->Mosaic();
      // The view did not open or has gone, so give up on it and let the level end.
      if (!view->IsOpen() || !mosaic) {
        viewStep_ = ViewStep::Done;
        return false;
      }
      if (!mosaic->IsGrowing()) {
        engine::log::Info("Autoplay: the painting stands with " + std::to_string(mosaic->PlacedCount()) + " diamonds");
        viewStep_ = ViewStep::Turning;
        viewFrames_ = 0;
        return true;
      }
      // The growth is watched for kViewGrowFrames frames first. The counter then stays above the
      // limit, so Skip is tapped again if the first tap did not take.
      if (++viewFrames_ > kViewGrowFrames && ButtonPoint(view->button_Skip.Get(), &p)) {
        engine::log::Info("Autoplay: skipping the growth at " + std::to_string(mosaic->PlacedCount()) + " of " +
                          std::to_string(mosaic->TotalCount()) + " diamonds");
        Progressed();
        finger_.Tap(p);
        wait_.Start(5);
      }
      return true;
    }
    case ViewStep::Turning: {
      if (!finger_.held()) {
        // A press on the painting, where no button is, a little left of the middle.
        const engine::Vec2 size = engine::GetInput().screenSize();
        // Searches downwards or upwards along one column, as the y axis runs: for a height of
        // 1000, from 500 to 780 in steps of 20.
        for (float y = size.y * 0.5f; y < size.y * 0.8f; y += 20.0f) {
          const engine::Vec2 at(size.x * 0.4f, y);
          if (engine::Ui().IsPointerOverUi(at)) continue;
          Progressed();
          finger_.Press(at);
          return true;
        }
        viewStep_ = ViewStep::Closing;  // nowhere to hold it: no turn
        return true;
      }
      // The counter was zeroed on entering this step, so the finger makes exactly kTurnFrames
      // moves of kTurnStep pixels each.
      if (++viewFrames_ <= kTurnFrames) {
        Progressed();
        finger_.MoveTo(finger_.position() + engine::Vec2(kTurnStep, 0.0f));
        return true;
      }
      finger_.Release();
      engine::log::Info("Autoplay: turned the painting by " + std::to_string(static_cast<int>(std::lround(view->turn().x))) +
                        " degrees");
      viewStep_ = ViewStep::Closing;
      wait_.Start(15);
      return true;
    }
    case ViewStep::Closing:
      // Stays in this step until the view reports itself closed, tapping Done again after each
      // wait if needed.
      if (view->IsOpen()) {
        if (ButtonPoint(view->button_Done.Get(), &p)) {
          engine::log::Info("Autoplay: done viewing the painting");
          Progressed();
          finger_.Tap(p);
          wait_.Start(30);  // the canvas and the level's end come back
        }
        return true;
      }
      // Returning false lets Celebrate go on to the next level or the end in this same frame.
      viewStep_ = ViewStep::Done;
      return false;
    case ViewStep::Done: break;
  }
  return false;
}

}  // namespace facet
