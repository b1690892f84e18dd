// House ads: interstitials and rewarded videos that load after a delay (always, never or with a
// fill rate), the pacing that holds interstitials back, and showing them as overlays.
#include "game/services/vexa.h"

#include <string>

#include "engine/core/log.h"

namespace facet {

// Moves the interstitial and rewarded slots from Idle through Loading to Ready on per-step timers,
// and hands a Ready ad to an overlay when the game asks for one. StartLoad sets a slot's timer,
// and AdvanceLoad counts it down and asks DrawFill whether the ad arrives. Showing an ad puts its
// slot back to Idle, so another StartLoad is needed before the next one. Both show calls refuse
// while either kind of ad is on screen.
void VexaManager::StartLoad(AdSlot& slot, float delay) {
  if (config_.ads == VexaAdAvailability::Never) {
    slot.state = AdSlot::State::Idle;
    return;
  }
  slot.state = AdSlot::State::Loading;
  slot.timer = delay;
}

bool VexaManager::DrawFill() {
  switch (config_.ads) {
    case VexaAdAvailability::Always: return true;
    case VexaAdAvailability::Never: return false;
    case VexaAdAvailability::FillRate: {
      // The draw is at least 0 and below 1, so with the strict comparison a rate of 0 never fills
      // and a rate of 1 always does.
      std::uniform_real_distribution<double> d(0.0, 1.0);
      return d(fillRandom_) < config_.fillRate;
    }
  }
  return false;
}

void VexaManager::AdvanceLoad(AdSlot& slot, float dt, const char* what) {
  if (slot.state != AdSlot::State::Loading) return;
  slot.timer -= dt;
  if (slot.timer > 0.0f) return;
  if (DrawFill()) {
    slot.state = AdSlot::State::Ready;
    engine::log::Info(std::string("Vexa: ") + what + " loaded");
  } else {
    // The slot stays in Loading with a fresh timer, so an unfilled request repeats by itself until
    // a draw succeeds.
    slot.timer = config_.retryDelay;
    engine::log::Info(std::string("Vexa: no ") + what + " to fill the request; trying again later");
  }
}

void VexaManager::AdvanceAds(float dt) {
  if (interstitialHold_ > 0.0f) interstitialHold_ -= dt;
  AdvanceLoad(interstitial_, dt, "interstitial");
  AdvanceLoad(rewarded_, dt, "rewarded video");
}

bool VexaManager::AdShowing() const {
  return std::any_of(overlays_.begin(), overlays_.end(), [](const Overlay& o) {
    return o.kind == OverlayKind::Interstitial || o.kind == OverlayKind::Rewarded;
  });
}

// On false, onContinue is dropped without being called, so the caller has to carry on by itself.
bool VexaManager::ShowInterstitial(std::string_view location, std::function<void()> onContinue) {
  if (!InterstitialReady()) return false;
  if (AdShowing()) {
    engine::log::Warning("Vexa: an ad is already on screen; interstitial at " + std::string(location) + " not shown");
    return false;
  }
  if (failNextInterstitial_) {
    // Cleared before returning, so the forced failure hits one request; the slot stays Ready for
    // the next.
    failNextInterstitial_ = false;
    engine::log::Warning("Vexa: the loaded interstitial could not be shown at " + std::string(location));
    return false;
  }
  interstitial_.state = AdSlot::State::Idle;
  if (interstitialCredit_ > 0) --interstitialCredit_;
  Overlay& o = PushOverlay(OverlayKind::Interstitial, std::string(location));
  o.onContinue = std::move(onContinue);
  engine::log::Info("Vexa: showing interstitial at " + o.location);
  BuildAdView(o);
  UpdateAdView(o);
  return true;
}

bool VexaManager::ShowRewarded(std::string_view location, std::function<void(bool)> onResult) {
  // A video that cannot be shown still answers once, with no reward, from the next service step.
  auto refuse = [this, &onResult](std::string why) {
    engine::log::Warning("Vexa: " + why);
    // The callback is moved into the queued call, which outlives this function. The refusal
    // returns at once, so onResult is not used again after the move.
    if (onResult) pendingCalls_.push_back([fn = std::move(onResult)] { fn(false); });
    return false;
  };
  if (!RewardedReady()) return refuse("no rewarded video is loaded for " + std::string(location));
  if (AdShowing()) return refuse("an ad is already on screen; rewarded video at " + std::string(location) + " not shown");
  if (failNextRewarded_) {
    failNextRewarded_ = false;
    return refuse("the loaded rewarded video could not be shown at " + std::string(location));
  }
  rewarded_.state = AdSlot::State::Idle;
  Overlay& o = PushOverlay(OverlayKind::Rewarded, std::string(location));
  o.onResult = std::move(onResult);
  o.closable = true;  // closing early is allowed; it gives no reward
  engine::log::Info("Vexa: showing rewarded video at " + o.location);
  BuildAdView(o);
  UpdateAdView(o);
  return true;
}

void VexaManager::SetInterstitialReady(bool ready) {
  interstitial_.state = ready ? AdSlot::State::Ready : AdSlot::State::Idle;
  if (ready) {
    interstitialHold_ = 0.0f;
    // Raises the credit to at least one without lowering a larger one: 0 becomes 1, 3 stays 3.
    interstitialCredit_ = std::max(interstitialCredit_, 1LL);
  }
}

void VexaManager::SetRewardedReady(bool ready) {
  rewarded_.state = ready ? AdSlot::State::Ready : AdSlot::State::Idle;
}

}  // namespace facet
