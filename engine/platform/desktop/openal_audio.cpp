/*
 * Plays sound clips as OpenAL sources, one per voice, fed from a cache that shares one uploaded
 * buffer between the voices of a clip. Play hands out a voice id that SetVoice, Stop and IsPlaying
 * look up later; an id whose voice has been removed is simply not found. Update has to run
 * regularly, since it releases finished sources and then the buffers whose clips have gone.
 */
#include "engine/platform/desktop/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

/// Voices beyond this many at once steal the oldest one.
constexpr size_t kMaxVoices = 64;

class OpenAlDevice final : public AudioDevice {
 public:
  OpenAlDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
  ~OpenAlDevice() override {
    // Sources go before buffers because OpenAL refuses to delete a buffer still attached to a
    // source, and both need the context that is torn down after them.
    for (auto& v : voices_) alDeleteSources(1, &v.source);
    for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  uint32_t Play(const AudioClipPtr& clip, float volume, float pitch, bool loop) override {
    if (!clip || clip->samples.empty()) return 0;
    const ALuint buffer = BufferFor(clip);
    if (!buffer) return 0;
    // With 64 voices held, the front one goes: voices are appended in play order, so the front is
    // the oldest. Its id stops resolving from here on.
    if (voices_.size() >= kMaxVoices) {
      alDeleteSources(1, &voices_.front().source);
      voices_.erase(voices_.begin());
    }
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_GAIN, std::max(0.0f, volume));
    alSourcef(source, AL_PITCH, std::clamp(pitch, 0.01f, 4.0f));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    const uint32_t id = nextId_++;
    // Ids run from 1 to 2^31 - 1 and then start over at 1; 0 is kept for a Play that failed.
    if (nextId_ == 0 || nextId_ >= (1u << 31)) nextId_ = 1;
    voices_.push_back({id, source, clip});
    return id;
  }

  void SetVoice(uint32_t voice, float volume, float pitch) override {
    if (const Voice* v = Find(voice)) {
      alSourcef(v->source, AL_GAIN, std::max(0.0f, volume));
      alSourcef(v->source, AL_PITCH, std::clamp(pitch, 0.01f, 4.0f));
    }
  }

  void Stop(uint32_t voice) override {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
    if (it == voices_.end()) return;
    alSourceStop(it->source);
    alDeleteSources(1, &it->source);
    voices_.erase(it);
  }

  bool IsPlaying(uint32_t voice) const override {
    const Voice* v = Find(voice);
    if (!v) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_INITIAL;
  }

  void Update() override {
    // Erasing finished voices first drops their hold on the clips, so a clip held by nothing else
    // expires in time for the buffer sweep of the same call. Paused or not yet started sources
    // stay.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](Voice& v) {
                                   ALint state = AL_STOPPED;
                                   alGetSourcei(v.source, AL_SOURCE_STATE, &state);
                                   if (state != AL_STOPPED) return false;
                                   alDeleteSources(1, &v.source);
                                   return true;
                                 }),
                  voices_.end());
    // Buffers of clips nobody holds any more are freed (no voice plays them: voices hold their clip).
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.buffer);
        it = buffers_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  struct Voice {
    uint32_t id;
    ALuint source;
    AudioClipPtr clip;
  };
  struct Buffer {
    // Weak, so that the cache does not keep a clip alive; expiry is what marks the buffer for
    // deletion.
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer;
  };

  const Voice* Find(uint32_t id) const {
    for (const Voice& v : voices_)
      if (v.id == id) return &v;
    return nullptr;
  }

  ALuint BufferFor(const AudioClipPtr& clip) {
    auto it = buffers_.find(clip.get());
    // The key is an address, and a new clip can be allocated where a dead one was. An expired
    // entry is therefore dropped and the samples are uploaded again instead of playing the old
    // clip's sound.
    if (it != buffers_.end() && !it->second.clip.expired()) return it->second.buffer;
    if (it != buffers_.end()) {
      alDeleteBuffers(1, &it->second.buffer);
      buffers_.erase(it);
    }
    const int channels = std::clamp(clip->channels, 1, 2);
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    // Only whole frames are uploaded: 7 samples in stereo give 3 frames, so 6 samples or 12 bytes.
    // The clamp above also keeps this division away from zero.
    const size_t frames = clip->samples.size() / channels;
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples.data(),
                 static_cast<ALsizei>(frames * channels * sizeof(int16_t)), std::max(1000, clip->sampleRate));
    if (alGetError() != AL_NO_ERROR) {
      log::Warning("Sound clip '" + clip->name + "' could not be loaded into the sound device");
      alDeleteBuffers(1, &buffer);
      return 0;
    }
    buffers_[clip.get()] = Buffer{clip, buffer};
    return buffer;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<Voice> voices_;
  std::unordered_map<const AudioClip*, Buffer> buffers_;
  uint32_t nextId_ = 1;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateOpenAlDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    log::Warning("No sound device could be opened; the game goes on without sound");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // A failure here has to close the device opened above; on success OpenAlDevice takes over both
  // handles.
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    log::Warning("No sound device could be opened; the game goes on without sound");
    return nullptr;
  }
  return std::make_unique<OpenAlDevice>(device, context);
}

}  // namespace engine
