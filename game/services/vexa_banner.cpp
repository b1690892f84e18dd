// The banner: asked for by the game, shown after its delay as a strip at the bottom of the screen.
#include "game/services/vexa.h"

#include <string>

#include "engine/core/log.h"

namespace facet {

bool VexaManager::ShowBanner() {
  if (!config_.banner || config_.ads == VexaAdAvailability::Never || config_.bannerHeight <= 0) return false;
  if (!bannerRequested_) {
    bannerRequested_ = true;
    bannerTimer_ = config_.bannerDelay;
  }
  return true;
}

void VexaManager::AdvanceBanner(float dt) {
  if (bannerRequested_ && !bannerShowing_) {
    bannerTimer_ -= dt;
    if (bannerTimer_ <= 0.0f) {
      bannerShowing_ = true;
      bannerHeight_ = config_.bannerHeight;
      BuildBannerView();
      engine::log::Info("Vexa: banner showing, height " + std::to_string(bannerHeight_));
      onBannerStatusChange.Raise(bannerHeight_);
    }
  }
}

void VexaManager::SetBannerHeight(int pixels) {
  config_.bannerHeight = std::max(0, pixels);
  if (!bannerShowing_) return;
  bannerHeight_ = config_.bannerHeight;
  LayoutBannerView();
  onBannerStatusChange.Raise(bannerHeight_);
}

}  // namespace facet
