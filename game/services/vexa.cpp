#include "game/services/vexa.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"
#include "game/scenes/launch_options.h"
#include "game/scenes/scenes.h"

namespace facet {
namespace {

constexpr size_t kRecentEventLimit = 256;
constexpr const char* kRemoteValuesFileName = "remote_values.json";
constexpr const char* kAnalyticsFileName = "analytics.jsonl";

std::string JoinNotes(const std::vector<std::string>& notes) {
  std::string out;
  for (const std::string& n : notes) {
    if (!out.empty()) out += "; ";
    out += n;
  }
  return out;
}

/// Reads a seconds value: a finite number >= 0. `allowNever` also takes "never" (gives -1).
bool ReadSeconds(const nlohmann::json& v, bool allowNever, float* out) {
  if (allowNever && v.is_string() && v.get<std::string>() == "never") {
    *out = -1.0f;
    return true;
  }
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < 0.0 || d > 1.0e6) return false;
  *out = static_cast<float>(d);
  return true;
}

void ApplyServices(const nlohmann::json& services, VexaConfig* config, std::vector<std::string>* notes) {
  if (!services.is_object()) {
    notes->push_back("\"services\" is not an object");
    return;
  }
  for (const auto& [key, v] : services.items()) {
    bool ok = true;
    if (key == "fetchDelay") {
      ok = ReadSeconds(v, true, &config->fetchDelay);
    } else if (key == "ads") {
      if (v.is_string()) {
        ok = ParseVexaAds(v.get<std::string>(), config);
      } else if (v.is_number()) {
        const double d = v.get<double>();
        ok = std::isfinite(d) && d >= 0.0 && d <= 1.0;
        if (ok) {
          config->ads = VexaAdAvailability::FillRate;
          config->fillRate = static_cast<float>(d);
        }
      } else {
        ok = false;
      }
    } else if (key == "interstitialLoadDelay") {
      ok = ReadSeconds(v, false, &config->interstitialLoadDelay);
    } else if (key == "rewardedLoadDelay") {
      ok = ReadSeconds(v, false, &config->rewardedLoadDelay);
    } else if (key == "retryDelay") {
      ok = ReadSeconds(v, false, &config->retryDelay);
    } else if (key == "interstitialFirstDelay") {
      ok = ReadSeconds(v, false, &config->interstitialFirstDelay);
    } else if (key == "interstitialMinInterval") {
      ok = ReadSeconds(v, false, &config->interstitialMinInterval);
    } else if (key == "interstitialCloseDelay") {
      ok = ReadSeconds(v, false, &config->interstitialCloseDelay);
    } else if (key == "rewardedDuration") {
      ok = ReadSeconds(v, false, &config->rewardedDuration);
    } else if (key == "bannerDelay") {
      ok = ReadSeconds(v, false, &config->bannerDelay);
    } else if (key == "autoClose") {
      ok = v.is_boolean();
      if (ok) config->autoClose = v.get<bool>();
    } else if (key == "banner") {
      ok = v.is_boolean();
      if (ok) config->banner = v.get<bool>();
    } else if (key == "showPrivacySettings") {
      ok = v.is_boolean();
      if (ok) config->showPrivacySettings = v.get<bool>();
    } else if (key == "bannerHeight") {
      ok = v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 4096;
      if (ok) config->bannerHeight = static_cast<int>(v.get<int64_t>());
    } else if (key == "seed") {
      ok = v.is_number_unsigned();
      if (ok) config->seed = v.get<uint64_t>();
    } else {
      notes->push_back("unknown service setting \"" + key + "\" ignored");
      continue;
    }
    if (!ok) notes->push_back("service setting \"" + key + "\" has an unusable value " + v.dump() + ", kept the default");
  }
}

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[40];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &tm);
  char out[48];
  std::snprintf(out, sizeof out, "%s.%03dZ", buffer, static_cast<int>(ms));
  return out;
}

nlohmann::ordered_json ToJson(const VexaValue& value) {
  return std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Parameters

void VexaParameters::Set(std::string_view key, VexaValue value) {
  for (auto& [k, v] : entries_) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(key), std::move(value));
}

