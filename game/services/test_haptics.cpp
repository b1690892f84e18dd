/*
 * Wires a button to one haptic kind at start; the label is optional, but without a button only a
 * warning is logged.
 */
#include "game/services/test_haptics.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace facet {

void TestHaptics::Start() {
  if (auto* label = gameObject().GetComponentInChildren<engine::Text>(true)) label->SetText(engine::HapticKindName(hapticType));
  auto* button = gameObject().GetComponent<engine::Button>();
  if (!button) {
    engine::log::Warning("TestHaptics on " + gameObject().name + " has no button");
    return;
  }
  // Copied so that the listener does not depend on this component; changing hapticType after Start
  // does not alter the button.
  const engine::HapticKind kind = hapticType;
  button->onClick.AddListener([kind] {
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->Get<engine::HapticsService>().Play(kind);
  });
}

}  // namespace facet
