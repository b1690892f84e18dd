/*
 * Loops one clip that is rendered on a background thread. Awake starts the render, Update polls
 * for the result and gives it to the source, and Refresh matches playback to the settings. A
 * Refresh before the clip arrives does nothing, which is why Update calls it again at that point.
 */
#include "game/services/music_player.h"

#include <chrono>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/content/music_loop.h"
#include "game/level/sound_settings.h"

namespace facet {
namespace {
MusicPlayer*& TheInstance() {
  static MusicPlayer* instance = nullptr;
  return instance;
}
}  // namespace

MusicPlayer* MusicPlayer::Ensure() {
  if (MusicPlayer* p = TheInstance()) return p;
  engine::GameObject* object = engine::GameObject::Create("Music");
  auto* player = object->AddComponent<MusicPlayer>();
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().DontDestroyOnLoad(object);
  return player;
}

MusicPlayer* MusicPlayer::Instance() { return TheInstance(); }

void MusicPlayer::Awake() {
  TheInstance() = this;
  source_ = gameObject().AddComponent<engine::AudioSource>();
  source_->loop = true;
  rendering_ = std::async(std::launch::async, [] { return RenderMusic(CalmLoopNotes(), CalmLoopSeconds()); });
}

void MusicPlayer::OnDestroy() {
  if (TheInstance() == this) TheInstance() = nullptr;
  // The render cannot be cancelled, so destruction blocks until the worker has finished.
  if (rendering_.valid()) rendering_.wait();
}

void MusicPlayer::Update() {
  if (clip_ || !rendering_.valid()) return;
  // A zero timeout only asks for the state, so a frame is not held up by the render.
  if (rendering_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  // Taking the result leaves the future invalid, so OnDestroy then has nothing to wait for.
  clip_ = rendering_.get();
  source_->clip = clip_;
  engine::log::Info("Music ready: " + std::to_string(static_cast<int>(clip_->Length())) + " s loop");
  Refresh();
}

// A music setting of 50 gives 0.45 * 50 / 100 = 0.225.
float MusicPlayer::volume() const { return kFullVolume * static_cast<float>(sound_settings::MusicVolume()) / 100.0f; }

bool MusicPlayer::playing() const { return source_ && source_->isPlaying(); }

void MusicPlayer::Refresh() {
  if (!source_ || !clip_) return;
  source_->SetVolume(volume());
  // Volume 0 counts as off, so the source is stopped instead of looping silently.
  const bool on = sound_settings::UseMusic() && sound_settings::MusicVolume() > 0;
  if (on && !source_->isPlaying()) source_->Play();
  if (!on && source_->isPlaying()) source_->Stop();
}

}  // namespace facet
