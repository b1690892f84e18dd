/*
 * Reads and writes the sound preferences, limiting volumes in both directions so that a stored
 * value out of range never reaches a caller.
 */
#include "game/level/sound_settings.h"

#include <algorithm>

#include "engine/storage/preference_store.h"

namespace facet::sound_settings {
namespace {

// A stored 250 reads as 100 and -5 as 0; the stored value itself is not corrected.
int ReadPercent(std::string_view key, int fallback) { return std::clamp(engine::Prefs().GetInt(key, fallback), 0, 100); }

void Write(std::string_view key, int value) {
  engine::Prefs().SetInt(key, value);
  engine::Prefs().Flush();
}

}  // namespace

// Only exactly 1 means on.
bool UseMusic() { return engine::Prefs().GetInt(kMusicKey, 1) == 1; }
void SetUseMusic(bool on) { Write(kMusicKey, on ? 1 : 0); }
int SoundVolume() { return ReadPercent(kSoundVolumeKey, kDefaultSoundVolume); }
void SetSoundVolume(int percent) { Write(kSoundVolumeKey, std::clamp(percent, 0, 100)); }
int MusicVolume() { return ReadPercent(kMusicVolumeKey, kDefaultMusicVolume); }
void SetMusicVolume(int percent) { Write(kMusicVolumeKey, std::clamp(percent, 0, 100)); }

}  // namespace facet::sound_settings