const VexaValue* VexaParameters::Find(std::string_view key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Configuration

bool ParseVexaAds(std::string_view text, VexaConfig* config) {
  if (text == "always") {
    config->ads = VexaAdAvailability::Always;
    return true;
  }
  if (text == "never") {
    config->ads = VexaAdAvailability::Never;
    return true;
  }
  double rate = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, rate);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(rate) || rate < 0.0 || rate > 1.0) return false;
  config->ads = VexaAdAvailability::FillRate;
  config->fillRate = static_cast<float>(rate);
  return true;
}

VexaFileContents ReadVexaFile(const std::filesystem::path& file, VexaConfig* config) {
  VexaFileContents out;
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return out;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    out.warning = "Remote values file " + file.string() + " cannot be opened; running without remote values";
    out.malformed = true;
    engine::log::Warning(out.warning);
    return out;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const nlohmann::json doc = nlohmann::json::parse(buffer.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    out.warning = "Remote values file " + file.string() +
                  (doc.is_discarded() ? " is not valid JSON" : " is not a JSON object") +
                  "; running without remote values";
    out.malformed = true;
    engine::log::Warning(out.warning);
    return out;
  }
  out.read = true;
  std::vector<std::string> notes;
  for (const auto& [key, member] : doc.items()) {
    if (key == "remoteValues") {
      if (!member.is_object()) {
        notes.push_back("\"remoteValues\" is not an object");
        continue;
      }
      for (const auto& [name, v] : member.items()) {
        if (v.is_string()) out.values[name] = v.get<std::string>();
        else if (v.is_boolean()) out.values[name] = v.get<bool>() ? "true" : "false";
        else if (v.is_number()) out.values[name] = v.dump();
        else notes.push_back("remote value \"" + name + "\" is not text, a boolean or a number and was skipped");
      }
    } else if (key == "services") {
      if (config) ApplyServices(member, config, &notes);
    } else {
      notes.push_back("unknown member \"" + key + "\" ignored");
    }
  }
  if (!notes.empty()) {
    out.warning = "Remote values file " + file.string() + ": " + JoinNotes(notes);
    engine::log::Warning(out.warning);
  }
  return out;
}

VexaConfig VexaConfigForLaunch(const LaunchOptions& options, VexaFileContents* contents) {
  VexaConfig config;
  config.analyticsFile = engine::DataFolder() / kAnalyticsFileName;
  config.autoClose = options.headless;
  config.seed = options.seed;
  const std::filesystem::path file =
      options.remoteValues.empty() ? engine::DataFolder() / kRemoteValuesFileName : std::filesystem::path(options.remoteValues);
  VexaFileContents read = ReadVexaFile(file, &config);
  if (!read.read && !read.malformed && !options.remoteValues.empty())
    engine::log::Warning("Remote values file " + file.string() + " does not exist; running without remote values");
  if (!options.ads.empty() && !ParseVexaAds(options.ads, &config))
    engine::log::Warning("Unknown ad availability '" + options.ads + "'; ads stay as configured");
  if (contents) *contents = std::move(read);
  return config;
}

// ---------------------------------------------------------------------------------------------
// The manager

VexaManager::VexaManager(engine::Runtime& runtime) : runtime_(runtime), fillRandom_(config_.seed) {}

VexaManager::~VexaManager() = default;

VexaManager& VexaManager::Instance() { return engine::Runtime::Current()->Get<VexaManager>(); }

VexaManager* VexaManager::Find() {
  engine::Runtime* rt = engine::Runtime::Current();
  return rt ? &rt->Get<VexaManager>() : nullptr;
}

void VexaManager::Configure(const VexaConfig& config, std::map<std::string, std::string> remoteValues,
                            bool fetchSucceeds) {
  if (initialized_) {
    engine::log::Warning("Vexa: Configure after Initialize is ignored");
    return;
  }
  config_ = config;
  pendingValues_ = std::move(remoteValues);
  fetchSucceeds_ = fetchSucceeds;
  fillRandom_.seed(config_.seed);
  configured_ = true;
}

