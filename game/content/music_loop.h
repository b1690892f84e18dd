#pragma once
// The game's music: a calm loop of its own, written as note data (a soft pad on C, A minor, F
// and G, two bars each, under a pentatonic melody of eighth notes) and rendered to a clip whose
// end runs into its start, so that it loops without a seam.
#include <vector>

#include "engine/audio/audio.h"

namespace facet {

struct MusicNote {
  float start = 0.0f;   ///< seconds from the loop's start
  float length = 0.0f;  ///< seconds held before the release
  int midi = 60;        ///< pitch, 60 = middle C
  float velocity = 0.0f;
};

/// The calm loop's notes and its length in seconds (8 bars at 72 beats a minute).
std::vector<MusicNote> CalmLoopNotes();
float CalmLoopSeconds();

/// Renders `notes` into a mono clip of `seconds` at `rate` samples a second. Each note is a soft
/// sine with a quiet octave above, a short attack and a long release; what rings past the end
/// wraps to the start. Peaks are kept under full scale.
engine::AudioClipPtr RenderMusic(const std::vector<MusicNote>& notes, float seconds, int rate = 44100);

}  // namespace facet
