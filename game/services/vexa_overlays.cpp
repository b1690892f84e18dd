// The overlay stack over the game: ads and panels, their timers, closing (by the close button, the
// back key or on their own) and the result each owes its caller.
#include "game/services/vexa.h"

#include <algorithm>

#include "engine/core/log.h"

namespace facet {

// Keeps open overlays in a list whose last element is the top one. AdvanceOverlays moves their
// timers on and then closes those that are due; CloseOverlay takes one out, destroys its view and
// runs its callback. Closing goes by id, and an id no longer on the stack is ignored. The
// reference returned here is good only until the stack changes again.
VexaManager::Overlay& VexaManager::PushOverlay(OverlayKind kind, std::string location) {
  Overlay o;
  o.id = nextOverlayId_++;
  o.kind = kind;
  o.location = std::move(location);
  overlays_.push_back(std::move(o));
  return overlays_.back();
}

void VexaManager::AdvanceOverlay(Overlay& o, float dt) {
  o.elapsed += dt;
  if (o.kind == OverlayKind::Interstitial) {
    if (!o.closable && o.elapsed >= config_.interstitialCloseDelay) o.closable = true;
    UpdateAdView(o);
  } else if (o.kind == OverlayKind::Rewarded) {
    // The reward is granted once. The closable flag is left as it is here; a close before this
    // point hands false to onResult.
    if (!o.rewardEarned && o.elapsed >= config_.rewardedDuration) {
      o.rewardEarned = true;
      engine::log::Info("Vexa: rewarded video at " + o.location + " watched to the end");
    }
    UpdateAdView(o);
  } else {
    o.closable = true;
  }
}

void VexaManager::AdvanceOverlays(float dt) {
  // The ids are gathered first because CloseOverlay erases from overlays_, which must not happen
  // while the loop walks it.
  std::vector<uint64_t> toClose;
  for (Overlay& o : overlays_) {
    AdvanceOverlay(o, dt);
    if (config_.autoClose && o.closable &&
        (o.kind != OverlayKind::Rewarded ? o.elapsed >= config_.interstitialCloseDelay : o.rewardEarned))
      toClose.push_back(o.id);
  }
  for (uint64_t id : toClose) CloseOverlay(id);
}

void VexaManager::CloseOverlay(uint64_t id) {
  auto it = std::find_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; });
  if (it == overlays_.end()) return;
  // The overlay leaves the stack before its callback runs, so a callback that opens or closes
  // overlays no longer finds this one.
  Overlay o = std::move(*it);
  overlays_.erase(it);
  DestroyView(o);
  switch (o.kind) {
    case OverlayKind::Interstitial:
      engine::log::Info("Vexa: interstitial at " + o.location + " closed");
      StartLoad(interstitial_, config_.interstitialLoadDelay);
      // The longer wait wins: with 50 still to go and a minimum interval of 30, the hold stays 50.
      interstitialHold_ = std::max(interstitialHold_, config_.interstitialMinInterval);
      if (o.onContinue) o.onContinue();
      break;
    case OverlayKind::Rewarded:
      engine::log::Info("Vexa: rewarded video at " + o.location + " closed, reward " +
                        (o.rewardEarned ? "earned" : "not earned"));
      StartLoad(rewarded_, config_.rewardedLoadDelay);
      interstitialHold_ = std::max(interstitialHold_, config_.interstitialAfterRewardedDelay);
      if (o.onResult) o.onResult(o.rewardEarned);
      break;
    default:
      if (o.onClosed) o.onClosed();
      break;
  }
}

bool VexaManager::PressClose() {
  if (overlays_.empty() || !overlays_.back().closable) return false;
  CloseOverlay(overlays_.back().id);
  return true;
}

bool VexaManager::OnBackPressed() {
  if (overlays_.empty()) return false;
  PressClose();  // an ad that may not be closed yet stays, but the key is used up
  return true;
}

std::vector<VexaManager::OverlayInfo> VexaManager::Overlays() const {
  std::vector<OverlayInfo> out;
  for (const Overlay& o : overlays_) out.push_back({o.kind, o.location, o.elapsed, o.closable, o.rewardEarned, o.card});
  return out;
}

}  // namespace facet