void VexaManager::Initialize() {
  if (initialized_) return;
  if (!configured_) {
    VexaFileContents contents;
    const VexaConfig config = VexaConfigForLaunch(CurrentLaunchOptions(), &contents);
    Configure(config, std::move(contents.values), !contents.malformed);
  }
  initialized_ = true;
  root_ = engine::GameObject::Create(kRootName);
  providerReadyPending_ = true;
  fetchTimer_ = 0.0f;
  interstitialHold_ = config_.interstitialFirstDelay;
  StartLoad(interstitial_, config_.interstitialLoadDelay);
  StartLoad(rewarded_, config_.rewardedLoadDelay);
  engine::log::Info("Vexa: services initialised");
}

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
    slot.timer = config_.retryDelay;
    engine::log::Info(std::string("Vexa: no ") + what + " to fill the request; trying again later");
  }
}

void VexaManager::FinishFetch(bool success) {
  if (fetchComplete_) return;
  fetchComplete_ = true;
  if (success) values_ = pendingValues_;
  engine::log::Info(std::string("Vexa: remote fetch ") + (success ? "completed" : "failed") + " with " +
                    std::to_string(values_.size()) + " values");
  onRemoteFetchCompleted.Raise(success);
}

void VexaManager::CompleteRemoteFetch(bool success) { FinishFetch(success); }

std::string VexaManager::GetStringValue(std::string_view key) const {
  auto it = values_.find(std::string(key));
  return it == values_.end() ? std::string() : it->second;
}

void VexaManager::Advance(float /*deltaTime*/, float unscaledDeltaTime) {
  if (!pendingCalls_.empty()) {
    auto calls = std::move(pendingCalls_);
    pendingCalls_.clear();
    for (auto& call : calls) call();
  }
  if (!initialized_) return;
  const float dt = unscaledDeltaTime;
  if (providerReadyPending_) {
    providerReadyPending_ = false;
    onRemoteValueProviderReady.Raise(true);
  }
  if (!fetchComplete_ && config_.fetchDelay >= 0.0f) {
    fetchTimer_ += dt;
    if (fetchTimer_ >= config_.fetchDelay) FinishFetch(fetchSucceeds_);
  }
  if (interstitialHold_ > 0.0f) interstitialHold_ -= dt;
  AdvanceLoad(interstitial_, dt, "interstitial");
  AdvanceLoad(rewarded_, dt, "rewarded video");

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

  std::vector<uint64_t> toClose;
  for (Overlay& o : overlays_) {
    AdvanceOverlay(o, dt);
    if (config_.autoClose && o.closable &&
        (o.kind != OverlayKind::Rewarded ? o.elapsed >= config_.interstitialCloseDelay : o.rewardEarned))
      toClose.push_back(o.id);
  }
  for (uint64_t id : toClose) CloseOverlay(id);
}

// ---------------------------------------------------------------------------------------------
// Ads

bool VexaManager::AdShowing() const {
  return std::any_of(overlays_.begin(), overlays_.end(), [](const Overlay& o) {
    return o.kind == OverlayKind::Interstitial || o.kind == OverlayKind::Rewarded;
  });
}

VexaManager::Overlay& VexaManager::PushOverlay(OverlayKind kind, std::string location) {
  Overlay o;
  o.id = nextOverlayId_++;
  o.kind = kind;
  o.location = std::move(location);
  overlays_.push_back(std::move(o));
  return overlays_.back();
}

