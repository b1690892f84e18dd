/*
 * Starts and steps the ad, banner and remote-value services, and forwards the static entry points
 * to the current runtime's manager. Configure has to come before Initialize, which otherwise
 * configures itself from the launch settings; the service timers stand still until Initialize has
 * run. Without a runtime the entry points give a neutral answer such as false, 0 or an empty
 * string.
 */
#include "game/services/vexa.h"

#include "engine/core/log.h"

namespace facet {

// Members are initialised in declaration order, so config_ must stay declared ahead of
// fillRandom_, whose seed is read from it.
VexaManager::VexaManager(engine::Runtime& runtime) : runtime_(runtime), fillRandom_(config_.seed) {}

VexaManager::~VexaManager() = default;

VexaManager& VexaManager::Instance() { return engine::Runtime::Current()->Get<VexaManager>(); }

VexaManager* VexaManager::Find() {
  engine::Runtime* rt = engine::Runtime::Current();
  return rt ? &rt->Get<VexaManager>() : nullptr;
}

void VexaManager::Configure(const VexaConfig& config, std::map<std::string, std::string> remoteValues,
                            bool fetchSucceeds) {
  // Initialize has already copied delays from the configuration into running timers, so a later
  // change would apply only in part.
  if (initialized_) {
    engine::log::Warning("Vexa: Configure after Initialize is ignored");
    return;
  }
  config_ = config;
  pendingValues_ = std::move(remoteValues);
  fetchSucceeds_ = fetchSucceeds;
  // The constructor seeded the generator from the default configuration, so it needs seeding again
  // for the new seed to count.
  fillRandom_.seed(config_.seed);
  configured_ = true;
}

void VexaManager::Initialize(const VexaLaunch& launch) {
  if (initialized_) return;
  if (!configured_) {
    VexaFileContents contents;
    const VexaConfig config = VexaConfigForLaunch(launch, &contents);
    // A malformed file makes the coming fetch report failure, while a missing one is not malformed
    // and counts as a success with no values.
    Configure(config, std::move(contents.values), !contents.malformed);
  }
  initialized_ = true;
  root_ = engine::GameObject::Create(kRootName);
  providerReadyPending_ = true;
  fetchTimer_ = 0.0f;
  // The hold runs apart from the load timer. With the defaults an interstitial can be loaded after
  // 1 s, yet InterstitialReady stays false until the 120 s hold has passed and a finished picture
  // has earned a credit.
  interstitialHold_ = config_.interstitialFirstDelay;
  StartLoad(interstitial_, config_.interstitialLoadDelay);
  StartLoad(rewarded_, config_.rewardedLoadDelay);
  engine::log::Info("Vexa: services initialised");
}

void VexaManager::Advance(float /*deltaTime*/, float unscaledDeltaTime) {
  if (!pendingCalls_.empty()) {
    // The list is moved out before any call runs, so a callback that queues another result adds it
    // to the emptied member for the next step and does not disturb this loop. Owed results go out
    // even before Initialize.
    auto calls = std::move(pendingCalls_);
    pendingCalls_.clear();
    for (auto& call : calls) call();
  }
  if (!initialized_) return;
  // Unscaled time keeps loads, countdowns and the banner going while game time is paused or
  // slowed.
  const float dt = unscaledDeltaTime;
  AdvanceFetch(dt);
  AdvanceAds(dt);
  AdvanceBanner(dt);
  AdvanceOverlays(dt);
}

// ---------------------------------------------------------------------------------------------
// Static entry points

namespace {
// Gives callers a valid reference when there is no manager. There is one static per type, so the
// two bool events share theirs.
template <class T>
T& DetachedEvent() {
  static T event;
  event.Clear();  // nothing registered without a runtime is ever raised
  return event;
}
}  // namespace

bool VexaBanners::Show() {
  VexaManager* m = VexaManager::Find();
  return m && m->ShowBanner();
}
int VexaBanners::GetAdHeight() {
  VexaManager* m = VexaManager::Find();
  return m ? m->BannerHeight() : 0;
}
VexaEvent<int>& VexaBanners::OnStatusChangeEvent() {
  VexaManager* m = VexaManager::Find();
  return m ? m->onBannerStatusChange : DetachedEvent<VexaEvent<int>>();
}

bool VexaInterstitials::IsReady() {
  VexaManager* m = VexaManager::Find();
  return m && m->InterstitialReady();
}
void VexaInterstitials::NotePictureFinished() {
  if (VexaManager* m = VexaManager::Find()) m->NotePictureFinished();
}
bool VexaInterstitials::Show(std::string_view location, std::function<void()> onContinue) {
  VexaManager* m = VexaManager::Find();
  // Without a manager the continuation is dropped, not run; on false the caller has to carry on by
  // itself.
  return m && m->ShowInterstitial(location, std::move(onContinue));
}

bool VexaRewardedAds::IsReady() {
  VexaManager* m = VexaManager::Find();
  return m && m->RewardedReady();
}
bool VexaRewardedAds::Show(std::string_view location, std::function<void(bool)> onResult) {
  VexaManager* m = VexaManager::Find();
  return m && m->ShowRewarded(location, std::move(onResult));
}

void VexaRateUs::Popup() {
  if (VexaManager* m = VexaManager::Find()) m->ShowRatingPrompt();
}

void VexaAnalytics::LogEvent(int64_t targets, std::string_view eventName, const VexaParameters& parameters,
                             bool timed, bool internal) {
  if (VexaManager* m = VexaManager::Find()) m->LogEvent(targets, eventName, parameters, timed, internal);
}
std::string VexaAnalytics::GetStringValue(std::string_view key) {
  VexaManager* m = VexaManager::Find();
  // An empty string can mean no runtime, an unfinished fetch or an unknown key, so callers need
  // their own default.
  return m ? m->GetStringValue(key) : std::string();
}
bool VexaAnalytics::IsRemoteFetchComplete() {
  VexaManager* m = VexaManager::Find();
  return m && m->IsRemoteFetchComplete();
}
VexaEvent<bool>& VexaAnalytics::OnRemoteFetchCompletedEvent() {
  VexaManager* m = VexaManager::Find();
  return m ? m->onRemoteFetchCompleted : DetachedEvent<VexaEvent<bool>>();
}
VexaEvent<bool>& VexaAnalytics::OnRemoteValueProviderReadyEvent() {
  VexaManager* m = VexaManager::Find();
  return m ? m->onRemoteValueProviderReady : DetachedEvent<VexaEvent<bool>>();
}

}  // namespace facet
