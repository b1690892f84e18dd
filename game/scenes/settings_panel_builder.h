#pragma once
// Builds the player's settings pop-up (closed at first): switches for sound, vibration and
// painting where the finger touches, the desktop keys, the privacy and terms buttons and a close
// button. The gallery opens it with its gear, the game scene with the HUD's gear.
#include "engine/i18n/translate.h"

namespace engine {
class Transform;
}  // namespace engine

namespace facet {

class DiamondSettingsPanel;

/// The desktop keys as the settings panel and the README list them.
inline constexpr const char* kDesktopKeysText = TrNoop(
    "Keys: 1 to 5 choose the tool, Tab the next colour to finish, + and - zoom, Esc goes back, "
    "F11 full screen, F12 a screenshot");

/// Makes the pop-up under `parent` (a full-screen box) and answers its panel, whose object is
/// inactive. Its handlers are registered (Initialize).
DiamondSettingsPanel* BuildSettingsPanel(engine::Transform* parent);

}  // namespace facet
