#include "game/content/music_loop.h"

#include <algorithm>
#include <cmath>

namespace facet {
namespace {

constexpr float kBeat = 60.0f / 72.0f;
constexpr int kBars = 8;
constexpr float kRelease = 1.6f;
constexpr float kAttack = 0.03f;

float Frequency(int midi) { return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f); }

}  // namespace

float CalmLoopSeconds() { return kBars * 4 * kBeat; }

std::vector<MusicNote> CalmLoopNotes() {
  // Chords two bars each: C, A minor, F, G (root, third, fifth around the octave below middle C).
  const int chords[4][3] = {{48, 52, 55}, {45, 48, 52}, {41, 45, 48}, {43, 47, 50}};
  // Melody steps over the C major pentatonic (C D E G A), one per eighth note, per chord.
  const int pentatonic[] = {60, 62, 64, 67, 69, 72, 74, 76};
  const int figures[4][8] = {{2, 4, 3, 5, 4, 3, 2, 0},
                             {4, 3, 1, 2, 4, 5, 4, 2},
                             {0, 2, 4, 2, 5, 4, 3, 1},
                             {1, 3, 4, 6, 5, 3, 2, 1}};
  std::vector<MusicNote> notes;
  for (int c = 0; c < 4; ++c) {
    const float chordStart = c * 8 * kBeat;
    for (int tone : chords[c]) notes.push_back({chordStart, 8 * kBeat - 0.4f, tone, 0.16f});
    for (int bar = 0; bar < 2; ++bar) {
      for (int i = 0; i < 8; ++i) {
        // The second bar of each chord rests on its last two eighths, so that the line breathes.
        if (bar == 1 && i >= 6) continue;
        const float start = chordStart + bar * 4 * kBeat + i * kBeat * 0.5f;
        const float velocity = (i % 2 == 0 ? 0.2f : 0.13f) * (bar == 0 ? 1.0f : 0.85f);
        notes.push_back({start, kBeat * 0.4f, pentatonic[figures[c][(i + bar * 3) % 8]], velocity});
      }
    }
  }
  return notes;
}

engine::AudioClipPtr RenderMusic(const std::vector<MusicNote>& notes, float seconds, int rate) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "music_calm";
  clip->sampleRate = rate;
  clip->channels = 1;
  const size_t n = static_cast<size_t>(std::max(0.0f, seconds) * rate);
  std::vector<float> mix(n, 0.0f);
  constexpr float kTwoPi = 6.28318530718f;
  for (const MusicNote& note : notes) {
    const float f = Frequency(note.midi);
    const size_t first = static_cast<size_t>(note.start * rate);
    const size_t count = static_cast<size_t>((note.length + kRelease) * rate);
    for (size_t k = 0; k < count && n > 0; ++k) {
      const float t = static_cast<float>(k) / rate;
      float env = t < kAttack ? t / kAttack : 1.0f;
      if (t > note.length) env *= std::exp(-(t - note.length) * 3.0f);
      env *= std::exp(-t * 0.35f);
      const float v = std::sin(kTwoPi * f * t) + 0.25f * std::sin(kTwoPi * 2.0f * f * t);
      mix[(first + k) % n] += note.velocity * env * v;
    }
  }
  float peak = 0.0f;
  for (float v : mix) peak = std::max(peak, std::abs(v));
  const float gain = peak > 0.9f ? 0.9f / peak : 1.0f;
  clip->samples.resize(n);
  for (size_t i = 0; i < n; ++i) clip->samples[i] = static_cast<int16_t>(std::clamp(mix[i] * gain, -1.0f, 1.0f) * 32767.0f);
  return clip;
}

}  // namespace facet
