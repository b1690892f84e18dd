#pragma once
// The publisher services layer: ads, analytics, remote values, the rating prompt and privacy
// screens, reached by the game through the static entry points below and one manager.
//
// This is a local implementation for the desktop game:
// - remote values come from a JSON file (remote_values.json in the data folder, or the file given
//   with --remote-values); the fetch completes after a configurable delay, or never;
// - ads are house ads: interstitials and rewarded videos load after a delay (always, never, or
//   with a fill rate) and show as full-screen overlays on top of everything; the banner is a strip
//   at the bottom of the screen under the root object "VexaBannersCanvas";
// - analytics events are appended as JSON lines to analytics.jsonl in the data folder;
// - the rating prompt, privacy settings, privacy policy and terms of use are overlay panels.
//
// The layer's state belongs to the running engine::Runtime (VexaManager is a runtime service), so
// every runtime starts with a fresh layer. Everything runs on the main thread: timers advance in
// the runtime's service step and every notification and ad result is delivered from there or from
// a button press of the interface step. The configuration format is described in docs/services.md.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {
class Image;
class Text;
class Button;
class RectTransform;
}  // namespace engine

namespace facet {

/// A list of notification handlers. Handlers added or removed while it is raised take effect the
/// next time.
template <class... Args>
class VexaEvent {
 public:
  using Handler = std::function<void(Args...)>;
  /// Returns an id for Remove.
  uint64_t Add(Handler handler) {
    handlers_.push_back({++lastId_, std::move(handler)});
    return lastId_;
  }
  void Remove(uint64_t id) {
    std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
  }
  void Clear() { handlers_.clear(); }
  size_t size() const { return handlers_.size(); }
  void Raise(Args... args) {
    auto copy = handlers_;
    for (auto& [id, handler] : copy)
      if (handler) handler(args...);
  }

 private:
  std::vector<std::pair<uint64_t, Handler>> handlers_;
  uint64_t lastId_ = 0;
};

/// A value of an analytics event parameter.
using VexaValue = std::variant<bool, int64_t, double, std::string>;

/// Event parameters: text keys to values, kept in the order they were first set.
class VexaParameters {
 public:
  /// Sets `key` (replacing an earlier value in place).
  void Set(std::string_view key, VexaValue value);
  /// The value of `key`, or null.
  const VexaValue* Find(std::string_view key) const;
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<std::pair<std::string, VexaValue>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, VexaValue>> entries_;
};

/// How often an ad request is filled.
enum class VexaAdAvailability { Always, Never, FillRate };

/// The layer's configuration (docs/services.md lists the file's members with these defaults).
struct VexaConfig {
  // --- remote values ---
  /// Seconds from Initialize to the end of the remote fetch; < 0: the fetch never completes.
  float fetchDelay = 0.25f;

  // --- ads ---
  VexaAdAvailability ads = VexaAdAvailability::Always;
  /// With FillRate: the chance (0..1) that one load attempt gives an ad.
  float fillRate = 1.0f;
  /// Seconds an interstitial / a rewarded video takes to load (after start-up and after each show).
  float interstitialLoadDelay = 1.0f;
  float rewardedLoadDelay = 1.0f;
  /// Seconds before an unfilled load is tried again.
  float retryDelay = 5.0f;
  /// Pacing: no interstitial is ready during the first `interstitialFirstDelay` seconds after
  /// Initialize, nor for `interstitialMinInterval` seconds after one closed. Rewarded videos are
  /// never held back (the player asks for them).
  float interstitialFirstDelay = 120.0f;
  float interstitialMinInterval = 60.0f;
  /// Interstitials allowed per finished picture (the game tells the layer when a picture is
  /// finished): with 1, none shows while the run's first picture is painted and at most one
  /// follows each finished picture. 0 sets no such limit.
  int interstitialsPerFinishedPicture = 1;
  /// Seconds after a rewarded video closed during which no interstitial is ready.
  float interstitialAfterRewardedDelay = 90.0f;
  /// Countdown in seconds before an interstitial's close button appears.
  float interstitialCloseDelay = 3.0f;
  /// Length in seconds of a rewarded video; the reward is earned when it has played to the end.
  float rewardedDuration = 5.0f;
  /// Ads close on their own as soon as they may (headless runs, where no one presses close).
  bool autoClose = false;

  // --- banner ---
  bool banner = true;
  /// Banner height in screen pixels.
  int bannerHeight = 90;
  /// Seconds from VexaBanners::Show to the banner appearing.
  float bannerDelay = 0.5f;

