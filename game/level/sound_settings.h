#pragma once
// The player's music switch and the volumes of sound effects and music, kept in the preferences
// ("MUSIC" 1/0, "SOUND_VOLUME" and "MUSIC_VOLUME" 0 to 100), each write flushed at once.
#include <string_view>

namespace facet::sound_settings {

inline constexpr std::string_view kMusicKey = "MUSIC";
inline constexpr std::string_view kSoundVolumeKey = "SOUND_VOLUME";
inline constexpr std::string_view kMusicVolumeKey = "MUSIC_VOLUME";
inline constexpr int kDefaultSoundVolume = 100;
inline constexpr int kDefaultMusicVolume = 60;

/// Default on.
bool UseMusic();
void SetUseMusic(bool on);
/// 0 to 100; a stored value outside is limited to it.
int SoundVolume();
void SetSoundVolume(int percent);
int MusicVolume();
void SetMusicVolume(int percent);

}  // namespace facet::sound_settings
