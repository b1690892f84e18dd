#include "game/level/diamond_data.h"

#include <string>

#include "engine/core/log.h"
#include "engine/storage/preference_store.h"

namespace facet {

namespace {

bool ReadBool(std::string_view key, bool fallback) {
  // A missing key (or one holding text) gives the fallback; a stored integer is true only when 1.
  return engine::Prefs().GetInt(key, fallback ? 1 : 0) == 1;
}

void WriteInt(std::string_view key, int value) {
  engine::PreferenceStore& prefs = engine::Prefs();
  prefs.SetInt(key, value);
  prefs.Flush();
}

void WriteBool(std::string_view key, bool value) { WriteInt(key, value ? 1 : 0); }

}  // namespace

bool DiamondData::UseHaptics() { return ReadBool(kHapticsKey, true); }
void DiamondData::SetUseHaptics(bool value) { WriteBool(kHapticsKey, value); }
bool DiamondData::PaintAtTouch() { return ReadBool(kPaintAtTouchKey, false); }
void DiamondData::SetPaintAtTouch(bool value) { WriteBool(kPaintAtTouchKey, value); }
bool DiamondData::HasShownTutorial() { return ReadBool(kTutorialKey, false); }
void DiamondData::SetHasShownTutorial(bool value) { WriteBool(kTutorialKey, value); }
bool DiamondData::HasShownTapTutorial() { return ReadBool(kTapTutorialKey, false); }
void DiamondData::SetHasShownTapTutorial(bool value) { WriteBool(kTapTutorialKey, value); }
bool DiamondData::HasShownRateUs() { return ReadBool(kRateUsKey, false); }
void DiamondData::SetHasShownRateUs(bool value) { WriteBool(kRateUsKey, value); }
int DiamondData::LastPlayed() { return engine::Prefs().GetInt(kLastLevelKey, 0); }
void DiamondData::SetLastPlayed(int value) { WriteInt(kLastLevelKey, value); }
bool DiamondData::UseAudio() { return ReadBool(kAudioKey, true); }
void DiamondData::SetUseAudio(bool value) { WriteBool(kAudioKey, value); }
bool DiamondData::UseTexture() { return ReadBool(kUseTextureKey, true); }
void DiamondData::SetUseTexture(bool value) { WriteBool(kUseTextureKey, value); }
bool DiamondData::UseGreyscale() { return ReadBool(kGreyscaleKey, true); }
void DiamondData::SetUseGreyscale(bool value) { WriteBool(kGreyscaleKey, value); }
bool DiamondData::UseAlternateCamera() { return ReadBool(kAlternateCameraKey, false); }
void DiamondData::SetUseAlternateCamera(bool value) { WriteBool(kAlternateCameraKey, value); }
int DiamondData::NextLevelIndex() { return engine::Prefs().GetInt(kNextLevelKey, 0); }
void DiamondData::SetNextLevelIndex(int value) { WriteInt(kNextLevelKey, value); }

std::string DiamondData::BackupKey(int slot) {
  std::string key(kLevelSaveBackupKey);
  if (slot > 1) key += "_" + std::to_string(slot);
  return key;
}

void DiamondData::SaveLevelData(const DiamondSaveData& data) {
  // One buffer holds the log line; the stored text is its tail.
  constexpr std::string_view kPrefix = "Saving: ";
  std::string line(kPrefix);
  data.AppendSaveString(line);
  engine::log::Info(line);
  engine::PreferenceStore& prefs = engine::Prefs();
  prefs.SetString(kLevelSaveKey, std::string_view(line).substr(kPrefix.size()));
  prefs.Flush();
}

DiamondSaveData DiamondData::LoadLevelData() {
  engine::PreferenceStore& prefs = engine::Prefs();
  // A view of the store's own text, valid while nothing writes the key; the parse below works
  // on a copy (it consumes its text), and the log line uses the view itself.
  const std::string_view stored = prefs.GetStringView(kLevelSaveKey, "");
  if (stored.empty()) {
    engine::log::Info("Null save string");
    return DiamondSaveData();
  }
  std::string error;
  bool sameAsWritten = false;
  std::optional<DiamondSaveData> loaded =
      DiamondSaveData::FromSaveStringInPlace(std::string(stored), &error, &sameAsWritten);
  if (loaded) {
    for (const std::string& id : loaded->KeepOneStatePerLevel()) {
      engine::log::Warning("The saved progress holds more than one state for level " + id +
                           "; kept the one with the most progress");
      sameAsWritten = false;
    }
    engine::log::Info("Successfully loaded");
    // The record written back; a text stored by SaveLevelData already is that, so the stored
    // text is logged as it stands rather than written a second time.
    if (sameAsWritten) engine::log::Info(stored);
    else engine::log::Info(loaded->ToSaveString());
    return std::move(*loaded);
  }
  // The fresh record replaces the stored text at the next save; keep a copy first so that the
  // player's progress can still be recovered by hand. A text already kept is not kept twice, and
  // a different one takes the next free slot: the first backup is never overwritten (when every
  // slot is taken, the last one holds the latest text).
  // (Writing the other keys leaves the view of this one valid.)
  std::string slot;
  for (int n = 1; n <= kLevelSaveBackupSlots; ++n) {
    const std::string key = BackupKey(n);
    const std::string_view kept = prefs.GetStringView(key, "");
    if (kept == stored) {
      slot = key;
      break;
    }
    if (kept.empty() || n == kLevelSaveBackupSlots) {
      prefs.SetString(key, stored);
      prefs.Flush();
      slot = key;
      break;
    }
  }
  engine::log::Warning("Bad load data!");
  engine::log::Warning("Kept the unreadable saved progress under \"" + slot + "\" (" +
                       std::to_string(stored.size()) + " bytes): " + error);
  return DiamondSaveData();
}

}  // namespace facet
