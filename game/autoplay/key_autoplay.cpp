/*
 * Plays levels with the keyboard alone, choosing at most one step each frame from what the game
 * shows. Update first lifts the last tap and sits out waits, then deals with overlays, the gallery
 * and the game's states in that order, so a later part acts only when nothing earlier claimed the
 * frame. Menus are worked by moving the focus ring and pressing Enter; painting is done by holding
 * Space and stepping the key cursor. The counters and the keys are reset whenever the scene or the
 * game's state changes.
 */
#include "game/autoplay/key_autoplay.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/selectable.h"
#include "game/flow/diamond_game_manager.h"
#include "game/gallery/diamond_level_select_button.h"
#include "game/gallery/diamond_level_select_ui.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/painting/diamond_tool.h"
#include "game/services/vexa.h"

namespace facet {
namespace {

using engine::Key;

int UnfinishedTiles(const DiamondSection& s) {
  int n = 0;
  for (DiamondTile* t : s.tiles)
    if (t && !t->finalized()) ++n;
  return n;
}

/// The unfinished tile of `color` in `section` nearest the key cursor's tile (in tile steps).
DiamondTile* NearestOfColour(const DiamondSection& section, const engine::Color& color, glm::ivec2 from) {
  DiamondTile* best = nullptr;
  int bestSteps = std::numeric_limits<int>::max();
  for (DiamondTile* t : section.tiles) {
    if (!t || t->finalized() || !(t->color == color)) continue;
    // Distance is counted in arrow taps: from (4, 4), a tile at (6, 4) is 2 away and one at (4, 1)
    // is 3. On a tie the earlier tile in the list wins.
    const int steps = std::abs(t->x() - from.x) + std::abs(t->y() - from.y);
    if (steps < bestSteps) {
      bestSteps = steps;
      best = t;
    }
  }
  return best;
}

}  // namespace

// When the object already exists, its level count stays as it was and the argument is ignored. A
// count below 1 becomes 1. A current runtime is needed, because the object is handed to its scenes
// to outlive scene changes.
KeyAutoplay* KeyAutoplay::Ensure(int levels) {
  if (auto* existing = engine::FindFirstObjectOfType<KeyAutoplay>(true)) return existing;
  engine::GameObject* o = engine::GameObject::Create("KeyAutoplay");
  engine::Runtime::Current()->scenes().DontDestroyOnLoad(o);
  auto* autoplay = o->AddComponent<KeyAutoplay>();
  autoplay->levels = levels < 1 ? 1 : levels;
  engine::log::Info("Autoplay: playing " + std::to_string(autoplay->levels) + " level(s) with the keys");
  return autoplay;
}

void KeyAutoplay::Update() {
  engine::Runtime* rt = engine::Runtime::Current();
  if (!rt || rt->QuitRequested()) return;
  idleSeconds_ += engine::GetTime().deltaTime;
  if (idleSeconds_ > kGiveUpSeconds) {
    engine::log::Error("Autoplay: no progress with the keys for " + std::to_string(static_cast<int>(kGiveUpSeconds)) +
                       " s, stopping the run");
    keys_.ReleaseAll();
    rt->QuitWithStatus(kStuckExitStatus);
    return;
  }
  // The frame that lifts a tap does nothing else and uses up no waiting frame. After a tap with a
  // wait of 30, the next action therefore comes on the 32nd frame.
  if (keys_.Step()) return;
  if (sceneLoads_ != rt->scenes().LoadCount()) {
    sceneLoads_ = rt->scenes().LoadCount();
    keys_.ReleaseAll();
    // No game state has this value, so the new scene's first state counts as a change even if it
    // equals the old scene's last one.
    lastState_ = -1;
    stateFrames_ = 0;
    countedLevel_ = false;
    Progressed();
  }
  ++stateFrames_;
  if (wait_.Pending()) return;
  // An ad or a prompt of the services layer over the game: the back key closes it.
  if (VexaManager* layer = VexaManager::Find(); layer && !layer->Overlays().empty()) {
    const auto overlays = layer->Overlays();
    // A rewarded video is left to play until the reward is earned; Escape before that would close
    // it too early. The wait still counts as progress.
    if (overlays.back().kind != VexaManager::OverlayKind::Rewarded || overlays.back().rewardEarned) {
      keys_.ReleaseAll();
      engine::log::Info("Autoplay: closing an overlay with the back key");
      keys_.Tap(Key::Escape);
      wait_.Start(15);
    }
    Progressed();
    return;
  }
  if (DiamondLevelSelectUI::Instance()) {
    Gallery();
    return;
  }
  DiamondGameManager* game = DiamondGameManager::Instance();
  if (!game || !DiamondUI::Instance()) return;
  const int state = static_cast<int>(game->GetGameState());
  if (state != lastState_) {
    keys_.ReleaseAll();
    lastState_ = state;
    stateFrames_ = 0;
    // A count of tiles is never negative, so the first look at the section registers as a change.
    remainingTiles_ = -1;
    Progressed();
  }
  // Letting go of the keys here also lifts Space, so nothing is painted while an ad holds the
  // game; Paint presses it again later.
  if (stateFrames_ < kSettleFrames || game->LockForAd()) {
    keys_.ReleaseAll();
    return;
  }
  switch (game->GetGameState()) {
    case DiamondGameState::Select_Section:
      engine::log::Info("Autoplay: choosing the offered section with Enter");
      // Enter is repeated after each wait until the state changes. It is not reported as progress,
      // so a section that never opens lets the idle time run on.
      keys_.Tap(Key::Enter);
      wait_.Start(30);
      break;
    case DiamondGameState::Paint_Section: Paint(); break;
    case DiamondGameState::Celebration: Celebrate(); break;
    case DiamondGameState::Peel_Section:
    case DiamondGameState::None: break;
  }
}

// Sends one key for each call, so callers repeat it over many frames until the ring arrives and
// Enter is pressed.
void KeyAutoplay::FocusAndPress(engine::Selectable& target) {
  const engine::Key arrow = autoplay::ArrowToward(target);
  if (arrow == Key::Unknown) {
    keys_.Tap(Key::Enter);
    focusBefore_.Reset();
    wait_.Start(30);
    return;
  }
  engine::Selectable* at = engine::Focus().focused();
  // The arrow towards it left the focus where it was: go round along the other axis.
  if (at && at == focusBefore_.Get()) otherAxis_ = !otherAxis_;
  focusBefore_ = at;
  Key tap = arrow;
  // The detour stays on after a move that worked, until the focus sticks again. If Right moved
  // nothing, Down is tapped; if Down moves nothing either, the next call returns to Right.
  if (otherAxis_) {
    const bool vertical = arrow == Key::Up || arrow == Key::Down;
    tap = vertical ? Key::Right : Key::Down;
  }
  keys_.Tap(tap);
  wait_.Start(2);
}

void KeyAutoplay::Gallery() {
  if (stateFrames_ < kSettleFrames) return;
  DiamondLevelSelectUI* screen = DiamondLevelSelectUI::Instance();
  DiamondLevelSelectButton* button = screen->highlightedButton();
  engine::Button* target = screen->button_Repaint ? screen->button_Repaint.Get() : nullptr;
  // The question about painting again goes first while it is showing; otherwise the highlighted
  // level is the target.
  if (!target || !target->gameObject().activeInHierarchy()) target = button ? button->button_Level.Get() : nullptr;
  if (!target) return;
  if (autoplay::ArrowToward(*target) == Key::Unknown)
    engine::log::Info("Autoplay: pressing Enter on level " + std::to_string(button ? button->levelIndex() : -1));
  FocusAndPress(*target);
  Progressed();
}

void KeyAutoplay::Paint() {
  DiamondGameManager* game = DiamondGameManager::Instance();
  DiamondUI* hud = DiamondUI::Instance();
  DiamondTexture* canvas = game->Texture();
  DiamondSection* section = canvas ? canvas->GetCurrentSection() : nullptr;
  DiamondTool* tool = game->Tool();
  if (!section || !tool) return;
  const int remaining = UnfinishedTiles(*section);
  // Only a change in this count is progress, so moving the cursor about without finishing a tile
  // does not count.
  if (remaining != remainingTiles_) {
    remainingTiles_ = remaining;
    Progressed();
  }
  if (remaining == 0) {
    keys_.ReleaseAll();
    return;
  }
  // Holding Space hands the cursor to the keys and paints whatever it stands on.
  keys_.Hold(Key::Space, true);
  // The cursor may not be active yet on the frame Space goes down; its tile is used only once it
  // is.
  if (!tool->keyCursorActive()) return;
  DiamondTile* target = NearestOfColour(*section, hud->CurrentColor(), tool->keyTile());
  // No target means that the current colour has no unfinished tile left in this section, although
  // other colours still do.
  if (!target) {
    engine::log::Info("Autoplay: the next colour with E");
    keys_.Tap(Key::E);
    wait_.Start(8);
    return;
  }
  // Target and offset are worked out afresh for each step, columns before rows: an offset of (2,
  // -1) gives Right, Right, Up if the target stays the same. With no wait set, a step goes out
  // every other frame.
  const glm::ivec2 d = glm::ivec2(target->x(), target->y()) - tool->keyTile();
  if (d == glm::ivec2(0)) return;  // on it: the held key paints it
  // Rows count from the picture's top: Up goes to a smaller row.
  if (d.x != 0)
    keys_.Tap(d.x > 0 ? Key::Right : Key::Left);
  else
    keys_.Tap(d.y > 0 ? Key::Down : Key::Up);
}

void KeyAutoplay::Celebrate() {
  keys_.ReleaseAll();
  // This runs on each frame of the celebration, so the flag keeps one level from being counted
  // repeatedly; it is cleared when a scene loads.
  if (!countedLevel_) {
    countedLevel_ = true;
    ++levelsFinished_;
    engine::log::Info("Autoplay: level finished with the keys (" + std::to_string(levelsFinished_) + " of " +
                      std::to_string(levels) + ")");
  }
  // The level's end is recorded once the next-level button is offered.
  engine::Button* next = DiamondUI::Instance()->button_NextLevel.Get();
  // The scale check holds back until the button has reached nearly its full size.
  if (!next || !next->gameObject().activeInHierarchy() || next->transform().localScale().x < 0.99f) return;
  // After the last level the run ends here without pressing the button, but only once it is on
  // offer.
  if (levelsFinished_ >= levels) {
    engine::log::Info("Autoplay: done");
    engine::Runtime::Current()->Quit();
    return;
  }
  if (autoplay::ArrowToward(*next) == Key::Unknown) engine::log::Info("Autoplay: next level with Enter");
  FocusAndPress(*next);
  Progressed();
}

}  // namespace facet
