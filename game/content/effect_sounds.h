#pragma once
// The game's effect sounds, synthesised at start (short plucks, bells and noise sweeps with
// envelopes, 44.1 kHz mono), and the effect table: clips, volume and pitch variance and haptic
// kind for every effect kind the game plays.
#include <vector>

#include "engine/audio/audio.h"
#include "game/services/ground/diamond_effect_manager.h"

namespace facet {

/// Clips of one kind (built once, shared).
const std::vector<engine::AudioClipPtr>& EffectClips(DiamondEffectType type);
/// One entry per effect kind from Tile_Placed to RV_Bomb_Place.
std::vector<DiamondEffectMapping> EffectMappings();

}  // namespace facet
