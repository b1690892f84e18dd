#pragma once
// DiamondAdManager: every ad request of the game goes through it. It names the ad locations,
// switches effect sounds off while an ad is up, and always calls the caller's continuation:
// interstitial requests exactly once on every path, rewarded requests once when the video closes
// (never when no video could be shown, which the answer false tells the caller).
#include <functional>
#include <string_view>

namespace facet {

class DiamondAdManager {
 public:
  DiamondAdManager() = delete;

  static constexpr std::string_view SEGMENT_LOCATION = "SegmentCompleted";
  static constexpr std::string_view SECTION_LOCATION = "SectionCompleted";
  static constexpr std::string_view ENDGAME_LOCATION = "LevelCompleted";
  static constexpr std::string_view BACK_TO_GALLERY_LOCATION = "BackToGallery";
  static constexpr std::string_view LEVEL_SELECT_LOCATION = "LevelSelect";
  static constexpr std::string_view LEVEL_UNLOCK_LOCATION = "LevelUnlock";
  static constexpr std::string_view GROUP_UNLOCK_LOCATIOn = "GroupUnlock";
  static constexpr std::string_view RAINBOW_MODE = "RainbowMode";
  static constexpr std::string_view BOMB_MODE = "BombMode";

  using Completion = std::function<void()>;
  using RewardCompletion = std::function<void(bool)>;

  static bool IsRVAvailable();
  static bool CanShowInterstitial();
  /// Tells the ads that the player finished a picture (interstitials are paced per picture).
  static void NotePictureFinished();

  /// Rewarded videos: false when none is ready (onCompleted is then never called); otherwise
  /// onCompleted(result) runs once when the video closes, result true only when it was watched.
  static bool ShowRewardedVideo(RewardCompletion onCompleted);
  static bool ShowGroupRewardedVideo(RewardCompletion onCompleted);
  static bool ShowBombModeVideo(RewardCompletion onCompleted);
  static bool ShowRainbowModeVideo(RewardCompletion onCompleted);

  static void ShowEndgameInterstial(Completion onCompleted);
  static void ShowSectionInterstitial(Completion onCompleted);
  static void ShowSegmentInterstitial(Completion onCompleted);
  /// No ad: onCompleted runs at once.
  static void ShowBackToGalleryInterstitial(Completion onCompleted);
  static void ShowLevelSelectInterstitial(Completion onCompleted);

  /// The rating prompt; then the "RATEUS" preference is set and saved.
  static void ShowRateUs();

 private:
  static bool ShowRewarded(std::string_view location, RewardCompletion onCompleted);
  static void ShowInterstitial(std::string_view name, Completion onCompleted);
};

}  // namespace facet
