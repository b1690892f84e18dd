#pragma once
// The wax game's sounds, synthesised at first use (44.1 kHz mono): a soft sticky smear for
// spreading wax or rolling a swab, a tearing rip for peeling, and short plucks for a hair
// snapping out (a few variants each).
#include <vector>

#include "engine/audio/audio.h"

namespace facet::wax_sound_clips {

const std::vector<engine::AudioClipPtr>& Spread();
const std::vector<engine::AudioClipPtr>& Peel();
const std::vector<engine::AudioClipPtr>& Snap();

}  // namespace facet::wax_sound_clips
