#pragma once
// The player's text size and reduced motion, kept in the preferences ("LARGE_TEXT" and
// "REDUCE_MOTION", 1/0, each write flushed at once) and handed to the engine: large text scales
// every text by kLargeTextScale; reduced motion stills shakes, bounces and pulses (the tweens keep
// their timings, so the game's rhythm stays).
#include <string_view>

namespace facet::view_settings {

inline constexpr std::string_view kLargeTextKey = "LARGE_TEXT";
inline constexpr std::string_view kReduceMotionKey = "REDUCE_MOTION";
inline constexpr float kLargeTextScale = 1.25f;

/// Default off.
bool LargeText();
void SetLargeText(bool on);
/// Default off.
bool ReduceMotion();
void SetReduceMotion(bool on);

/// Hands both to the running engine (the text scale and the tweens' reduced motion).
void Apply();

}  // namespace facet::view_settings
