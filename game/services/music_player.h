#pragma once
// The music: one object that lives for the whole run and loops the game's calm music (rendered
// on a worker thread, off start-up's path) while the music switch is on, at the music volume.
#include <future>

#include "engine/audio/audio.h"
#include "engine/core/component.h"

namespace facet {

class MusicPlayer : public engine::Component {
 public:
  /// Makes the run's player (once; later calls return it) and starts rendering the music.
  static MusicPlayer* Ensure();
  /// The run's player, or null.
  static MusicPlayer* Instance();

  /// Follows the music switch and volume (called when the settings change).
  void Refresh();
  /// Whether the music has been rendered and handed to the source.
  bool ready() const { return clip_ != nullptr; }
  bool playing() const;
  /// The source's volume: the music volume as a share of the loudest music.
  float volume() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// The loudest the music plays, at volume 100 (under the effects).
  static constexpr float kFullVolume = 0.45f;

 private:
  std::future<engine::AudioClipPtr> rendering_;
  engine::AudioClipPtr clip_;
  engine::AudioSource* source_ = nullptr;
};

}  // namespace facet
