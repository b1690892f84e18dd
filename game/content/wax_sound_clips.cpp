/*
 * Synthesises the wax game's clips sample by sample and keeps them for the life of the program.
 * Swish and Pluck each build a generator function; Render calls it once per sample in time order,
 * softly limits the result and stores it as 16-bit mono. The generators carry noise and filter
 * state from call to call, so they depend on that order. Fixed seeds give the same noise on each
 * run.
 */
#include "game/content/wax_sound_clips.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace facet::wax_sound_clips {
namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.28318530718f;

engine::AudioClipPtr Render(const std::string& name, float seconds, const std::function<float(float)>& fn) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sampleRate = kRate;
  clip->channels = 1;
  const int n = static_cast<int>(seconds * kRate);
  clip->samples.resize(static_cast<size_t>(n));
  const float edge = 0.003f * kRate;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    float v = std::tanh(fn(t) * 1.2f) * 0.9f;
    // Fades 3 ms (about 132 samples) in and out: the gain is 0 at the first and last sample and
    // about 0.5 at sample 66, so the clip neither starts nor ends with a click.
    v *= std::min({1.0f, i / edge, (n - 1 - i) / edge});
    clip->samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
  }
  return clip;
}

struct Noise {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits, 0 to 16777215, become a value from -1 up to just below 1; unsigned overflow
    // in the step above simply wraps.
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

/// Band-passed noise whose centre glides from `from` to `to` Hz, under an arch envelope.
engine::AudioClipPtr Swish(const std::string& name, float seconds, float from, float to, float gain, uint32_t seed,
                           float grit) {
  Noise noise{seed};
  float low = 0.0f, band = 0.0f, grain = 1.0f;
  int grainLeft = 0;
  return Render(name, seconds, [=](float t) mutable {
    const float k = std::min(t / seconds, 1.0f);
    const float centre = from + (to - from) * k;
    const float f = 2.0f * std::sin(3.14159f * centre / kRate);
    const float x = noise.Next();
    low += f * band;
    const float high = x - low - 0.6f * band;
    band += f * high;
    if (--grainLeft <= 0) {
      // A grain lasts 80 to 879 samples, about 2 to 20 ms; its level is then drawn between 1 -
      // grit and 1, so 0.2 to 1 for a grit of 0.8.
      grainLeft = 80 + static_cast<int>((noise.Next() + 1.0f) * 400.0f);
      grain = 1.0f - grit + grit * (noise.Next() + 1.0f) * 0.5f;
    }
    const float env = std::sin(3.14159f * k) * std::min(1.0f, t / 0.03f);
    return band * gain * env * grain;
  });
}

engine::AudioClipPtr Pluck(const std::string& name, float freq, float seconds) {
  Noise noise{0x51ab1eu + static_cast<uint32_t>(freq)};
  return Render(name, seconds, [=](float t) mutable {
    // A quick downward chirp with a click of noise on top: a tiny "tick" of a hair letting go.
    const float f = freq * (1.0f + 1.5f * std::exp(-t / 0.01f));
    // For a freq of 1400, f starts at 3500 and settles towards 1400.
    const float tone = std::sin(kTwoPi * f * t) * std::exp(-t / 0.035f);
    const float click = noise.Next() * std::exp(-t / 0.004f) * 0.8f;
    return tone * 0.8f + click;
  });
}

}  // namespace

const std::vector<engine::AudioClipPtr>& Spread() {
  static const std::vector<engine::AudioClipPtr> clips{
      Swish("wax_spread_1", 0.32f, 380.0f, 620.0f, 0.9f, 0x1001u, 0.3f),
      Swish("wax_spread_2", 0.36f, 420.0f, 560.0f, 0.9f, 0x2002u, 0.3f),
  };
  return clips;
}

const std::vector<engine::AudioClipPtr>& Peel() {
  static const std::vector<engine::AudioClipPtr> clips{
      Swish("wax_peel_1", 0.45f, 1200.0f, 3800.0f, 1.0f, 0x3003u, 0.8f),
      Swish("wax_peel_2", 0.5f, 1000.0f, 3200.0f, 1.0f, 0x4004u, 0.8f),
  };
  return clips;
}

const std::vector<engine::AudioClipPtr>& Snap() {
  static const std::vector<engine::AudioClipPtr> clips{
      Pluck("hair_snap_1", 1400.0f, 0.12f),
      Pluck("hair_snap_2", 1700.0f, 0.11f),
      Pluck("hair_snap_3", 1150.0f, 0.13f),
  };
  return clips;
}

}  // namespace facet::wax_sound_clips
