// Prompts: the rating prompt and the privacy settings, privacy policy and terms of use panels.
#include "game/services/vexa.h"

#include "engine/i18n/translate.h"

namespace facet {

// Opens text panels on the same stack as the ads, with an empty location and closable from the
// start. The Show methods translate their texts and pass them here, where the overlay is pushed,
// given its callback and then its view. The pushed reference must be used up before anything else
// is pushed.
void VexaManager::OpenPanel(OverlayKind kind, std::string title, std::string body, std::function<void()> onClosed) {
  Overlay& o = PushOverlay(kind, {});
  o.onClosed = std::move(onClosed);
  o.closable = true;
  BuildPanelView(o, title, body);
}

void VexaManager::ShowRatingPrompt() {
  OpenPanel(OverlayKind::RateUs, Tr("Enjoying Facet?"),
            Tr("If you like painting with us, please take a moment to rate the game. It helps a lot!"), {});
}

// The callback runs from CloseOverlay once the panel is off the stack, so it may open another
// overlay.
void VexaManager::ShowPrivacySettings(std::function<void()> onClosed) {
  OpenPanel(OverlayKind::PrivacySettings, Tr("Privacy settings"),
            Tr("This desktop edition shows house ads only and keeps analytics in a local file "
               "(analytics.jsonl in the data folder). Nothing is sent anywhere."),
            std::move(onClosed));
}

void VexaManager::ShowPrivacyPolicy() {
  OpenPanel(OverlayKind::PrivacyPolicy, Tr("Privacy policy"),
            Tr("The game stores your progress and settings on this computer only. Gameplay events are "
               "written to a local log that you may read or delete at any time."),
            {});
}

void VexaManager::ShowTermsOfUse() {
  OpenPanel(OverlayKind::TermsOfUse, Tr("Terms of use"),
            Tr("Facet is provided as is, for your enjoyment. The pictures are part of the game."), {});
}

}  // namespace facet
