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
    "Keys: arrows move, Space paints and picks, Tab or E next colour, Q the one before, 1 to 5 or T "
    "tool, H buttons, + and - zoom, Esc back. A controller plays too");

/// Makes the pop-up under `parent` (a full-screen box) and answers its panel, whose object is
/// inactive. Its handlers are registered (Initialize).
DiamondSettingsPanel* BuildSettingsPanel(engine::Transform* parent);

}  // namespace facet
