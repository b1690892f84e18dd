/*
 * Starts the highlighted level from the gallery in a routine that looks, acts and looks again.
 * Each pass finds the highlighted button anew, then either drags the list towards it or taps it
 * and, if asked, confirms painting it again. Drags and taps have separate limits, and running out
 * of either ends the run through GiveUp. While the game has not started, the loop simply comes
 * round for another try.
 */
#include "game/autoplay/gallery_autoplay.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"
#include "game/autoplay/game_autoplay.h"
#include "game/gallery/diamond_level_select_button.h"
#include "game/gallery/diamond_level_select_ui.h"

namespace facet {

void GalleryAutoplay::Start() { StartRoutine(Play()); }

engine::Routine GalleryAutoplay::Play() {
  co_await engine::WaitForSeconds(settleSeconds);
  while (taps_ < maxTaps) {
    DiamondLevelSelectUI* screen = DiamondLevelSelectUI::Instance();
    DiamondLevelSelectButton* button = screen ? screen->highlightedButton() : nullptr;
    engine::Button* target = button ? button->button_Level.Get() : nullptr;
    engine::Vec2 point;
    // This needs only the button's rectangle, which may lie off the screen; its place tells the
    // drag below which way to go.
    if (!target || !autoplay::WidgetCenter(*target, &point)) {
      GiveUp("the gallery has no highlighted level to tap");
      co_return;
    }
    // Out of sight (the gallery keeps the place the player left it): scroll it into view as a
    // person would, dragging the list towards the screen's middle.
    if (engine::Vec2 seen; !autoplay::ButtonPoint(target, &seen)) {
      // The count is not reset between passes, so the whole run gets 30 drags and the 31st attempt
      // gives up.
      if (++scrolls_ > kMaxScrolls) {
        GiveUp("the highlighted level did not come into view");
        co_return;
      }
      const engine::Vec2 size = engine::GetInput().screenSize();
      const engine::Vec2 middle = size * 0.5f;
      // On a screen 1000 high the reach is 350. A level at y = -200 is 700 below the middle, so dy
      // is cut to 350 and the finger goes from 500 to 850; the rest is left for the next pass.
      const float reach = size.y * 0.35f;
      const float dy = std::clamp(middle.y - point.y, -reach, reach);
      engine::log::Info("Autoplay: scrolling the gallery towards level " + std::to_string(button->levelIndex()));
      finger_.Press(middle);
      for (int i = 1; i <= kScrollFrames; ++i) {
        co_await engine::NextFrame();
        // Each position is counted from the middle, not from the last one, so the final step lands
        // exactly on dy: 350 over 8 frames is 43.75 a frame.
        finger_.MoveTo(middle + engine::Vec2(0.0f, dy * i / kScrollFrames));
      }
      co_await engine::NextFrame();
      finger_.Release();
      co_await engine::WaitForSeconds(scrollSettleSeconds);
      // The point found earlier is out of date after the scroll, so the loop starts over; this
      // pass uses up no tap.
      continue;
    }
    engine::log::Info("Autoplay: tapping level " + std::to_string(button->levelIndex()) + " " + button->GetLevelID() +
                      " at " + std::to_string(static_cast<int>(point.x)) + "," +
                      std::to_string(static_cast<int>(point.y)));
    // Counted before the outcome is known; the answer to the repaint question below is not counted
    // as a tap of its own.
    ++taps_;
    finger_.Press(point);
    co_await engine::NextFrame();
    finger_.Release();
    co_await engine::WaitForSeconds(retrySeconds);
    // A finished level asks "Paint it again?" first; a long run answers it and paints again.
    DiamondLevelSelectUI* stillHere = DiamondLevelSelectUI::Instance();
    if (engine::Button* again = stillHere ? stillHere->button_Repaint.Get() : nullptr) {
      engine::Vec2 againPoint;
      if (autoplay::ButtonPoint(again, &againPoint)) {
        engine::log::Info("Autoplay: painting level " + std::to_string(button->levelIndex()) + " again");
        finger_.Press(againPoint);
        co_await engine::NextFrame();
        finger_.Release();
        co_await engine::WaitForSeconds(retrySeconds);
      }
    }
  }
  GiveUp("the highlighted level did not start after " + std::to_string(maxTaps) + " taps");
}

void GalleryAutoplay::GiveUp(const std::string& why) {
  engine::log::Error("Autoplay: " + why + ", stopping the run");
  // This only requests the end of the run, so the routine must return by itself after calling it.
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->QuitWithStatus(GameAutoplay::kStuckExitStatus);
}

}  // namespace facet
