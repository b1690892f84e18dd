#pragma once
// WaxSounds: the wax game's sounds (spreading, peeling, a hair snapping), played through one
// source with a little variation of pitch. Spreading and peeling are asked for every frame the
// tool works; they sound again only once the previous clip has mostly played.
#include <array>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/instance.h"

namespace facet {

enum class WaxSound : int { Spread = 0, Peel = 1, Snap = 2 };

class WaxSounds : public engine::SceneSingleton<WaxSounds> {
 public:
  engine::AudioSource* audioSource = nullptr;
  /// Clips per kind (one is picked at random).
  std::array<std::vector<engine::AudioClipPtr>, 3> clips;
  std::array<float, 3> volumes{0.5f, 0.6f, 0.8f};

  void Play(WaxSound sound);
  /// Number of sounds started (diagnostics and tests).
  int playedCount() const { return played_; }

 private:
  std::array<double, 3> busyUntil_{0.0, 0.0, 0.0};
  int played_ = 0;
};

}  // namespace facet
