// Prompts: the rating prompt and the privacy settings, privacy policy and terms of use panels.
#include "game/services/vexa.h"

namespace facet {

// The location stays empty, as panels have no ad placement. The callback is stored on the overlay
// and runs from CloseOverlay once the panel is gone.
void VexaManager::OpenPanel(OverlayKind kind, std::string title, std::string body, std::function<void()> onClosed) {
  Overlay& o = PushOverlay(kind, {});
  o.onClosed = std::move(onClosed);
  // Set here rather than left to AdvanceOverlay, so the back key works even before the first
  // update.
  o.closable = true;
  BuildPanelView(o, title, body);
}

// The empty callback is fine, because CloseOverlay tests onClosed before calling it.
void VexaManager::ShowRatingPrompt() {
  OpenPanel(OverlayKind::RateUs, "Enjoying Facet?",
            "If you like painting with us, please take a moment to rate the game. It helps a lot!", {});
}

// onClosed runs however the panel closes: by its button, the back key or autoClose.
void VexaManager::ShowPrivacySettings(std::function<void()> onClosed) {
  OpenPanel(OverlayKind::PrivacySettings, "Privacy settings",
            "This desktop edition shows house ads only and keeps analytics in a local file "
            "(analytics.jsonl in the data folder). Nothing is sent anywhere.",
            std::move(onClosed));
}

void VexaManager::ShowPrivacyPolicy() {
  OpenPanel(OverlayKind::PrivacyPolicy, "Privacy policy",
            "The game stores your progress and settings on this computer only. Gameplay events are "
            "written to a local log that you may read or delete at any time.",
            {});
}

void VexaManager::ShowTermsOfUse() {
  OpenPanel(OverlayKind::TermsOfUse, "Terms of use",
            "Facet is provided as is, for your enjoyment. The pictures are part of the game.", {});
}

}  // namespace facet
