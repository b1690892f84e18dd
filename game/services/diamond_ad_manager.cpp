/*
 * Passes the game's ad requests on to the Vexa layer. The wrappers that can show an ad pick a
 * location and move the caller's continuation into ShowRewarded or ShowInterstitial, which check
 * readiness, mute the effects and give the layer a callback. That callback unmutes before it runs
 * the continuation. This class keeps no state of its own between calls.
 */
#include "game/services/diamond_ad_manager.h"

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "game/level/diamond_data.h"
#include "game/services/ground/diamond_effect_manager.h"
#include "game/services/vexa.h"

namespace facet {
namespace {

/// Effect sounds on or off through the scene's effect manager, when the scene has one.
void SetEffectAudio(bool enabled) {
  // The instance is looked up on each call, so the unmute reaches whichever manager exists when
  // the ad closes, not necessarily the one that was muted.
  if (DiamondEffectManager* effects = DiamondEffectManager::Instance()) effects->ToggleAudio(enabled);
}

}  // namespace

bool DiamondAdManager::IsRVAvailable() { return VexaRewardedAds::IsReady(); }

bool DiamondAdManager::CanShowInterstitial() { return VexaInterstitials::IsReady(); }

void DiamondAdManager::NotePictureFinished() { VexaInterstitials::NotePictureFinished(); }

bool DiamondAdManager::ShowRewarded(std::string_view location, RewardCompletion onCompleted) {
  engine::log::Info("Trying to show RV " + std::string(location));
  if (!VexaRewardedAds::IsReady()) {
    engine::log::Info("RV Not ready");
    // Returns before muting, so there is no sound to restore here.
    return false;
  }
  engine::log::Info("Showing RV");
  SetEffectAudio(false);
  auto done = std::make_shared<RewardCompletion>(std::move(onCompleted));
  const bool shown = VexaRewardedAds::Show(location, [done](bool result) {
    SetEffectAudio(true);
    // An empty std::function throws when called, so a caller may pass none.
    if (*done) (*done)(result);
  });
  // When the layer cannot show it, it still answers once (with no reward), which restores the sound.
  if (!shown) engine::log::Warning("The rewarded video at " + std::string(location) + " could not be shown");
  // True even if shown is false: the callback delivers the result, and returning false would tell
  // the caller that none is coming.
  return true;
}

bool DiamondAdManager::ShowRewardedVideo(RewardCompletion onCompleted) {
  return ShowRewarded(LEVEL_UNLOCK_LOCATION, std::move(onCompleted));
}
bool DiamondAdManager::ShowGroupRewardedVideo(RewardCompletion onCompleted) {
  return ShowRewarded(GROUP_UNLOCK_LOCATIOn, std::move(onCompleted));
}
bool DiamondAdManager::ShowBombModeVideo(RewardCompletion onCompleted) {
  return ShowRewarded(BOMB_MODE, std::move(onCompleted));
}
bool DiamondAdManager::ShowRainbowModeVideo(RewardCompletion onCompleted) {
  return ShowRewarded(RAINBOW_MODE, std::move(onCompleted));
}

void DiamondAdManager::ShowInterstitial(std::string_view name, Completion onCompleted) {
  engine::log::Info("Attempting to show " + std::string(name) + " advertisement");
  if (VexaInterstitials::IsReady()) {
    SetEffectAudio(false);
    engine::log::Info("Showing...");
    // Shared because both the callback and the failure path below need the continuation after it
    // has been moved from the parameter.
    auto done = std::make_shared<Completion>(std::move(onCompleted));
    const bool shown = VexaInterstitials::Show(name, [done] {
      SetEffectAudio(true);
      if (*done) (*done)();
    });
    if (shown) return;
    // Unlike in ShowRewarded, a failed Show is finished here: sound first, then the continuation,
    // so the game's flow goes on.
    SetEffectAudio(true);
    if (*done) (*done)();
    return;
  }
  engine::log::Info("Not ready. Continuing...");
  if (onCompleted) onCompleted();
}

void DiamondAdManager::ShowEndgameInterstial(Completion onCompleted) {
  ShowInterstitial(ENDGAME_LOCATION, std::move(onCompleted));
}
void DiamondAdManager::ShowSectionInterstitial(Completion onCompleted) {
  ShowInterstitial(SECTION_LOCATION, std::move(onCompleted));
}
void DiamondAdManager::ShowSegmentInterstitial(Completion onCompleted) {
  ShowInterstitial(SEGMENT_LOCATION, std::move(onCompleted));
}
void DiamondAdManager::ShowBackToGalleryInterstitial(Completion onCompleted) {
  if (onCompleted) onCompleted();
}
void DiamondAdManager::ShowLevelSelectInterstitial(Completion onCompleted) {
  if (onCompleted) onCompleted();
}

void DiamondAdManager::ShowRateUs() {
  VexaRateUs::Popup();
  // Set as soon as Popup returns, whatever the player chose.
  DiamondData::SetHasShownRateUs(true);
}

}  // namespace facet
