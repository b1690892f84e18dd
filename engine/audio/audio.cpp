/*
 * Decodes WAVE bytes into 16-bit clips and plays them for scene objects through the runtime's
 * audio service. A source asks the service for a voice and keeps the id it gets back, where 0
 * means no voice. The service hands calls to the driver's device if there is one; otherwise it
 * keeps a timed entry that stands for the sound. Advance has to run every frame, because it
 * updates the device and drops the entries whose time is up.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/driver.h"

namespace engine {
namespace {
// Little-endian on any host. The top byte is widened before the shift, since 128 or more shifted
// by 24 does not fit an int.
uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

// Collects the format and data chunks first and checks them afterwards, so their order does not
// matter. Without a format chunk, format stays 0 and the PCM check rejects the bytes.
std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::vector<uint8_t>& bytes, std::string name, std::string* error) {
  auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
    if (error) *error = "Not a playable WAVE file (" + name + "): " + why;
    return nullptr;
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("no RIFF/WAVE header");
  int channels = 0, rate = 0, bits = 0, format = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const uint32_t size = ReadU32(chunk + 4);
    const size_t body = pos + 8;
    // The loop condition keeps body within the buffer, so the subtraction cannot wrap.
    if (size > bytes.size() - body) return fail("a chunk runs past the end");
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      format = ReadU16(bytes.data() + body);
      channels = ReadU16(bytes.data() + body + 2);
      rate = static_cast<int>(ReadU32(bytes.data() + body + 4));
      bits = ReadU16(bytes.data() + body + 14);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = bytes.data() + body;
      dataSize = size;
    }
    // Chunks are padded to an even length: a 5-byte body at 20 puts the next header at 26.
    pos = body + size + (size & 1u);
  }
  if (format != 1) return fail("only PCM is supported");
  if (channels < 1 || channels > 2) return fail("only mono and stereo are supported");
  if (rate < 1000 || rate > 192000) return fail("unsupported sample rate");
  if (bits != 8 && bits != 16) return fail("only 8 and 16 bit samples are supported");
  if (!data) return fail("no data chunk");
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels = channels;
  clip->sampleRate = rate;
  if (bits == 16) {
    // An odd last byte is dropped.
    clip->samples.resize(dataSize / 2);
    for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = static_cast<int16_t>(ReadU16(data + 2 * i));
  } else {
    clip->samples.resize(dataSize);
    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    for (size_t i = 0; i < dataSize; ++i) clip->samples[i] = static_cast<int16_t>((data[i] - 128) << 8);
  }
  return clip;
}

AudioService::AudioService(Runtime& runtime) : runtime_(runtime), device_(runtime.driver().CreateAudioDevice()) {}
AudioService::~AudioService() = default;

uint32_t AudioService::Play(const AudioClipPtr& clip, float volume, float pitch, bool loop) {
  if (!clip) return 0;
  // Recorded with the caller's volume, before the master volume, and even if the device then
  // starts no voice.
  played_.push_back({clip->name, volume, pitch, runtime_.time().frameCount});
  // The 4,097th entry pushes out the oldest 2,048, so the record stays bounded.
  if (played_.size() > 4096) played_.erase(played_.begin(), played_.begin() + 2048);
  if (device_) return device_->Play(clip, volume * masterVolume_, pitch, loop);
  const uint32_t id = nextSilent_++;
  // A 3 s clip at pitch 2 ends after 1.5 s. Pitches up to 0.01, zero and negatives included, use
  // the plain length, so the division never sees them.
  const double length = pitch > 0.01f ? clip->Length() / pitch : clip->Length();
  silent_.push_back({id, runtime_.time().realtimeSinceStartup + length, loop});
  return id;
}

void AudioService::SetVoice(uint32_t voice, float volume, float pitch) {
  if (device_ && voice) device_->SetVoice(voice, volume * masterVolume_, pitch);
}

void AudioService::Stop(uint32_t voice) {
  if (!voice) return;
  if (device_) device_->Stop(voice);
  silent_.erase(std::remove_if(silent_.begin(), silent_.end(), [&](const SilentVoice& v) { return v.id == voice; }),
                silent_.end());
}

bool AudioService::IsPlaying(uint32_t voice) const {
  if (!voice) return false;
  if (device_) return device_->IsPlaying(voice);
  // A silent voice counts as playing until Advance or Stop removes it; a looping one only leaves
  // through Stop.
  return std::any_of(silent_.begin(), silent_.end(), [&](const SilentVoice& v) { return v.id == voice; });
}

void AudioService::Advance(float, float) {
  if (device_) device_->Update();
  const double now = runtime_.time().realtimeSinceStartup;
  silent_.erase(std::remove_if(silent_.begin(), silent_.end(), [&](const SilentVoice& v) { return !v.loop && v.endTime <= now; }),
                silent_.end());
}

namespace {
AudioService* Service() {
  Runtime* rt = Runtime::Current();
  return rt ? &rt->Get<AudioService>() : nullptr;
}
}  // namespace

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  AudioService* s = Service();
  if (!s || !clip) return;
  // The source holds one main voice, so the old one ends before its id is overwritten.
  Stop();
  voice_ = s->Play(clip, mute ? 0.0f : volume, pitch, loop);
}

void AudioSource::Stop() {
  if (AudioService* s = Service(); s && voice_) s->Stop(voice_);
  voice_ = 0;
}

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
  AudioService* s = Service();
  if (!s || !c) return;
  // Ended one-shots are forgotten here, which keeps the list from growing with every play.
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [&](uint32_t v) { return !s->IsPlaying(v); }),
                  oneShots_.end());
  if (uint32_t v = s->Play(c, mute ? 0.0f : volume * volumeScale, pitch, false)) oneShots_.push_back(v);
}

bool AudioSource::isPlaying() const {
  AudioService* s = Service();
  return s && voice_ && s->IsPlaying(voice_);
}

void AudioSource::SetPitch(float p) {
  pitch = p;
  if (AudioService* s = Service()) {
    if (voice_) s->SetVoice(voice_, mute ? 0.0f : volume, pitch);
    for (uint32_t v : oneShots_) s->SetVoice(v, mute ? 0.0f : volume, pitch);
  }
}

void AudioSource::SetVolume(float v) {
  volume = v;
  if (AudioService* s = Service(); s && voice_) s->SetVoice(voice_, mute ? 0.0f : volume, pitch);
}

// Only the main voice ends; one-shots play on.
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
