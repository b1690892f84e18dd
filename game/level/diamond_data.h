#pragma once
// DiamondData: every persistent setting of the painting game, over the engine's preference store.
// Bools are stored as the integers 1 and 0 and read true only for exactly 1; a missing key reads
// as the default. Every setter writes and flushes the store at once.
#include <string_view>

#include "game/level/diamond_save_data.h"

namespace facet {

class DiamondData {
 public:
  DiamondData() = delete;

  // Preference keys.
  static constexpr std::string_view kHapticsKey = "HAPTICS";
  static constexpr std::string_view kTutorialKey = "TUTORIAL";
  static constexpr std::string_view kTapTutorialKey = "TAP_TUTORIAL";
  static constexpr std::string_view kRateUsKey = "RATEUS";
  static constexpr std::string_view kLastLevelKey = "LAST_LEVEL";
  static constexpr std::string_view kAudioKey = "AUDIO";
  static constexpr std::string_view kUseTextureKey = "UT";
  static constexpr std::string_view kGreyscaleKey = "GS";
  static constexpr std::string_view kAlternateCameraKey = "AC";
  static constexpr std::string_view kNextLevelKey = "NXL";
  static constexpr std::string_view kPaintAtTouchKey = "PAINT_AT_TOUCH";
  /// The saved progress record (compact JSON).
  static constexpr std::string_view kLevelSaveKey = "LS";
  /// Where LoadLevelData keeps a stored record it could not read, so that it is not lost when the
  /// next save overwrites "LS".
  static constexpr std::string_view kLevelSaveBackupKey = "LS_BACKUP";
  /// Different unreadable records are kept under "LS_BACKUP", "LS_BACKUP_2", ... up to this many.
  static constexpr int kLevelSaveBackupSlots = 5;
  /// The key of backup slot `slot` (1-based).
  static std::string BackupKey(int slot);

  static bool UseHaptics();  ///< default true
  static void SetUseHaptics(bool value);
  static bool HasShownTutorial();  ///< default false
  static void SetHasShownTutorial(bool value);
  static bool HasShownTapTutorial();  ///< default false
  static void SetHasShownTapTutorial(bool value);
  static bool HasShownRateUs();  ///< default false
  static void SetHasShownRateUs(bool value);
  static int LastPlayed();  ///< level index last started; default 0
  static void SetLastPlayed(int value);
  static bool UseAudio();  ///< default true
  static void SetUseAudio(bool value);
  static bool UseTexture();  ///< default true
  static void SetUseTexture(bool value);
  static bool UseGreyscale();  ///< default true
  static void SetUseGreyscale(bool value);
  static bool UseAlternateCamera();  ///< default false
  static void SetUseAlternateCamera(bool value);
  static int NextLevelIndex();  ///< level index the game scene plays; default 0
  static void SetNextLevelIndex(int value);
  /// The tool's cursor starts under the finger and follows it one to one, instead of moving like
  /// a trackpad cursor from where it stands; default false.
  static bool PaintAtTouch();
  static void SetPaintAtTouch(bool value);

  /// Writes `data` as JSON under "LS" (logging "Saving: " + the JSON) and flushes.
  static void SaveLevelData(const DiamondSaveData& data);
  /// A new record read from "LS": empty when nothing is stored ("Null save string") or when the
  /// stored text cannot be read ("Bad load data!"; the text is first copied to "LS_BACKUP").
  static DiamondSaveData LoadLevelData();
};

}  // namespace facet
