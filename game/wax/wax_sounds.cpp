#include "game/wax/wax_sounds.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/level/diamond_data.h"

namespace facet {

void WaxSounds::Play(WaxSound sound) {
  const size_t kind = static_cast<size_t>(sound);
  if (kind >= clips.size() || clips[kind].empty() || !audioSource) return;
  const double now = engine::GetTime().time;
  // Spreading and peeling wait for their clip; snaps may follow each other closely (several
  // hairs at once), a few at a time.
  if (now < busyUntil_[kind]) return;
  const auto& list = clips[kind];
  const engine::AudioClipPtr& clip = list[static_cast<size_t>(engine::Rand().Range(0, static_cast<int>(list.size())))];
  if (!clip) return;
  const float length = clip->Length();
  busyUntil_[kind] = now + (sound == WaxSound::Snap ? 0.06 : length * 0.8);
  ++played_;
  if (!DiamondData::UseAudio()) return;
  audioSource->SetPitch(engine::Rand().Range(0.92f, 1.08f));
  audioSource->PlayOneShot(clip, volumes[kind]);
}

}  // namespace facet
