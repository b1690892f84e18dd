/*
 * Turns taps and holds into injected key events, and works out which arrow leads the focus ring to
 * a widget. Tapped and held keys sit in two separate lists: Step empties the first one on the
 * frame after a tap, while a held key stays down until Hold or ReleaseAll lifts it. A driver has
 * to call Step before it taps again, or the earlier tap would still be down.
 */
#include "game/autoplay/autoplay_keyboard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace facet::autoplay {

void Keyboard::Tap(engine::Key key) {
  engine::GetInput().InjectKey(key, true);
  tapped_.push_back(key);
}

void Keyboard::Hold(engine::Key key, bool down) {
  // Returning early keeps a key in the list at most once and sends no repeated down or up events.
  if (held(key) == down) return;
  engine::GetInput().InjectKey(key, down);
  if (down)
    held_.push_back(key);
  else
    std::erase(held_, key);
}

bool Keyboard::held(engine::Key key) const { return std::find(held_.begin(), held_.end(), key) != held_.end(); }

bool Keyboard::Step() {
  if (tapped_.empty()) return false;
  for (engine::Key key : tapped_) engine::GetInput().InjectKey(key, false);
  tapped_.clear();
  return true;
}

void Keyboard::ReleaseAll() {
  Step();
  for (engine::Key key : held_) engine::GetInput().InjectKey(key, false);
  held_.clear();
}

engine::Key ArrowToward(const engine::Selectable& target) {
  const engine::FocusNavigator& focus = engine::Focus();
  const engine::Selectable* at = focus.engaged() ? focus.focused() : nullptr;
  if (!at) return engine::Key::Down;  // any arrow wakes the focus
  if (at == &target) return engine::Key::Unknown;
  const auto* from = at->gameObject().GetComponent<engine::RectTransform>();
  const auto* to = target.gameObject().GetComponent<engine::RectTransform>();
  if (!from || !to) return engine::Key::Unknown;
  const engine::Vec2 d = to->screenRect().center() - from->screenRect().center();
  // Equal distances count as vertical, so an offset of (50, 50) gives Up.
  if (std::abs(d.x) > std::abs(d.y)) return d.x > 0.0f ? engine::Key::Right : engine::Key::Left;
  return d.y > 0.0f ? engine::Key::Up : engine::Key::Down;
}

}  // namespace facet::autoplay