  // --- privacy ---
  /// Answer of VexaManager::ShouldShowPrivacySettings.
  bool showPrivacySettings = true;

  // --- analytics ---
  /// File the events are appended to; empty: events are only kept in memory (RecentEvents).
  std::filesystem::path analyticsFile;
  /// Largest size of that file: past it the file becomes "analytics.1.jsonl" (the one before it
  /// goes) and a new one starts, as the log does.
  size_t analyticsFileBytes = 1024 * 1024;

  /// Seed of the fill-rate draws.
  uint64_t seed = 1;
};

/// What a remote-values file gave.
struct VexaFileContents {
  /// Remote values by key, as text.
  std::map<std::string, std::string> values;
  /// The file existed and was read (values may still be empty).
  bool read = false;
  /// The file exists but is not a readable JSON object (no values were taken).
  bool malformed = false;
  /// Empty when the file was missing or fine; otherwise the one warning logged.
  std::string warning;
};

/// Reads a remote-values file: {"remoteValues": {...}, "services": {...}}. Values that are text
/// are taken as they are, booleans as "true"/"false", numbers as their JSON text; other values are
/// skipped with a note in `warning`. The "services" member updates `config`. A file that is not
/// JSON or not an object gives no values and a warning naming the file; a missing file gives no
/// values and no warning. Only a regular file of at most kMaxRemoteValuesBytes is read; anything
/// else (a device, a pipe, a larger file) is treated as malformed. Never throws.
inline constexpr std::uintmax_t kMaxRemoteValuesBytes = 1024 * 1024;
VexaFileContents ReadVexaFile(const std::filesystem::path& file, VexaConfig* config);

/// Parses an --ads value ("always", "never" or a fill rate from 0 to 1) into `config`. False for
/// anything else (the config is unchanged).
bool ParseVexaAds(std::string_view text, VexaConfig* config);

/// What the layer takes from the command line, handed to it at start-up.
struct VexaLaunch {
  /// No window: ads close on their own.
  bool headless = false;
  /// Seed of the fill-rate draws.
  uint64_t seed = 1;
  /// The remote-values file (--remote-values); empty: remote_values.json in the data folder.
  std::string remoteValues;
  /// --ads: "always", "never" or a fill rate from 0 to 1; empty: as configured.
  std::string ads;
};

/// The configuration for a run: defaults, analytics.jsonl in the data folder, the remote-values
/// file (options.remoteValues, else remote_values.json in the data folder) and its "services"
/// member, then the flags (--ads; ads close on their own when headless). `contents` receives
/// what the file gave.
VexaConfig VexaConfigForLaunch(const VexaLaunch& options, VexaFileContents* contents);

/// The layer of the running runtime.
class VexaManager : public engine::RuntimeService {
 public:
  explicit VexaManager(engine::Runtime& runtime);
  ~VexaManager() override;

  /// The layer of the current runtime (made on first use). Requires a running runtime.
  static VexaManager& Instance();
  /// The layer of the current runtime if one was made, else null.
  static VexaManager* Find();

  /// Sets the configuration and the remote values the fetch will deliver. Call before Initialize;
  /// without it Initialize configures itself from the launch settings it is given.
  void Configure(const VexaConfig& config, std::map<std::string, std::string> remoteValues = {},
                 bool fetchSucceeds = true);
  const VexaConfig& config() const { return config_; }

  /// Once at start-up: creates the root object "VexaPluginsGameObject", starts the remote fetch
  /// and the ad loads; without Configure the configuration is VexaConfigForLaunch(launch). Later
  /// calls do nothing.
  void Initialize(const VexaLaunch& launch = {});
  bool initialized() const { return initialized_; }

  /// The device back key: closes the layer's top overlay and answers true; an ad whose close
  /// button is not showing yet stays open, but the key is still handled (true). False when no
  /// overlay is open.
  bool OnBackPressed();
  bool ShouldShowPrivacySettings() const { return config_.showPrivacySettings; }
  /// Overlay panels with a text and a close button. `onClosed` runs when the panel closes.
  void ShowPrivacySettings(std::function<void()> onClosed = {});
  void ShowPrivacyPolicy();
  void ShowTermsOfUse();