bool VexaManager::ShowInterstitial(std::string_view location, std::function<void()> onContinue) {
  if (!InterstitialReady()) return false;
  if (AdShowing()) {
    engine::log::Warning("Vexa: an ad is already on screen; interstitial at " + std::string(location) + " not shown");
    return false;
  }
  if (failNextInterstitial_) {
    failNextInterstitial_ = false;
    engine::log::Warning("Vexa: the loaded interstitial could not be shown at " + std::string(location));
    return false;
  }
  interstitial_.state = AdSlot::State::Idle;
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

void VexaManager::AdvanceOverlay(Overlay& o, float dt) {
  o.elapsed += dt;
  if (o.kind == OverlayKind::Interstitial) {
    if (!o.closable && o.elapsed >= config_.interstitialCloseDelay) o.closable = true;
    UpdateAdView(o);
  } else if (o.kind == OverlayKind::Rewarded) {
    if (!o.rewardEarned && o.elapsed >= config_.rewardedDuration) {
      o.rewardEarned = true;
      engine::log::Info("Vexa: rewarded video at " + o.location + " watched to the end");
    }
    UpdateAdView(o);
  } else {
    o.closable = true;
  }
}

void VexaManager::CloseOverlay(uint64_t id) {
  auto it = std::find_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; });
  if (it == overlays_.end()) return;
  Overlay o = std::move(*it);
  overlays_.erase(it);
  DestroyView(o);
  switch (o.kind) {
    case OverlayKind::Interstitial:
      engine::log::Info("Vexa: interstitial at " + o.location + " closed");
      StartLoad(interstitial_, config_.interstitialLoadDelay);
      interstitialHold_ = std::max(interstitialHold_, config_.interstitialMinInterval);
      if (o.onContinue) o.onContinue();
      break;
    case OverlayKind::Rewarded:
      engine::log::Info("Vexa: rewarded video at " + o.location + " closed, reward " +
                        (o.rewardEarned ? "earned" : "not earned"));
      StartLoad(rewarded_, config_.rewardedLoadDelay);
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

void VexaManager::SetInterstitialReady(bool ready) {
  interstitial_.state = ready ? AdSlot::State::Ready : AdSlot::State::Idle;
  if (ready) interstitialHold_ = 0.0f;
}

void VexaManager::SetRewardedReady(bool ready) {
  rewarded_.state = ready ? AdSlot::State::Ready : AdSlot::State::Idle;
}

std::vector<VexaManager::OverlayInfo> VexaManager::Overlays() const {
  std::vector<OverlayInfo> out;
  for (const Overlay& o : overlays_) out.push_back({o.kind, o.location, o.elapsed, o.closable, o.rewardEarned});
  return out;
}

// ---------------------------------------------------------------------------------------------
// Banner

bool VexaManager::ShowBanner() {
  if (!config_.banner || config_.ads == VexaAdAvailability::Never || config_.bannerHeight <= 0) return false;
  if (!bannerRequested_) {
    bannerRequested_ = true;
    bannerTimer_ = config_.bannerDelay;
  }
  return true;
}

void VexaManager::SetBannerHeight(int pixels) {
  config_.bannerHeight = std::max(0, pixels);
  if (!bannerShowing_) return;
  bannerHeight_ = config_.bannerHeight;
  LayoutBannerView();
  onBannerStatusChange.Raise(bannerHeight_);
}

// ---------------------------------------------------------------------------------------------
// Rating and privacy panels

void VexaManager::OpenPanel(OverlayKind kind, std::string title, std::string body, std::function<void()> onClosed) {
  Overlay& o = PushOverlay(kind, {});
  o.onClosed = std::move(onClosed);
  o.closable = true;
  BuildPanelView(o, title, body);
}

void VexaManager::ShowRatingPrompt() {
  OpenPanel(OverlayKind::RateUs, "Enjoying Facet?",
            "If you like painting with us, please take a moment to rate the game. It helps a lot!", {});
}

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

// ---------------------------------------------------------------------------------------------
// Analytics

void VexaManager::LogEvent(int64_t targets, std::string_view eventName, const VexaParameters& parameters, bool timed,
                           bool internal) {
  EventRecord record{targets, std::string(eventName), parameters, timed, internal};
  if (!config_.analyticsFile.empty()) {
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["name"] = record.name;
    line["targets"] = targets;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [k, v] : parameters.entries()) params[k] = ToJson(v);
    line["parameters"] = std::move(params);
    line["timed"] = timed;
    line["internal"] = internal;
    std::ofstream out(config_.analyticsFile, std::ios::app | std::ios::binary);
    if (out) out << line.dump() << '\n';
    if (!out && !analyticsWarned_) {
      analyticsWarned_ = true;
      engine::log::Warning("Vexa: analytics file " + config_.analyticsFile.string() +
                           " cannot be written; events are kept in memory only");
    }
  }
  recentEvents_.push_back(std::move(record));
  if (recentEvents_.size() > kRecentEventLimit) recentEvents_.erase(recentEvents_.begin());
}

// ---------------------------------------------------------------------------------------------
// Static entry points

namespace {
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
bool VexaInterstitials::Show(std::string_view location, std::function<void()> onContinue) {
  VexaManager* m = VexaManager::Find();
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
