// The banner: asked for by the game, shown after its delay as a strip at the bottom of the screen.
#include "game/services/vexa.h"

#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace facet {

int VexaManager::BannerHeightOnScreen() {
  // A quarter of the screen at most: a taller strip (a remote value as tall as the screen) would
  // cover the cards and buttons under it.
  const int screen = engine::GetInput().screenHeight();
  const int most = screen > 0 ? screen / kBannerScreenShare : config_.bannerHeight;
  if (config_.bannerHeight <= most) return config_.bannerHeight;
  if (!bannerClampWarned_) {
    bannerClampWarned_ = true;
    engine::log::Warningf("Vexa: a banner {} pixels tall would cover the game; it is shown {} pixels tall (a quarter "
                          "of the screen)",
                          config_.bannerHeight, most);
  }
  return most;
}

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
      bannerHeight_ = BannerHeightOnScreen();
      BuildBannerView();
      engine::log::Info("Vexa: banner showing, height " + std::to_string(bannerHeight_));
      onBannerStatusChange.Raise(bannerHeight_);
    }
  }
}

void VexaManager::SetBannerHeight(int pixels) {
  config_.bannerHeight = std::max(0, pixels);
  if (!bannerShowing_) return;
  bannerHeight_ = BannerHeightOnScreen();
  LayoutBannerView();
  onBannerStatusChange.Raise(bannerHeight_);
}

}  // namespace facet