  // --- services (the static entry points below forward here) ---
  bool ShowBanner();
  int BannerHeight() const { return bannerShowing_ ? bannerHeight_ : 0; }
  /// An interstitial has loaded and the pacing lets it show.
  bool InterstitialReady() const {
    return interstitial_.state == AdSlot::State::Ready && interstitialHold_ <= 0.0f && InterstitialAllowance();
  }
  /// The game's word that the player finished a picture: it earns the next interstitial.
  void NotePictureFinished() { interstitialCredit_ += config_.interstitialsPerFinishedPicture; }
  /// Seconds until the pacing lets the next interstitial show (0 when it does).
  float InterstitialHoldRemaining() const { return std::max(interstitialHold_, 0.0f); }
  bool ShowInterstitial(std::string_view location, std::function<void()> onContinue);
  bool RewardedReady() const { return rewarded_.state == AdSlot::State::Ready; }
  bool ShowRewarded(std::string_view location, std::function<void(bool)> onResult);
  void ShowRatingPrompt();
  void LogEvent(int64_t targets, std::string_view eventName, const VexaParameters& parameters, bool timed,
                bool internal);
  /// The fetched remote text of `key`; empty before the fetch completed or when it has none.
  std::string GetStringValue(std::string_view key) const;
  bool IsRemoteFetchComplete() const { return fetchComplete_; }

  VexaEvent<int> onBannerStatusChange;
  VexaEvent<bool> onRemoteFetchCompleted;
  VexaEvent<bool> onRemoteValueProviderReady;
  /// A tap on an interstitial's house ad: the ad closes (its continuation runs first), then this
  /// is raised with the feature the card promotes (vexa_house_ads.h).
  VexaEvent<std::string> onHouseAdChosen;

  // --- inspection and scripting (tests, the debug controls, the autoplay driver) ---
  enum class OverlayKind { Interstitial, Rewarded, RateUs, PrivacySettings, PrivacyPolicy, TermsOfUse };
  struct OverlayInfo {
    OverlayKind kind;
    std::string location;  ///< ad location (ads only)
    float elapsed = 0.0f;  ///< seconds shown
    bool closable = false; ///< the close button is showing
    bool rewardEarned = false;
    std::string card;      ///< title of the house ad shown (ads only)
  };
  /// The overlays open, bottom first.
  std::vector<OverlayInfo> Overlays() const;
  /// Presses the top overlay's close button if it is showing; false otherwise.
  bool PressClose();
  /// Completes the remote fetch now (if it has not completed) with the given outcome.
  void CompleteRemoteFetch(bool success);
  /// Makes an ad kind ready (or not) at once, outside the load timers; a ready interstitial is
  /// also freed from the pacing hold and may show once whatever the finished pictures allow.
  void SetInterstitialReady(bool ready);
  void SetRewardedReady(bool ready);
  /// The next Show of that kind answers false although an ad is ready (as when a loaded ad has
  /// expired in the meantime); the ad stays ready.
  void FailNextInterstitialShow() { failNextInterstitial_ = true; }
  void FailNextRewardedShow() { failNextRewarded_ = true; }
  /// Changes the banner height (when showing: raises the status notification).
  void SetBannerHeight(int pixels);
  /// One logged event.
  struct EventRecord {
    int64_t targets = 0;
    std::string name;
    VexaParameters parameters;
    bool timed = false;
    bool internal = false;
  };
  /// The last events logged (at most 256), oldest first.
  const std::vector<EventRecord>& RecentEvents() const { return recentEvents_; }

  void Advance(float deltaTime, float unscaledDeltaTime) override;

  /// Names of the layer's root objects.
  static constexpr const char* kRootName = "VexaPluginsGameObject";
  static constexpr const char* kBannerCanvasName = "VexaBannersCanvas";
  static constexpr const char* kOverlayCanvasName = "VexaOverlayCanvas";

 private:
  struct AdSlot {
    enum class State { Idle, Loading, Ready } state = State::Idle;
    float timer = 0.0f;
  };
  struct Overlay {
    uint64_t id = 0;
    OverlayKind kind = OverlayKind::Interstitial;
    std::string location;
    float elapsed = 0.0f;
    bool closable = false;
    bool rewardEarned = false;
    std::string card;
    std::function<void()> onContinue;
    std::function<void(bool)> onResult;
    std::function<void()> onClosed;
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Text> status;
    engine::Ref<engine::GameObject> closeButton;
  };

  // The service step's parts, in the order Advance runs them.
  void AdvanceFetch(float dt);
  void AdvanceAds(float dt);
  void AdvanceBanner(float dt);
  /// The configured banner height, at most a screen's 1 / kBannerScreenShare (warned once).
  int BannerHeightOnScreen();
  static constexpr int kBannerScreenShare = 4;
  void AdvanceOverlays(float dt);

