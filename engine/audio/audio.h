#pragma once
// Sound: clips (16-bit PCM), sources with volume and pitch on scene objects, one-shot play.
// Sound plays through the driver's audio device; without one (headless, or no sound device) the
// same calls run silently, and what was played is still recorded for tests.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/runtime.h"

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;  ///< interleaved
  float Length() const {
    return sampleRate > 0 && channels > 0 ? static_cast<float>(samples.size()) / (sampleRate * channels) : 0.0f;
  }
  /// Reads a RIFF WAVE file (PCM 8 or 16 bit, mono or stereo). Null with `error` on failure.
  static std::shared_ptr<AudioClip> LoadWav(const std::vector<uint8_t>& bytes, std::string name, std::string* error = nullptr);
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

/// A platform sound device (the desktop front end provides one on OpenAL).
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  /// Starts a voice playing `clip`; returns its id (0 when it could not start).
  virtual uint32_t Play(const AudioClipPtr& clip, float volume, float pitch, bool loop) = 0;
  virtual void SetVoice(uint32_t voice, float volume, float pitch) = 0;
  virtual void Stop(uint32_t voice) = 0;
  virtual bool IsPlaying(uint32_t voice) const = 0;
  /// Called once per frame (reclaims finished voices).
  virtual void Update() {}
};

/// One play recorded by the audio service (tests read these).
struct PlayedSound {
  std::string clip;
  float volume;
  float pitch;
  int64_t frame;
};

class AudioService : public RuntimeService {
 public:
  explicit AudioService(Runtime& runtime);
  ~AudioService() override;

  uint32_t Play(const AudioClipPtr& clip, float volume, float pitch, bool loop);
  void SetVoice(uint32_t voice, float volume, float pitch);
  void Stop(uint32_t voice);
  bool IsPlaying(uint32_t voice) const;
  /// Scales every sound (0 mutes).
  void SetMasterVolume(float v) { masterVolume_ = v; }
  float masterVolume() const { return masterVolume_; }
  bool HasDevice() const { return device_ != nullptr; }

  const std::vector<PlayedSound>& played() const { return played_; }
  void ClearPlayed() { played_.clear(); }

  void Advance(float, float) override;

 private:
  Runtime& runtime_;
  std::unique_ptr<AudioDevice> device_;
  float masterVolume_ = 1.0f;
  std::vector<PlayedSound> played_;
  struct SilentVoice {
    uint32_t id;
    double endTime;
    bool loop;
  };
  std::vector<SilentVoice> silent_;
  uint32_t nextSilent_ = 1u << 31;
};

/// A sound source on an object: a clip, volume, pitch, loop; one-shot play of other clips.
class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;

  void Play();
  void Stop();
  /// Plays `c` once at volume × volumeScale and the source's current pitch; a later pitch
  /// change of the source applies to the sounds it started.
  void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1.0f);
  bool isPlaying() const;
  void SetPitch(float p);
  void SetVolume(float v);

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  uint32_t voice_ = 0;
  std::vector<uint32_t> oneShots_;
};

}  // namespace engine