  void StartLoad(AdSlot& slot, float delay);
  void AdvanceLoad(AdSlot& slot, float dt, const char* what);
  bool DrawFill();
  void FinishFetch(bool success);
  void AdvanceOverlay(Overlay& overlay, float dt);
  /// Closes the overlay with this id: removes its view, then runs its callback once.
  void CloseOverlay(uint64_t id);
  bool AdShowing() const;
  void OpenPanel(OverlayKind kind, std::string title, std::string body, std::function<void()> onClosed);
  Overlay& PushOverlay(OverlayKind kind, std::string location);

  // Interface objects (vexa_views.cpp).
  engine::Transform* OverlayParent();
  void BuildAdView(Overlay& overlay);
  void BuildPanelView(Overlay& overlay, const std::string& title, const std::string& body);
  void UpdateAdView(Overlay& overlay);
  void BuildBannerView();
  void LayoutBannerView();
  void DestroyView(Overlay& overlay);

  engine::Runtime& runtime_;
  VexaConfig config_;
  bool configured_ = false;
  bool initialized_ = false;

  // remote values
  std::map<std::string, std::string> pendingValues_;
  std::map<std::string, std::string> values_;
  bool fetchSucceeds_ = true;
  bool fetchComplete_ = false;
  float fetchTimer_ = 0.0f;
  bool providerReadyPending_ = false;

  // ads
  AdSlot interstitial_;
  AdSlot rewarded_;
  /// Whether the finished pictures leave room for another interstitial.
  bool InterstitialAllowance() const { return config_.interstitialsPerFinishedPicture <= 0 || interstitialCredit_ > 0; }
  /// Interstitials the finished pictures have earned and that have not shown yet.
  long long interstitialCredit_ = 0;
  /// Seconds left during which interstitials are held back (pacing).
  float interstitialHold_ = 0.0f;
  bool failNextInterstitial_ = false;
  bool failNextRewarded_ = false;
  std::mt19937_64 fillRandom_;

  // banner
  bool bannerRequested_ = false;
  bool bannerShowing_ = false;
  float bannerTimer_ = 0.0f;
  int bannerHeight_ = 0;
  bool bannerClampWarned_ = false;
  engine::Ref<engine::GameObject> bannerCanvas_;
  engine::Ref<engine::RectTransform> bannerStrip_;

  // results owed to callers, delivered at the next service step
  std::vector<std::function<void()>> pendingCalls_;

  // overlays, bottom first
  std::vector<Overlay> overlays_;
  uint64_t nextOverlayId_ = 1;
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::GameObject> overlayCanvas_;
  /// The house ad card the next ad shows (they take turns).
  size_t nextHouseAd_ = 0;

  // analytics
  std::vector<EventRecord> recentEvents_;
  bool analyticsWarned_ = false;
};

/// Banners.
struct VexaBanners {
  /// Asks for the banner; true when banners are on (it appears after its load delay).
  static bool Show();
  /// Banner height in screen pixels (0 while none shows).
  static int GetAdHeight();
  /// Raised with the height when the banner appears or changes.
  static VexaEvent<int>& OnStatusChangeEvent();
};

/// Interstitials. Locations: "LevelCompleted", "SectionCompleted", "SegmentCompleted".
struct VexaInterstitials {
  static bool IsReady();
  /// The player finished a picture: the pacing lets the next interstitial show.
  static void NotePictureFinished();
  /// False: not shown, the game goes on at once. True: `onContinue` runs once when the ad closes.
  static bool Show(std::string_view location, std::function<void()> onContinue);
};

/// Rewarded videos. Locations: "LevelUnlock", "GroupUnlock", "BombMode", "RainbowMode".
struct VexaRewardedAds {
  static bool IsReady();
  /// `onResult` runs once: when the video closes (true only when it played to the end), or, when
  /// it could not be shown (answer false), with false from the next service step.
  static bool Show(std::string_view location, std::function<void(bool)> onResult);
};

struct VexaRateUs {
  /// The rating prompt.
  static void Popup();
};

/// Analytics and remote values.
struct VexaAnalytics {
  /// The layer's analytics target bit for the game's events.
  static constexpr int64_t kFirebaseTarget = 4;
  static void LogEvent(int64_t targets, std::string_view eventName, const VexaParameters& parameters, bool timed,
                       bool internal);
  /// The remote value of `key`; empty when it has none.
  static std::string GetStringValue(std::string_view key);
  static bool IsRemoteFetchComplete();
  static VexaEvent<bool>& OnRemoteFetchCompletedEvent();
  static VexaEvent<bool>& OnRemoteValueProviderReadyEvent();
};

}  // namespace facet
